// The build tag that marks every file of one package.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Environment variable that fixes the build time (seconds since 1970) for reproducible packages.
inline constexpr const char* kSourceDateEpochVariable = "SOURCE_DATE_EPOCH";

// What the build tag knows of one packed file before it is packed.
struct BuildInput
{
    std::string target;
    std::string flag;
    std::uint64_t size = 0;
    std::int64_t writeTime = 0; // seconds since 1970
};

// How the stream is made: everything that changes its bytes but the scramble password, which
// never goes into the public tag (a 32-bit value could be recovered from it).
struct StreamSettings
{
    std::string method; // "deflate" or "solid"
    int level = 0;
    std::string filter; // the branch filter rule: "none", or "x86" (chosen per solid block)
};

// A number that tells builds apart by what they pack and how: 64-bit FNV-1a, started from the
// offset basis XOR kBuildTagKey, over "project", the project text, "stream", the method, the
// level (decimal) and the filter, then for each file in packing order its target, flag, size and
// write time (decimal), each part followed by a zero byte. Equal projects, settings and files
// give equal numbers, so builds stay reproducible.
std::uint64_t BuildContentNumber(std::string_view projectText, const StreamSettings& stream,
                                 const std::vector<BuildInput>& inputs);

// Decimal `number` followed by the 14 digits yyyymmddhhmmss of `time`.
std::string MakeBuildTag(std::uint64_t number, const CalendarTime& time);

// The time of the build: SOURCE_DATE_EPOCH as UTC when it is set to a decimal number, else now as local time.
CalendarTime BuildStartTime();

} // namespace qb
