// UTF-8 and the UTF-16 text of the Windows API, and the times of the file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// UTF-8 to UTF-16 for the W functions; invalid UTF-8 bytes become U+FFFD.
std::wstring WidenUtf8(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string NarrowToUtf8(std::wstring_view text);

// A FILETIME (100-nanosecond steps since 1601, UTC) as seconds since 1970, and back.
std::int64_t FileTimeToUnixSeconds(std::uint64_t fileTime);
std::uint64_t UnixSecondsToFileTime(std::int64_t seconds, std::uint32_t nanoseconds = 0);

} // namespace qb
