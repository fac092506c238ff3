// The build tag: a number derived from what is built, and the build time.
#include "package/build/BuildTag.h"

#include "package/PackageLayout.h"

#include <cstdio>
#include <cstdlib>

namespace qb {
namespace {

// Hashes a project, its stream settings and its files with 64-bit FNV-1a, whose usual starting
// value is XORed with kBuildTagKey, and writes the result as a decimal number followed by a
// calendar time. That time comes from SOURCE_DATE_EPOCH when it is usable, else from the clock.
constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

class Fnv64
{
public:
    void Add(std::string_view bytes)
    {
        for (char c : bytes) {
            m_hash ^= static_cast<std::uint8_t>(c);
            m_hash *= kFnvPrime;
        }
        m_hash *= kFnvPrime; // the zero byte after each part: its XOR changes nothing
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = kFnvOffsetBasis ^ kBuildTagKey;
};

} // namespace

std::uint64_t BuildContentNumber(std::string_view projectText, const StreamSettings& stream,
                                 const std::vector<BuildInput>& inputs)
{
    Fnv64 hash;
    // The labels and the zero byte after every part keep the parts apart: "ab" then "c" hashes
    // unlike "a" then "bc".
    hash.Add("project");
    hash.Add(projectText);
    hash.Add("stream");
    hash.Add(stream.method);
    hash.Add(std::to_string(stream.level));
    hash.Add(stream.filter);
    for (const BuildInput& input : inputs) {
        hash.Add(input.target);
        hash.Add(input.flag);
        hash.Add(std::to_string(input.size));
        hash.Add(std::to_string(input.writeTime));
    }
    return hash.Value();
}

std::string MakeBuildTag(std::uint64_t number, const CalendarTime& time)
{
    char digits[32];
    // year % 10000 keeps the year to four digits, so the suffix is always 14 characters; month 3
    // prints as 03.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", time.year % 10000, time.month, time.day,
                  time.hour, time.minute, time.second);
    return std::to_string(number) + digits;
}

CalendarTime BuildStartTime()
{
    CalendarTime time;
    const char* fixed = std::getenv(kSourceDateEpochVariable);
    std::uint64_t seconds = 0;
    // A variable that is not decimal, exceeds INT64_MAX or cannot be converted is ignored, and the
    // clock is used instead.
    if (fixed && ParseDecimal(fixed, seconds) && seconds <= static_cast<std::uint64_t>(INT64_MAX) &&
        ToUtcCalendarTime(static_cast<std::int64_t>(seconds), time))
        return time;
    // If the local conversion fails, the current time is taken as UTC.
    if (!ToLocalCalendarTime(CurrentTimeSeconds(), time))
        ToUtcCalendarTime(CurrentTimeSeconds(), time);
    return time;
}

} // namespace qb
