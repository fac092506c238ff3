// The installer's wizard: the pages of the package's project, in the language of the user, over
// an install session that has been opened and planned with the defaults.
#pragma once

#include "runtime/InstallChoices.h"
#include "runtime/InstallSession.h"
#include "runtime/InstallTargets.h"
#include "runtime/InstallerTexts.h"

namespace qb {

// Shows the wizard and installs when the user gets through it. `targets` are the system
// folders the session was planned with; `choices` the defaults; `texts` the package's texts,
// which the session tells its failures in (the language page selects another of them). Gives the
// exit code of runtime/ExitCodes.h (kExitCancelled when the user quits before installing).
int RunSetupWizard(CInstallSession& session, const CInstallTargets& targets, InstallChoices choices,
                   CInstallerTexts& texts);

} // namespace qb
