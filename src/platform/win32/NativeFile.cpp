// Windows file handles.
#include "platform/NativeFile.h"
#include "platform/FileHandleCalls.h"

#include "platform/WideText.h"
#include "platform/win32/FileTime.h"

#include <windows.h>

namespace qb {

// Each mode maps to one CreateFileW call, and every failure comes back as kInvalidFileHandle, so
// callers compare with that alone.
NativeFileHandle OpenNativeFile(const std::string& path, FileOpenMode mode)
{
    const std::wstring wide = WidenUtf8(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    switch (mode) {
    case FileOpenMode::Read:
        // Others may go on reading, deleting or renaming the file while it is open for reading,
        // but not writing to it.
        handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case FileOpenMode::Create:
        // CREATE_ALWAYS truncates an existing file or makes a new one; others may only read it
        // while it is open.
        handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case FileOpenMode::CreateNew:
        // CREATE_NEW fails on any existing name, a dangling link or junction included.
        handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case FileOpenMode::Update:
        handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Update opens the file for reading and writing with the position at the end. If the seek
        // fails, the handle is closed and the call reports failure.
        if (handle != INVALID_HANDLE_VALUE && !SeekNativeFileToEnd(handle)) {
            CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
        break;
    }
    return handle == INVALID_HANDLE_VALUE ? kInvalidFileHandle : handle;
}

void CloseNativeFile(NativeFileHandle handle)
{
    // Closing kInvalidFileHandle does nothing.
    if (handle != kInvalidFileHandle)
        CloseHandle(handle);
}

std::int64_t ReadNativeFile(NativeFileHandle handle, void* buffer, std::uint64_t size)
{
    // ReadFile takes a 32-bit count, so each request is capped at 1 GiB. A short read is not an
    // error; callers loop until a read returns 0, which marks the end of the file.
    constexpr std::uint64_t kMaxRead = 1u << 30;
    DWORD done = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(size < kMaxRead ? size : kMaxRead), &done, nullptr))
        return -1;
    return static_cast<std::int64_t>(done);
}

bool WriteNativeFile(NativeFileHandle handle, const void* buffer, std::uint64_t size)
{
    constexpr std::uint64_t kMaxWrite = 1u << 30;
    const char* bytes = static_cast<const char*>(buffer);
    // Writes go out in slices of at most 1 GiB until all bytes are written. A call that writes
    // zero bytes returns false instead of looping without end.
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(size < kMaxWrite ? size : kMaxWrite), &done,
                       nullptr) ||
            done == 0)
            return false;
        bytes += done;
        size -= done;
    }
    return true;
}

bool SeekNativeFile(NativeFileHandle handle, std::uint64_t position)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    // The position counts from the start of the file and is passed as a signed 64-bit value.
    return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) != 0;
}

bool SeekNativeFileToEnd(NativeFileHandle handle)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    return SetFilePointerEx(handle, zero, nullptr, FILE_END) != 0;
}

std::int64_t GetNativeFileSize(NativeFileHandle handle)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size))
        return -1;
    return size.QuadPart;
}

bool GetNativeFileWriteTime(NativeFileHandle handle, std::int64_t& seconds)
{
    FILETIME written;
    if (!GetFileTime(handle, nullptr, nullptr, &written))
        return false;
    // Only the last-write time is reported, in whole seconds since 1970.
    seconds = FileTimeToUnixSeconds((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) |
                                    written.dwLowDateTime);
    return true;
}

bool SetNativeFileTimeAndMarks(NativeFileHandle handle, std::int64_t seconds, bool hidden, bool readOnly)
{
    // Zero fields are left as they are.
    FILE_BASIC_INFO info = {};
    // LastAccessTime gets the same value; the creation and change times stay zero and so stay
    // unchanged.
    info.LastWriteTime.QuadPart = static_cast<LONGLONG>(UnixSecondsToFileTime(seconds));
    info.LastAccessTime = info.LastWriteTime;
    // With both marks false the value is 0 and the attributes stay as they were; otherwise this
    // value replaces the whole attribute set.
    info.FileAttributes = (hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (readOnly ? FILE_ATTRIBUTE_READONLY : 0);
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

} // namespace qb
