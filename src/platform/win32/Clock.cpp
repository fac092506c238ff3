// Calendar conversions of the Windows C runtime.
#include "platform/Clock.h"

#include <ctime>

namespace qb {
namespace {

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
    if (_localtime64_s(&tm, &t) != 0)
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
    tm.tm_isdst = -1;
    __time64_t t = _mktime64(&tm);
    if (t == -1)
        return false;
    seconds = t;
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
    return _time64(nullptr);
}

} // namespace qb
