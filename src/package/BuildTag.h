// The build tag that marks every file of one package.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <string>

namespace qb {

// Environment variable that fixes the build time (seconds since 1970) for reproducible packages.
inline constexpr const char* kSourceDateEpochVariable = "SOURCE_DATE_EPOCH";

// Decimal (fileSystemId folded to 32 bits, XOR kBuildTagKey) followed by the 14 digits
// yyyymmddhhmmss of `time`.
std::string MakeBuildTag(std::uint64_t fileSystemId, const CalendarTime& time);

// The time of the build: SOURCE_DATE_EPOCH as UTC when it is set to a decimal number, else now as local time.
CalendarTime BuildStartTime();

// The build tag of a build starting now on this computer (the file system of the root folder).
std::string CurrentBuildTag();

} // namespace qb
