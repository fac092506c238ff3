// Fixed names of the installer runtime: side files and registry keys (its texts are in the
// language files).
#pragma once

namespace qb {

// The package's program to run before installing, below "[TempFileDir]".
inline constexpr const char* kPreInstallProgramName = "\\~Quillbundle-ProvideForInstall.exe";
// Its name in the private temporary folder it is started from.
inline constexpr const char* kPreInstallProgramFile = "ProvideForInstall.exe";
// The flag of the uninstaller's file record.
inline constexpr const char* kUninstallerFlag = "U";
// The entries of the list of installed programs.
inline constexpr const char* kUninstallRoot = "HKEY_LOCAL_MACHINE";
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

} // namespace qb
