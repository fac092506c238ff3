// POSIX calendar conversions.
#include "platform/Clock.h"

#include <ctime>

namespace qb {
namespace {

// Converts between seconds since 1970 and calendar fields, in local time or UTC, through the C
// library. FromTm turns the offsets of std::tm into plain numbers: tm_year counts from 1900 and
// tm_mon from 0, so tm_mon 0 becomes month 1.
void FromTm(const std::tm& tm, CalendarTime& time)
{
    time.year = tm.tm_year + 1900;
    time.month = tm.tm_mon + 1;
    time.day = tm.tm_mday;
    time.hour = tm.tm_hour;
    time.minute = tm.tm_min;
    time.second = tm.tm_sec;
}

} // namespace

bool ToLocalCalendarTime(std::int64_t seconds, CalendarTime& time)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // localtime_r writes into the local tm rather than a shared buffer; it gives null when the
    // seconds cannot be converted.
    if (!::localtime_r(&t, &tm))
        return false;
    FromTm(tm, time);
    return true;
}

bool FromLocalCalendarTime(const CalendarTime& time, std::int64_t& seconds)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // A value of -1 lets mktime decide from the time zone rules whether daylight saving time
    // applies at that local time.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return false;
    seconds = static_cast<std::int64_t>(t);
    return true;
}

bool ToUtcCalendarTime(std::int64_t seconds, CalendarTime& time)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!::gmtime_r(&t, &tm))
        return false;
    FromTm(tm, time);
    return true;
}

std::int64_t CurrentTimeSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace qb
