// Fixed names of the installer runtime's own: the registry keys it writes and the name of the
// program it starts before installing. The names a package carries (side files, flag letters)
// are the package layout's (package/PackageLayout.h); the texts are in the language files.
#pragma once

namespace qb {

// The name the program run before installing (kSideProvideForInstall in the package) is given
// in the private temporary folder it is started from.
inline constexpr const char* kPreInstallProgramFile = "ProvideForInstall.exe";
// The entries of the list of installed programs.
inline constexpr const char* kUninstallRoot = "HKEY_LOCAL_MACHINE";
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

} // namespace qb
