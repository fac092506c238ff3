// The times of the Windows file system.
#pragma once

#include <cstdint>

namespace qb {

// A FILETIME (100-nanosecond steps since 1601, UTC) as seconds since 1970, and back.
std::int64_t FileTimeToUnixSeconds(std::uint64_t fileTime);
std::uint64_t UnixSecondsToFileTime(std::int64_t seconds, std::uint32_t nanoseconds = 0);

} // namespace qb
