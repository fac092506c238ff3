// Whole-file reads and crash-safe whole-file writes for small files (projects, settings).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Reads a whole file. Gives false, with `error` set, when it cannot be opened or read or is
// larger than `maxSize`.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxSize,
                   std::string* error = nullptr);

// Writes `bytes` to a new temporary file (short random name, created exclusively, never
// through a link) beside the file, flushes it to disk and renames it over the file. A `path`
// that is a symbolic link is saved through: the file it leads to is replaced and the link
// stays. The replaced file's permissions are kept; a hard-linked file becomes a file of its
// own (the other names keep the old content), the price of never leaving a half-written file.
// Temporary files of this pattern that a killed program left in that folder are removed when
// they are old and unlocked. Gives false, with `error` set and `path` left as it was, when the
// file exists but is no regular file (a pipe, a device) or on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files of our own pattern in the folder of `path` that a killed save
// left: regular files of this user, older than a few minutes, that no running save holds locked.
void RemoveStaleTempFilesBeside(const std::string& path);

// The size of a file; -1 when it does not exist or cannot be examined.
std::int64_t GetFileSize(const std::string& path);

} // namespace qb
