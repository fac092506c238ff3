// The file version of a Windows program from its version resource, read without Windows: the
// installer compares the shared uninstaller it carries with the one already installed.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

// The FILEVERSION of the program at `path` (major << 48 | minor << 32 | build << 16 | revision),
// found through the fixed part of its version resource (signature 0xFEEF04BD, structure version
// 1.0). 0 when the file has none or cannot be read: a program without a version is older than
// every one with a version.
std::uint64_t ReadFileVersion(const std::string& path);

} // namespace qb
