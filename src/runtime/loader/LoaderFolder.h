// The loader's private folder: a new folder of a random name in the user's temporary folder that
// only the user, the administrators and SYSTEM may enter, so no other program can swap or plant a
// file where the runtime is written and started. Plain Win32 and wide texts: the loader links
// no C++ library code.
#pragma once

#include <windows.h>

namespace qb {

class CLoaderFolder
{
public:
    CLoaderFolder() = default;
    CLoaderFolder(const CLoaderFolder&) = delete;
    CLoaderFolder& operator=(const CLoaderFolder&) = delete;
    ~CLoaderFolder() { Remove(); }

    // Makes the folder on the first call and writes `size` bytes to a new file `name` in it, at
    // most kMaxFiles of them. False when either cannot be done; everything made is removed again.
    bool WriteFile(const wchar_t* name, const void* bytes, DWORD size);
    // The full path of the first file written; valid after WriteFile.
    const wchar_t* FilePath() const { return m_files[0]; }
    // Removes the files and the folder, trying for a while as a program that has just ended
    // may hold its file a moment longer; what stays is removed when Windows restarts.
    void Remove();

    // The runtime and the uninstaller it installs.
    static constexpr int kMaxFiles = 2;

private:
    bool MakeFolder();

    wchar_t m_folder[MAX_PATH + 64] = L"";
    wchar_t m_files[kMaxFiles][MAX_PATH * 2 + 64] = {};
    int m_fileCount = 0;
};

} // namespace qb
