// File calls for a write path that makes many files: the time and marks set on the open handle,
// and a rename that does not wait for the disk.
#pragma once

#include "platform/NativeFile.h"

#include <cstdint>
#include <string>

namespace qb {

// Sets the access and last-write times (seconds since 1970, UTC) and the Windows attribute
// marks of an open file in one call, so nothing opens the file by its name again. On Windows
// both marks clear means the attributes stay as they are; on POSIX read-only removes the write
// permissions and hidden is left to the name. False on error.
bool SetNativeFileTimeAndMarks(NativeFileHandle handle, std::int64_t seconds, bool hidden, bool readOnly);

// Renames a file like RenameFile (FileSystem.h; fails when `target` exists), but without
// Windows' write-through: it may return before the new name is on disk (a move that a journal
// can undo). False on error.
bool RenameFileUnflushed(const std::string& source, const std::string& target);

} // namespace qb
