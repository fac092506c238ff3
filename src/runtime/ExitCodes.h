// Exit codes of the installer stub; docs/installer-runtime.md lists them for administrators.
#pragma once

namespace qb {

inline constexpr int kExitInstalled = 0;
inline constexpr int kExitCancelled = 1;      // the user declined (never in silent mode)
inline constexpr int kExitBadCommandLine = 2; // an unknown switch or an unusable /D= folder
inline constexpr int kExitPackageDamaged =
    3; // the package or a volume is missing, damaged or of another build
inline constexpr int kExitTargetRefused = 4; // a record names a place outside its folder, or no usable folder
inline constexpr int kExitInstallPathStop =
    5; // the install-path registry value is missing and the project stops then
inline constexpr int kExitWriteFailed = 6; // a folder or file could not be written

} // namespace qb
