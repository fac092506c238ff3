// The uninstaller's window: a confirmation, a progress bar while the product is removed, and a
// last page that names what stayed, in the language the product was installed in.
#pragma once

#include "runtime/UnInstaller.h"

namespace qb {

// Asks, removes and reports; gives the uninstaller's exit code (runtime/ExitCodes.h).
int RunUnInstallWindow(CUnInstaller& uninstaller);

} // namespace qb
