// The known folders an uninstall must never remove.
#include "runtime/win32/ProtectedFolders.h"

#include "platform/WideText.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace qb {

// Asks the shell for each known folder in turn, then adds the temporary folder; any folder that
// cannot be resolved is left out, so the list may be shorter than the table.
std::vector<std::string> ProtectedFolders()
{
    const KNOWNFOLDERID* const kProtected[] = {
        &FOLDERID_Windows,
        &FOLDERID_System,
        &FOLDERID_SystemX86,
        &FOLDERID_Fonts,
        &FOLDERID_ProgramFiles,
        &FOLDERID_ProgramFilesX86,
        &FOLDERID_ProgramFilesCommon,
        &FOLDERID_ProgramFilesCommonX86,
        &FOLDERID_ProgramData,
        &FOLDERID_UserProfiles,
        &FOLDERID_Profile,
        &FOLDERID_Public,
        &FOLDERID_PublicDesktop,
        &FOLDERID_Desktop,
        &FOLDERID_Documents,
        &FOLDERID_CommonPrograms,
        &FOLDERID_CommonStartMenu,
        &FOLDERID_CommonStartup,
        &FOLDERID_Programs,
        &FOLDERID_StartMenu,
        &FOLDERID_Startup,
        &FOLDERID_RoamingAppData,
        &FOLDERID_LocalAppData,
    };
    std::vector<std::string> folders;
    for (const KNOWNFOLDERID* id : kProtected) {
        // Starts null so that CoTaskMemFree below does nothing when the call fails before
        // allocating.
        PWSTR path = nullptr;
        // KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists; empty
        // paths are skipped.
        if (SUCCEEDED(SHGetKnownFolderPath(*id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path && *path)
            folders.push_back(NarrowToUtf8(path));
        // Freed on every pass, whether or not the path was kept.
        CoTaskMemFree(path);
    }
    wchar_t temp[MAX_PATH + 1] = {};
    // Zero means the temporary path could not be read.
    if (GetTempPathW(MAX_PATH + 1, temp) > 0)
        folders.push_back(NarrowToUtf8(temp));
    return folders;
}

} // namespace qb
