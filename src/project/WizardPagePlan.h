// Which pages the installer's wizard shows and in what order: read alike by the wizard and by
// the tools that walk it.
#pragma once

#include "project/InstallProject.h"

#include <vector>

namespace qb {

enum class WizardPage
{
    Language,      // the choice among the carried languages
    Welcome,       // 2002, with its picture
    Licence,       // 2003, accept or not
    Readme,        // 2004
    ProgramFolder, // 2006, the Start-menu group
    InstallPath,   // 2007, the install folder
    Progress,      // 2008: the files being installed; always shown
    FinishOne,     // 2009, with the reboot question when a reboot is needed
    FinishTwo,     // 2010, actions to run and optional shortcuts
};

struct WizardInputs
{
    bool chooseLanguage = false; // NeedsLanguageChoice of the language file
    bool hasLicence = false;     // the package carries the licence document
    bool hasReadme = false;      // the package carries the readme document
};

// Whether the page of `taskId` is to be shown: its Options IsShow field is "1", or, for a
// task without one, its IsExec; false when the task is missing.
bool IsPageShown(const CInstallProject& script, const char* taskId);

// The pages in the order they are shown. A licence or readme page whose document the package
// does not carry is left out: there would be nothing to read or accept.
std::vector<WizardPage> PlanWizardPages(const CInstallProject& script, const WizardInputs& inputs);

// The task ID of a page, or null for the language choice.
const char* PageTaskId(WizardPage page);

} // namespace qb
