// The first steps of a build: the project copy in a private folder, the stub's password and the
// packager opened on the installer file.
#include "package/build/BuildRun.h"

#include "common/AppInfo.h"
#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTag.h"
#include "package/build/BuildTexts.h"
#include "package/build/ProjectCopy.h"
#include "package/build/StubFiles.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileFailure.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

namespace qb {

// The build works on a copy of the edited project made through its file form. Its temporary
// files lie in a folder of its own, so builds at the same time, or of a project in a read-only
// folder, do not meet.
BuildOutcome CBuildRun::CopyProject()
{
    Status(BuildText(kMsgStartBuild));
    std::string reason;
    m_tempFolder = CreatePrivateTempFolder(kBuildTempFolderPrefix, &reason);
    if (m_tempFolder.empty())
        return Fail(BuildText(kMsgSaveTempError, reason));
    Created(m_tempFolder);
    Created(JoinPath(m_tempFolder, kProjectCopyName) + kTempFileSuffix);
    if (!CopyProjectThroughFile(m_edited, m_buildCopy, m_tempFolder, &reason))
        return Fail(BuildText(kMsgSaveTempError, reason));
    m_languageFile = JoinPath(m_tempFolder, std::string("Project") + kLanguageFileSuffix);
    Created(m_languageFile);
    if (m_observer)
        m_observer->SetButtonCaption(BuildText(kMsgCancelBuild));
    return BuildOutcome::Succeeded;
}

// The packager on the installer file, after the stub, with the volume size of the project.
BuildOutcome CBuildRun::OpenInstaller(std::uint64_t& volumeSize)
{
    if (!ReadVolumeSize(volumeSize))
        return BuildOutcome::Failed;
    if (BuildOutcome carried = CarryPassword(); carried != BuildOutcome::Succeeded)
        return carried;
    m_startTime = BuildStartTime();
    PackageTrailer& trailer = m_packer.Trailer();
    trailer.offset = 0;
    trailer.size = static_cast<std::int64_t>(volumeSize);
    trailer.count = 1;
    trailer.number = 1;
    m_packer.SetBaseOffset(m_stubSize);
    m_packer.SetCancelCheck([this] { return CancelFlagSet(); });
    m_packer.SetVolumeCreated([this](const std::string& path) { Created(path); });
    if (!m_packer.OpenVolume(m_installer, volumeSize, false))
        return Fail(BuildText(kMsgCreatePackageError) + "\r\n" + m_packer.LastError());
    return BuildOutcome::Succeeded;
}

bool CBuildRun::ReadVolumeSize(std::uint64_t& volumeSize)
{
    std::string text = m_buildCopy.GetFieldValue(kTaskProperties, stGetAllVar, ftDiskSize);
    std::uint64_t value = 0;
    if (!ParseDecimal(text, value) || value == 0 || value > static_cast<std::uint64_t>(INT64_MAX)) {
        ShowBuildMessage(m_owner, BuildText(kMsgDiskSizeError, text));
        return false;
    }
    volumeSize = value;
    return true;
}

BuildOutcome CBuildRun::CarryPassword()
{
    const std::uint32_t password = m_compressor.GetPass();
    switch (PutStubPassword(m_installer, password)) {
    case StubPasswordResult::Written:
        return BuildOutcome::Succeeded;
    case StubPasswordResult::NoPlace:
        if (password == kDefaultCompressPassword)
            return BuildOutcome::Succeeded;
        return Fail(BuildText(kMsgStubPasswordError, m_options.stubPath.empty()
                                                         ? JoinPath(GetProgramDir(), kStubFileName)
                                                         : m_options.stubPath));
    case StubPasswordResult::Failed:
        break;
    }
    return Fail(BuildText(kMsgCreatePackageError) + "\r\n" +
                WordFileFailure(FileFailure::Write, m_installer, LastSystemError()));
}

} // namespace qb
