// The project copy of a build, made in a private temporary folder.
#include "package/build/ProjectCopy.h"

#include "platform/FileFailure.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/TempFolder.h"

namespace qb {

bool CopyProjectThroughFile(const CInstallProject& project, CInstallProject& copy, const std::string& folder,
                            std::string* error)
{
    std::string own;
    if (folder.empty()) {
        own = CreatePrivateTempFolder(kBuildTempFolderPrefix, error);
        if (own.empty())
            return false;
    }
    const std::string& place = folder.empty() ? own : folder;
    // The copy writes the text itself, so the edited project and its saved state stay untouched.
    copy.ParseProjectText(project.ToText(), false, 0);
    copy.SetFileName(JoinPath(place, kProjectCopyName));
    const std::string file = copy.GetTempFileName();
    bool done = copy.Save(true, error);
    if (done && !copy.Load(file)) {
        if (error)
            *error = WordFileFailure(FileFailure::Read, file, {});
        done = false;
    }
    RemoveFile(file);
    if (!own.empty())
        RemoveEmptyFolder(own);
    return done;
}

} // namespace qb
