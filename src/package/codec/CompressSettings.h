// The program settings that drive the compression: the stream password, the method and its level.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

// Names of the program settings (decimal text) and the values used when they are missing.
inline constexpr const char* kCompressPasswordSetting = "CompressPassword";
inline constexpr const char* kCompressLevelSetting = "CompressLevel";
inline constexpr std::uint32_t kDefaultCompressPassword = 0x5142554E; // 1363301710
inline constexpr int kDefaultCompressLevel = 6;
inline constexpr int kMinCompressLevel = 1;
inline constexpr int kMaxCompressLevel = 12;
// The method: "deflate" (each file on its own, the default and the fastest to build and to
// install) or "solid" (files together in solid LZMA2 blocks, SolidEncoder.h; much smaller).
// The level's range and default depend on the method.
inline constexpr const char* kCompressMethodSetting = "CompressMethod";
enum class CompressMethod
{
    Deflate,
    Solid,
};
inline constexpr CompressMethod kDefaultCompressMethod = CompressMethod::Deflate;
inline constexpr const char* kMethodDeflateName = "deflate";
inline constexpr const char* kMethodSolidName = "solid";
inline constexpr int kMinSolidCompressLevel = 1;
inline constexpr int kMaxSolidCompressLevel = 9;
inline constexpr int kDefaultSolidCompressLevel = 2;

// The "CompressPassword" setting; kDefaultCompressPassword when it is missing or is not a
// decimal number from 0 to 4294967295.
std::uint32_t GetCompressPassword();

// The "CompressLevel" setting; kDefaultCompressLevel when it is missing or is not a decimal
// number from kMinCompressLevel to kMaxCompressLevel.
int GetCompressLevel();

// The "CompressMethod" setting; kDefaultCompressMethod when it is missing or names no method.
CompressMethod GetCompressMethod();
// Reads a method name ("deflate", "solid"); false for anything else.
bool ParseCompressMethod(const std::string& text, CompressMethod& method);

// The "CompressLevel" setting read in the range of `method`; its default when it is missing or
// outside that range.
int GetCompressLevel(CompressMethod method);
// The range and default level of `method`.
int MinCompressLevel(CompressMethod method);
int MaxCompressLevel(CompressMethod method);
int DefaultCompressLevel(CompressMethod method);

} // namespace qb
