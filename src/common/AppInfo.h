// Fixed names of the program.
#pragma once

namespace qb {

// The title and the single-instance name are separate strings, so changing one leaves the other as
// it is.
inline constexpr const char* kApplicationTitle = "Quillbundle5.4";
inline constexpr const char* kSingleInstanceName = "Quillbundle5.0";
// These values keep their leading dot.
inline constexpr const char* kProjectExtension = ".QBS";
inline constexpr const char* kOldProjectExtension = ".QBI";
inline constexpr const char* kTempFileSuffix = ".~TempFile";
inline constexpr const char* kLanguageFileSuffix = ".Language";

} // namespace qb
