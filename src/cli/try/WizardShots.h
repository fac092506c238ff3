// What `try --wizard-screenshots` walks: the languages, the pages of the installer's wizard in
// the order it shows them, the keys that leave each page and the names of the pictures.
#pragma once

#include "package/reader/PackageValidation.h"
#include "project/InstallProject.h"
#include "project/WizardPagePlan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qb::cli {

// One walk of the wizard: the installer started in a locale whose user language picks it.
struct ShotLanguage
{
    std::string name;    // in the pictures' names: "en", "zh", else the carried code ("407")
    std::string locale;  // LANG and LC_ALL of the wizard
    bool choice = false; // the wizard asks for the language first (no carried one matches)
};

// The walks for the languages a package carries (its Language value, "804,404,409"): English
// and Chinese when carried; with neither, one walk in English whose wizard picks or asks.
std::vector<ShotLanguage> PlanShotLanguages(const std::string& carried);

// Whether the package carries the side file `stem` (kSideSoftDoc) as ".MHT" or ".HTM".
bool CarriesDocument(const ValidatedPackage& package, const char* stem);

// The pages in the order the wizard shows them: its own plan, for this walk's language.
std::vector<WizardPage> PlanShotPages(const CInstallProject& script, const ShotLanguage& language,
                                      bool hasLicence, bool hasReadme);

// "welcome", "install-path", ...
const char* ShotPageName(WizardPage page);

// The xdotool key names that leave the page with its defaults (the licence is accepted first).
std::vector<std::string> ShotPageKeys(WizardPage page);

// "en-01-welcome.png": the language, the page's place from 1 and its name.
std::string ShotFileName(const std::string& language, std::size_t order, WizardPage page);

} // namespace qb::cli
