// The uninstaller's window: a confirmation, a progress bar while the product is removed, and a
// last page that names what stayed, in the language the product was installed in.
#pragma once

#include "runtime/InstallerTexts.h"
#include "runtime/UnInstaller.h"

namespace qb {

// The uninstaller's built-in texts of `language` (hexadecimal, "804"), else of English. False
// when neither can be read.
bool LoadUnInstallerTexts(const std::string& language, CInstallerTexts& texts);

// Asks, removes and reports; gives the uninstaller's exit code (runtime/ExitCodes.h).
int RunUnInstallWindow(CUnInstaller& uninstaller);

} // namespace qb
