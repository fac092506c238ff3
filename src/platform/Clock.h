// Calendar times of the build: local file times and the build date.
#pragma once

#include <cstdint>

namespace qb {

struct CalendarTime
{
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Seconds since 1970 (UTC) as local time; false when the time cannot be converted.
bool ToLocalCalendarTime(std::int64_t seconds, CalendarTime& time);
// Local calendar time of this computer as seconds since 1970 (UTC); false when the time does
// not exist or cannot be converted.
bool FromLocalCalendarTime(const CalendarTime& time, std::int64_t& seconds);
// Seconds since 1970 (UTC) as UTC calendar time; false when the time cannot be converted.
bool ToUtcCalendarTime(std::int64_t seconds, CalendarTime& time);
// Now, in seconds since 1970 (UTC).
std::int64_t CurrentTimeSeconds();

} // namespace qb
