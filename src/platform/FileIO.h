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

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On any failure the temporary file is removed, `path` is left as it was, and false
// is given with `error` set.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The size of a file; -1 when it does not exist or cannot be examined.
std::int64_t GetFileSize(const std::string& path);

} // namespace qb
