// The extracted-files task of the build script: its folders, and the files packed by the
// build's method with their records and the checksums of the stored ones.
#include "package/build/BuildRun.h"

#include "common/PublicFunctions.h"
#include "package/PackageLayout.h"
#include "package/codec/CompressSettings.h"
#include "project/DefaultTasks.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"

#include <algorithm>
#include <memory>

namespace qb {

static_assert(kStoredChecksumSubTaskType == stGetValue && kStoredChecksumFieldType == ftParameter,
              "the stored-file checksums are GetValue subtask, Parameter fields");

// The extracted-files task: its folder list, the files packed with their records, and the
// checksums of the stored files, which carry no chunk CRC of their own. A build copy without
// the task gets one.
BuildOutcome CBuildRun::PackFileTask(const std::string& startMenuFolder)
{
    CTask task = NewTask(kTaskExtractFiles, ttExtractFiles, false);
    int counter = 0;
    ResetSubTaskID(counter);
    CSubTask subTask;
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(stFolderList);
    std::reverse(m_lists.folders.begin(), m_lists.folders.end());
    for (const std::string& folder : m_lists.folders) {
        if (Cancelled())
            return BuildOutcome::Cancelled;
        subTask.AddField(ftFolder, folder);
    }
    if (!startMenuFolder.empty())
        subTask.AddField(ftFolder, startMenuFolder);
    task.AddSubTask(subTask);
    subTask.Clear();
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(stFileList);

    BuildOutcome packed = PackFiles(subTask);
    if (packed != BuildOutcome::Succeeded)
        return packed;
    if (m_carried) {
        subTask.AddField(ftFile, FormatFileRecord(m_carried->record));
        m_storedChecksums.push_back(FormatStoredChecksum(m_lists.files.size(), m_carried->crc));
    }

    task.AddSubTask(subTask);
    if (!m_storedChecksums.empty()) {
        subTask.Clear();
        subTask.SetID(NextSubTaskID(counter));
        subTask.SetType(kStoredChecksumSubTaskType);
        for (const std::string& checksum : m_storedChecksums)
            subTask.AddField(kStoredChecksumFieldType, checksum);
        task.AddSubTask(subTask);
    }
    if (!m_buildCopy.ReplaceTask(task)) {
        auto added = std::make_unique<CTask>();
        added->LoadFromXml(task.ToXml());
        m_buildCopy.AddTask(std::move(added));
    }
    return BuildOutcome::Succeeded;
}

BuildOutcome CBuildRun::PackFiles(CSubTask& fileList)
{
    ReportProgress(0, 0);
    if (m_options.method == CompressMethod::Solid)
        return PackFilesSolid(fileList);
    return m_options.packFilesInTurn ? PackFilesInTurn(fileList) : PackFilesAhead(fileList);
}

} // namespace qb
