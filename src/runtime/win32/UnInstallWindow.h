// The uninstaller's window, framed as the installer's wizard: a confirmation, a progress bar with
// the item being removed, and a last page that lists what stayed and why, in the language the
// product was installed in.
#pragma once

#include "runtime/InstallerTexts.h"
#include "runtime/UnInstaller.h"

namespace qb {

// Asks, removes and reports in `texts`, which the uninstaller tells its failures in too; gives
// the uninstaller's exit code (runtime/ExitCodes.h).
int RunUnInstallWindow(CUnInstaller& uninstaller, const CInstallerTexts& texts);

} // namespace qb
