// The loader's private folder, with the access rules of the runtime's own temporary folders
// (platform/win32/TempFolder.cpp) and, for the removal at the next restart, SYSTEM.
#include "runtime/loader/LoaderFolder.h"

#include "runtime/loader/WideAppend.h"

// RtlGenRandom is advapi32's (a KnownDLL), as in the runtime.
#include <ntsecapi.h>
#include <sddl.h>

namespace qb {
namespace {

constexpr wchar_t kFolderPrefix[] = L"Quillbundle-";
constexpr int kRemoveTries = 20;
constexpr DWORD kRemovePause = 100; // milliseconds

// A security descriptor that lets only the process's user, the administrators and SYSTEM in,
// nothing inherited from the temporary folder; null when it cannot be made. LocalFree frees it.
PSECURITY_DESCRIPTOR MakeDescriptor()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    LPWSTR sid = nullptr;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
                       ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid);
    CloseHandle(token);
    if (!known)
        return nullptr;
    wchar_t sddl[256];
    wchar_t* end = AppendWide(sddl, 256, sddl, L"D:P(A;OICI;FA;;;");
    end = AppendWide(sddl, 256, AppendWide(sddl, 256, end, sid), L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!end ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    return descriptor;
}

} // namespace

bool CLoaderFolder::MakeFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return false;
    PSECURITY_DESCRIPTOR descriptor = MakeDescriptor();
    if (!descriptor)
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    bool made = false;
    // A name another program made first is never used: CreateDirectoryW fails on it.
    for (int attempt = 0; attempt < 16 && !made; ++attempt) {
        unsigned char random[8] = {};
        if (!RtlGenRandom(random, sizeof random))
            break;
        constexpr std::size_t kCapacity = sizeof m_folder / sizeof m_folder[0];
        wchar_t* end =
            AppendWide(m_folder, kCapacity, AppendWide(m_folder, kCapacity, m_folder, temp), kFolderPrefix);
        if (!end)
            break;
        for (unsigned char byte : random) {
            *end++ = L"0123456789abcdef"[byte >> 4];
            *end++ = L"0123456789abcdef"[byte & 15];
        }
        *end = L'\0';
        made = CreateDirectoryW(m_folder, &attributes) != FALSE;
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    LocalFree(descriptor);
    if (!made)
        m_folder[0] = L'\0';
    return made;
}

bool CLoaderFolder::WriteFile(const wchar_t* name, const void* bytes, DWORD size)
{
    if (m_fileCount == kMaxFiles || (m_fileCount == 0 && !MakeFolder()))
        return false;
    wchar_t* path = m_files[m_fileCount];
    constexpr std::size_t kCapacity = sizeof m_files[0] / sizeof m_files[0][0];
    if (!AppendWide(path, kCapacity,
                    AppendWide(path, kCapacity, AppendWide(path, kCapacity, path, m_folder), L"\\"), name)) {
        path[0] = L'\0';
        Remove();
        return false;
    }
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        path[0] = L'\0';
        Remove();
        return false;
    }
    ++m_fileCount;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, bytes, size, &written, nullptr) && written == size;
    if (!CloseHandle(file) || !whole) {
        Remove();
        return false;
    }
    return true;
}

void CLoaderFolder::Remove()
{
    if (m_folder[0] == L'\0')
        return;
    bool gone = false;
    for (int attempt = 0; attempt < kRemoveTries && !gone; ++attempt) {
        if (attempt > 0)
            Sleep(kRemovePause);
        bool filesGone = true;
        for (int i = 0; i < m_fileCount; ++i)
            filesGone = (DeleteFileW(m_files[i]) || GetLastError() == ERROR_FILE_NOT_FOUND) && filesGone;
        gone = filesGone && (RemoveDirectoryW(m_folder) || GetLastError() == ERROR_FILE_NOT_FOUND);
    }
    if (!gone) {
        // The files first: Windows removes a folder at restart only when it is empty by then.
        for (int i = 0; i < m_fileCount; ++i)
            MoveFileExW(m_files[i], nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        MoveFileExW(m_folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    m_folder[0] = L'\0';
    for (int i = 0; i < kMaxFiles; ++i)
        m_files[i][0] = L'\0';
    m_fileCount = 0;
}

} // namespace qb
