// Fixed names of the installer runtime: side files, registry keys and texts it makes.
#pragma once

namespace qb {

// The package's program to run before installing, below "[TempFileDir]".
inline constexpr const char* kPreInstallProgramName = "\\~Quillbundle-ProvideForInstall.exe";
// Its name in the private temporary folder it is started from.
inline constexpr const char* kPreInstallProgramFile = "ProvideForInstall.exe";
// Shown when that program stops the install and the project names no message.
inline constexpr const char* kDefaultPreInstallStopText = "The installation was stopped.";
// The flag of the uninstaller's file record.
inline constexpr const char* kUninstallerFlag = "U";
// The entries of the list of installed programs.
inline constexpr const char* kUninstallRoot = "HKEY_LOCAL_MACHINE";
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The uninstall shortcut in the Start-menu folder: this text and the product name.
inline constexpr const char* kUninstallShortcutPrefix = "Uninstall ";

} // namespace qb
