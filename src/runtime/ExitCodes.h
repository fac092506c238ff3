// Exit codes of the installer stub and the uninstaller; docs/installer-runtime.md lists them for
// administrators.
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
inline constexpr int kExitWriteFailed = 6;    // a folder or file could not be written
inline constexpr int kExitPreInstallStop = 7; // the program run before installing ended with 0
inline constexpr int kExitStepFailed =
    8; // files installed, but a registry, shortcut, font, component or program step failed
// Reserved for "installed, restart needed", the code deployment tools know; no step needs a
// restart yet, so no install gives it.
inline constexpr int kExitRestartNeeded = 3010;

// The uninstaller's.
inline constexpr int kUnInstallDone = 0;           // removed (changed and kept files may stay)
inline constexpr int kUnInstallCancelled = 1;      // the user declined (never in silent mode)
inline constexpr int kUnInstallBadCommandLine = 2; // no install log named, or an unknown switch
inline constexpr int kUnInstallNoLog = 3;          // the install log is missing or not an install log
inline constexpr int kUnInstallIncomplete = 4;     // something could not be removed; the rest was
inline constexpr int kUnInstallUntrusted = 5;      // the log is not the one the install wrote, or names a
                                                   // place no uninstall may touch: nothing was done

} // namespace qb
