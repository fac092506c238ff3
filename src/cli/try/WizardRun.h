// The wizard's walks of `try --wizard-screenshots`: one fresh prefix per language from the
// run's template, the wizard started in it and walked page by page, the prefix removed after.
#pragma once

#include "cli/try/TryReport.h"
#include "package/reader/PackageValidation.h"
#include "project/InstallProject.h"

#include <functional>
#include <string>

namespace qb::cli {

// The Debian packages of the programs a walk needs and does not find ("xdotool imagemagick");
// empty when all are there.
std::string MissingWalkPackages();

struct WalkRun
{
    std::string templatePath;  // the template prefix the run copies
    std::string work;          // the run's private folder; the walks' prefixes go below it
    std::string installerName; // the installer's file name in the stage folder
    std::string stageFolder;   // the Windows folder of drive C the package files are put in
    std::string outFolder;     // where the PNGs go
    // Puts the package's files into the stage folder of a prefix; false with `error` set.
    std::function<bool(const std::string& prefix, std::string& error)> stage;
    std::function<int()> secondsLeft;
    std::function<bool()> stop;
    int timeoutSeconds = 0;
};

// Walks the wizard once per language of PlanShotLanguages, adding the pictures to
// `report.shots`; on the first walk that fails, `report.shotsProblem` says why and the rest are
// left out. `activePrefix` names the prefix of the walk under way (empty between walks), so that
// an interrupt's clean-up can end its programs.
void WalkWizards(const WalkRun& run, const CInstallProject& script, const ValidatedPackage& package,
                 std::string& activePrefix, TryReport& report);

} // namespace qb::cli
