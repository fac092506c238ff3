// Known folders and registry values of the target computer.
#include "runtime/win32/SystemFolders.h"

#include "platform/WideText.h"
#include "project/SpecialFolders.h"
#include "runtime/win32/RootKeyHandle.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace qb {
namespace {

// Asks for the path without checking that the folder exists. `folder` is changed only when the
// call succeeds, and the returned buffer is freed on every path. The result is true only for a
// success that gives a non-empty path.
bool KnownFolder(REFKNOWNFOLDERID id, std::string& folder)
{
    PWSTR path = nullptr;
    HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    if (SUCCEEDED(result) && path)
        folder = NarrowToUtf8(path);
    CoTaskMemFree(path);
    return SUCCEEDED(result) && !folder.empty();
}

// Full or short names in any case, as a project may write them.
HKEY RootKey(const std::string& name)
{
    return RootKeyHandle(RegistryRootIndex(name));
}

} // namespace

// Stops at the first known folder that cannot be read and leaves the folders set before it in
// `targets`. "[AbsoluteDirectory]" is always set to the empty string.
bool SetSystemFolders(CInstallTargets& targets, const std::string& tempFolder, std::string* error)
{
    struct Known
    {
        int token;
        const KNOWNFOLDERID* id;
    };
    const Known kKnown[] = {
        {sfProgramFiles, &FOLDERID_ProgramFiles}, {sfWindowsDirectory, &FOLDERID_Windows},
        {sfSystemDirectory, &FOLDERID_System},    {sfDesktopDirectory, &FOLDERID_PublicDesktop},
        {sfStartMenu, &FOLDERID_CommonPrograms},  {sfStartup, &FOLDERID_CommonStartup},
    };
    for (const Known& known : kKnown) {
        std::string folder;
        if (!KnownFolder(*known.id, folder)) {
            if (error)
                *error = "the folder " + SpecialFolderToken(known.token) + " cannot be found";
            return false;
        }
        targets.SetFolder(SpecialFolderToken(known.token), folder);
    }
    targets.SetFolder(SpecialFolderToken(sfAbsoluteDirectory), "");
    targets.SetFolder(SpecialFolderToken(sfTempFileDir), tempFolder);
    return true;
}

bool ReadRegistryString(const std::string& root, const std::string& subKey, const std::string& name,
                        std::string& value)
{
    // An unrecognised root name gives a null key, and the function returns false before touching
    // the registry.
    HKEY key = RootKey(root);
    if (!key)
        return false;
    std::string path = subKey;
    // Drops every leading backslash, so "\\Software\\X" becomes "Software\\X".
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    const std::wstring widePath = WidenUtf8(path), wideName = WidenUtf8(name);
    DWORD size = 0;
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ;
    // The first call passes no buffer and only learns the size in bytes that the value needs.
    if (RegGetValueW(key, widePath.c_str(), wideName.c_str(), flags, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return false;
    // Makes room for the reported bytes plus one spare wide character. For example, 10 bytes gives
    // 6 characters and then a size of 12 bytes for the second call.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(key, widePath.c_str(), wideName.c_str(), flags, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return false;
    // The reported size counts the terminating null, so the text is cut at its first null.
    text.resize(wcsnlen(text.c_str(), text.size()));
    value = NarrowToUtf8(text);
    return true;
}

} // namespace qb
