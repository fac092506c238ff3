// The build tag: file system id and build time.
#include "package/BuildTag.h"

#include "package/PackageLayout.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstdlib>

namespace qb {

std::string MakeBuildTag(std::uint64_t fileSystemId, const CalendarTime& time)
{
    // The high 32 bits are XORed onto the low 32 bits, so both halves of the id affect the tag.
    std::uint32_t folded = static_cast<std::uint32_t>(fileSystemId ^ (fileSystemId >> 32));
    char digits[32];
    // Taking the year modulo 10000 keeps it to four digits. The 14 digits and the terminator fit
    // in the buffer.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", time.year % 10000, time.month, time.day,
                  time.hour, time.minute, time.second);
    return std::to_string(folded ^ kBuildTagKey) + digits;
}

CalendarTime BuildStartTime()
{
    CalendarTime time;
    const char* fixed = std::getenv(kSourceDateEpochVariable);
    std::uint64_t seconds = 0;
    // The fixed time is used only when it parses as decimal, fits in int64 and converts to UTC.
    // Otherwise the build falls back to the clock.
    if (fixed && ParseDecimal(fixed, seconds) && seconds <= static_cast<std::uint64_t>(INT64_MAX) &&
        ToUtcCalendarTime(static_cast<std::int64_t>(seconds), time))
        return time;
    // Local time is preferred; if it cannot be had, UTC is used.
    if (!ToLocalCalendarTime(CurrentTimeSeconds(), time))
        ToUtcCalendarTime(CurrentTimeSeconds(), time);
    return time;
}

std::string CurrentBuildTag()
{
    std::uint64_t id = 0;
    // When the root's id cannot be read, 0 is used, and the tag then varies only with the time.
    if (!GetFileSystemId("/", id))
        id = 0;
    return MakeBuildTag(id, BuildStartTime());
}

} // namespace qb
