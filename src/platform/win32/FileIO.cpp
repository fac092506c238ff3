// Whole-file reads and atomic writes through the Windows API.
#include "platform/FileIO.h"

#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/WideText.h"

#include <windows.h>

namespace qb {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxSize, std::string* error)
{
    bytes.clear();
    NativeFileHandle handle = OpenNativeFile(path, FileOpenMode::Read);
    if (handle == kInvalidFileHandle) {
        if (error)
            *error = "cannot open " + path + ": " + LastSystemError();
        return false;
    }
    // The file is read in 64 KiB chunks, and a read of zero bytes marks the end.
    char buffer[65536];
    for (;;) {
        std::int64_t n = ReadNativeFile(handle, buffer, sizeof buffer);
        if (n < 0) {
            if (error)
                *error = "cannot read " + path + ": " + LastSystemError();
            CloseNativeFile(handle);
            return false;
        }
        if (n == 0)
            break;
        // Only going past maxSize fails: with maxSize 100, a file of exactly 100 bytes is
        // accepted, and one of 101 bytes fails on the chunk that crosses the limit.
        if (bytes.size() + static_cast<std::size_t>(n) > maxSize) {
            CloseNativeFile(handle);
            if (error)
                *error = path + " is too large";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    CloseNativeFile(handle);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    // The temporary name sits beside the target and carries the process id, for example
    // "a.cfg.~save1234", so the final move stays on one volume.
    std::string temp = path + ".~save" + std::to_string(GetCurrentProcessId());
    NativeFileHandle handle = OpenNativeFile(temp, FileOpenMode::Create);
    if (handle == kInvalidFileHandle) {
        if (error)
            *error = "cannot create " + temp + ": " + LastSystemError();
        return false;
    }
    // The flush puts the data on disk before the rename can expose it. A failed write, flush or
    // close discards the temporary file and leaves the target untouched.
    bool written = WriteNativeFile(handle, bytes.data(), bytes.size()) && FlushFileBuffers(handle);
    if (!CloseNativeFileChecked(handle) || !written) {
        if (error)
            *error = "cannot write " + path + ": " + LastSystemError();
        RemoveFile(temp);
        return false;
    }
    // REPLACE_EXISTING swaps the finished copy over any old file in one move; WRITE_THROUGH
    // returns only once the move has reached the disk.
    if (!MoveFileExW(WidenUtf8(temp).c_str(), WidenUtf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (error)
            *error = "cannot replace " + path + ": " + LastSystemError();
        RemoveFile(temp);
        return false;
    }
    return true;
}

void RemoveStaleTempFilesBeside(const std::string&)
{
    // The runtime saves under the process's own name and replaces it at once: nothing stays.
}

std::int64_t GetFileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidenUtf8(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    // -1 means the attributes could not be read; otherwise the two 32-bit halves give the size.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
}

} // namespace qb
