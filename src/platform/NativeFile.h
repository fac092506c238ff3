// Raw file handles for the build: open, read, write, seek, size and times.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

#ifdef _WIN32
using NativeFileHandle = void*;
inline const NativeFileHandle kInvalidFileHandle = reinterpret_cast<void*>(-1);
#else
using NativeFileHandle = int;
inline constexpr NativeFileHandle kInvalidFileHandle = -1;
#endif

enum class FileOpenMode
{
    Read,   // a regular file that must exist (a FIFO, device or folder is refused at once, never
            // waited for); others may read; positioned at the start
    Create, // created or emptied; positioned at the start
    Update, // must exist; read and write; positioned at the end
    // created only when nothing of that name exists, not even a link: names others could have
    // made beforehand are never followed
    CreateNew,
};

// Gives kInvalidFileHandle on failure.
NativeFileHandle OpenNativeFile(const std::string& path, FileOpenMode mode);
void CloseNativeFile(NativeFileHandle handle);

// Reads up to `size` bytes; gives the count read (0 at the end) or -1 on error.
std::int64_t ReadNativeFile(NativeFileHandle handle, void* buffer, std::uint64_t size);
// Writes all `size` bytes (retrying short writes); false on any error (a full disk included).
bool WriteNativeFile(NativeFileHandle handle, const void* buffer, std::uint64_t size);
// Moves to an absolute position; false on error.
bool SeekNativeFile(NativeFileHandle handle, std::uint64_t position);
// Moves to the end; false on error.
bool SeekNativeFileToEnd(NativeFileHandle handle);
// The size of the open file; -1 on error.
std::int64_t GetNativeFileSize(NativeFileHandle handle);
// The last-write time of the open file as seconds since 1970 (UTC); false on error.
bool GetNativeFileWriteTime(NativeFileHandle handle, std::int64_t& seconds);

} // namespace qb
