// Folder scans, file kinds, attributes, copies and times through the Windows API.
#include "platform/FileSystem.h"
#include "platform/FileHandleCalls.h"

#include "platform/WideText.h"
#include "platform/win32/FileTime.h"

#include <windows.h>

#include <algorithm>

namespace qb {
namespace {

// Gives false whenever GetFileAttributesExW fails, whatever the cause.
bool GetAttributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return GetFileAttributesExW(WidenUtf8(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

std::uint64_t Join(DWORD high, DWORD low)
{
    // For example, high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

} // namespace

FileKind GetFileKind(const std::string& path)
{
    DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
    // Any path whose attributes cannot be read counts as Missing, not only absent ones.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return FileKind::Other;
    // Anything that is neither a folder nor a device, a reparse point included, counts as Regular.
    return FileKind::Regular;
}

bool IsSymbolicLink(const std::string& path)
{
    DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
    // Every reparse point counts here, junctions included.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string* error)
{
    names.clear();
    WIN32_FIND_DATAW found;
    // The pattern "\\*" matches every entry of the folder; the search handle is closed once
    // FindNextFileW finds no more.
    HANDLE find = FindFirstFileW(WidenUtf8(folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        if (error)
            *error = "cannot read " + folder + ": " + LastSystemError();
        return false;
    }
    do {
        std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(NarrowToUtf8(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Sorting by the bytes of the UTF-8 names makes the order independent of the order the file
    // system lists in.
    std::sort(names.begin(), names.end());
    return true;
}

// Who may read a file is a matter of its access list; the installer never asks.
bool IsReadableByOthers(const std::string& /*path*/)
{
    // Always false on this platform.
    return false;
}

bool GetFileMarks(const std::string& path, bool& hidden, bool& readOnly)
{
    DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // Both marks are written only when the attributes could be read.
    hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return true;
}

bool GetFileIdentity(const std::string& path, FileIdentity& identity)
{
    // Asking for no access rights and allowing every share mode lets this open files that others
    // hold open; FILE_FLAG_BACKUP_SEMANTICS is needed to open folders.
    HANDLE handle =
        CreateFileW(WidenUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok)
        return false;
    identity.device = info.dwVolumeSerialNumber;
    // The volume serial plus the 64-bit file index name the file, so two paths to one file, such
    // as hard links, give equal identities.
    identity.inode = Join(info.nFileIndexHigh, info.nFileIndexLow);
    return true;
}

bool GetFileStamp(const std::string& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileIdentity(path, stamp.identity) || !GetAttributes(path, data))
        return false;
    // FILETIME counts 100-nanosecond steps.
    const std::uint64_t time = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    // The split is taken straight from the FILETIME count, so the seconds count from 1601:
    // 116444736001234567 steps give 11644473600 seconds and 123456700 nanoseconds.
    stamp.seconds = static_cast<std::int64_t>(time / 10000000);
    stamp.nanoseconds = static_cast<std::int64_t>(time % 10000000) * 100;
    stamp.size = Join(data.nFileSizeHigh, data.nFileSizeLow);
    return true;
}

bool GetFileTimeAndSize(const std::string& path, std::int64_t& seconds, std::uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetAttributes(path, data))
        return false;
    // Whole seconds since 1970; the sub-second part is dropped.
    seconds =
        FileTimeToUnixSeconds(Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime));
    size = Join(data.nFileSizeHigh, data.nFileSizeLow);
    return true;
}

bool GetFileSystemId(const std::string& path, std::uint64_t& id)
{
    std::wstring wide = WidenUtf8(path);
    wchar_t root[MAX_PATH];
    DWORD serial = 0;
    // First finds the root of the volume that holds `path`, then reads that volume's serial number
    // as the id.
    if (!GetVolumePathNameW(wide.c_str(), root, MAX_PATH) ||
        !GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return false;
    id = serial;
    return true;
}

bool CopyFileTo(const std::string& source, const std::string& target, std::string* error)
{
    FileIdentity a, b;
    // Copying a file onto itself is refused before CopyFileW runs. If either identity cannot be
    // read, for example because the target does not exist yet, the copy goes ahead.
    if (GetFileIdentity(source, a) && GetFileIdentity(target, b) && a == b) {
        if (error)
            *error = source + " and " + target + " are the same file";
        return false;
    }
    // FALSE lets CopyFileW overwrite an existing target.
    if (!CopyFileW(WidenUtf8(source).c_str(), WidenUtf8(target).c_str(), FALSE)) {
        if (error)
            *error = "cannot copy " + source + " to " + target + ": " + LastSystemError();
        RemoveFile(target);
        return false;
    }
    return true;
}

bool RenameFile(const std::string& source, const std::string& target)
{
    // Without REPLACE_EXISTING the rename fails when the target exists; WRITE_THROUGH waits until
    // the move is on disk.
    return MoveFileExW(WidenUtf8(source).c_str(), WidenUtf8(target).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool RenameFileUnflushed(const std::string& source, const std::string& target)
{
    // Same as RenameFile, but returns without waiting for the move to reach the disk.
    return MoveFileExW(WidenUtf8(source).c_str(), WidenUtf8(target).c_str(), 0) != 0;
}

bool ReplaceFileWith(const std::string& source, const std::string& target)
{
    return MoveFileExW(WidenUtf8(source).c_str(), WidenUtf8(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SetFileMarks(const std::string& path, bool hidden, bool readOnly)
{
    const std::wstring wide = WidenUtf8(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // Other attributes, such as archive, are kept. NORMAL is cleared because Windows accepts it
    // only on its own, and it is set back when nothing else remains: a plain file made neither
    // hidden nor read-only ends up NORMAL.
    attributes &= ~(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    if (hidden)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (readOnly)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(wide.c_str(), attributes) != 0;
}

bool RemoveEmptyFolder(const std::string& path)
{
    return RemoveDirectoryW(WidenUtf8(path).c_str()) != 0;
}

bool RemoveFile(const std::string& path)
{
    std::wstring wide = WidenUtf8(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    // A path whose attributes cannot be read counts as already removed and gives true.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    // DeleteFileW refuses read-only files, so that mark is dropped first.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // A failed delete still gives true if the file is gone by the time of the check.
    return DeleteFileW(wide.c_str()) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool CreateFolder(const std::string& path)
{
    // An existing folder counts as success, so repeating the call does no harm.
    return CreateDirectoryW(WidenUtf8(path).c_str(), nullptr) || GetFileKind(path) == FileKind::Folder;
}

bool CreateFolders(const std::string& path, std::string* error)
{
    if (GetFileKind(path) == FileKind::Folder)
        return true;
    std::size_t cut = path.find_last_of("\\/");
    // Parents are made first, by recursion. It stops at a leading separator (cut 0) and at a drive
    // root, where ':' comes before the separator. For "C:\a\b", the recursion on "C:\a" stops at
    // "C:\" and makes "C:\a", and then "C:\a\b" is made.
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' &&
        !CreateFolders(path.substr(0, cut), error))
        return false;
    if (!CreateFolder(path)) {
        if (error)
            *error = "cannot create the folder " + path + ": " + LastSystemError();
        return false;
    }
    return true;
}

bool SetFileTimes(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds)
{
    // Setting times needs only FILE_WRITE_ATTRIBUTES; BACKUP_SEMANTICS lets folders open as well.
    HANDLE handle =
        CreateFileW(WidenUtf8(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::uint64_t value = UnixSecondsToFileTime(seconds, nanoseconds);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    // Last-access and last-write get the same value; the null creation time is left unchanged.
    bool ok = SetFileTime(handle, nullptr, &time, &time) != 0;
    CloseHandle(handle);
    return ok;
}

bool CloseNativeFileChecked(NativeFileHandle handle)
{
    return CloseHandle(handle) != 0;
}

std::int64_t GetNativeFilePosition(NativeFileHandle handle)
{
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    // Moving by zero from the current spot reports the position without changing it.
    if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT))
        return -1;
    return position.QuadPart;
}

bool IsAbsolutePath(std::string_view path)
{
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    // Drive paths such as "C:\" or "C:/" are absolute, and so are paths that begin with two
    // separators; "C:x" and "\x" are not.
    if (path.size() >= 3 && path[1] == ':' && separator(path[2]))
        return true;
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::string GetCurrentFolder()
{
    // Called with a zero size, GetCurrentDirectoryW returns the length that includes the
    // terminator. The second call returns the length without it, so the resize drops the
    // terminator.
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring folder(size, L'\0');
    DWORD n = GetCurrentDirectoryW(size, folder.data());
    folder.resize(n);
    return NarrowToUtf8(folder);
}

std::string LastSystemError()
{
    // The code is read before any other call can overwrite it.
    DWORD code = GetLastError();
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (n > 0 && text) {
        std::wstring_view view(text, n);
        // Trailing newlines, carriage returns and periods are cut: "Access is denied.\r\n" becomes
        // "Access is denied".
        while (!view.empty() && (view.back() == L'\n' || view.back() == L'\r' || view.back() == L'.'))
            view.remove_suffix(1);
        message = NarrowToUtf8(view);
    }
    if (text)
        LocalFree(text);
    // When the system has no text for the code, the bare number is given, for example "system
    // error 1234".
    if (message.empty())
        message = "system error " + std::to_string(code);
    return message;
}

} // namespace qb
