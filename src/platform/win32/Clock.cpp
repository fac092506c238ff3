// Calendar conversions of the Windows C runtime.
#include "platform/Clock.h"

#include "platform/win32/FileTime.h"

#include <ctime>
#include <windows.h>

namespace qb {
namespace {

// Copies a std::tm into CalendarTime and turns tm's years-since-1900 and zero-based months into
// plain calendar numbers; for example, tm_year 124 and tm_mon 0 give year 2024 and month 1.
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
    __time64_t t = seconds;
    std::tm tm{};
    // _localtime64_s returns non-zero when it cannot convert t, and `time` is then left as it was.
    if (_localtime64_s(&tm, &t) != 0)
        return false;
    FromTm(tm, time);
    return true;
}

bool FromLocalCalendarTime(const CalendarTime& time, std::int64_t& seconds)
{
    // Through SYSTEMTIME: the C runtime's _mktime64 knows only the years 1970 to 3000, file
    // times reach from 1601 to 30827.
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > 31 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
        time.second < 0 || time.second > 59)
        return false;
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(time.year);
    local.wMonth = static_cast<WORD>(time.month);
    local.wDay = static_cast<WORD>(time.day);
    local.wHour = static_cast<WORD>(time.hour);
    local.wMinute = static_cast<WORD>(time.minute);
    local.wSecond = static_cast<WORD>(time.second);
    SYSTEMTIME utc{};
    FILETIME fileTime{};
    // A null zone makes the local time turn into UTC under the current time-zone rules before it
    // becomes a file time. If either call fails, for example on a date the calendar lacks, the
    // function returns false and leaves `seconds` alone.
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &fileTime))
        return false;
    // The two 32-bit halves join into one count of 100-nanosecond steps, and FileTimeToUnixSeconds
    // then drops the sub-second part and moves the origin to 1970.
    seconds = FileTimeToUnixSeconds(static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32 |
                                    fileTime.dwLowDateTime);
    return true;
}

bool ToUtcCalendarTime(std::int64_t seconds, CalendarTime& time)
{
    __time64_t t = seconds;
    std::tm tm{};
    if (_gmtime64_s(&tm, &t) != 0)
        return false;
    FromTm(tm, time);
    return true;
}

std::int64_t CurrentTimeSeconds()
{
    // With a null argument _time64 only returns the current seconds since 1970, UTC.
    return _time64(nullptr);
}

} // namespace qb
