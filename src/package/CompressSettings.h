// The program settings that drive the compression: the stream password and the deflate level.
#pragma once

#include <cstdint>

namespace qb {

// Names of the program settings (decimal text) and the values used when they are missing.
inline constexpr const char* kCompressPasswordSetting = "CompressPassword";
inline constexpr const char* kCompressLevelSetting = "CompressLevel";
inline constexpr std::uint32_t kDefaultCompressPassword = 0x5142554E; // 1363301710
inline constexpr int kDefaultCompressLevel = 6;
inline constexpr int kMinCompressLevel = 1;
inline constexpr int kMaxCompressLevel = 12;

// The "CompressPassword" setting; kDefaultCompressPassword when it is missing or is not a
// decimal number from 0 to 4294967295.
std::uint32_t GetCompressPassword();

// The "CompressLevel" setting; kDefaultCompressLevel when it is missing or is not a decimal
// number from kMinCompressLevel to kMaxCompressLevel.
int GetCompressLevel();

} // namespace qb
