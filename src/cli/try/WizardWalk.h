// Walks an installer's wizard page by page under X with xdotool, keeping a PNG of each page
// taken with ImageMagick's import once the page has stopped changing.
#pragma once

#include "cli/try/TryReport.h"
#include "cli/try/WizardShots.h"

#include <functional>
#include <string>
#include <vector>

namespace qb::cli {

// The programs a walk needs: xdotool, import and convert, and Xvfb when no display is set.
// Gives the missing ones' names, empty when all are there.
std::vector<std::string> MissingWalkTools(bool displaySet);

struct WalkSetup
{
    std::string windowClass; // the wizard window's class: its program file in lower case
    std::string work;        // a folder for the captures of this walk
    std::string outFolder;   // where the PNGs go
    ShotLanguage language;
    std::vector<WizardPage> pages;
    std::function<int()> secondsLeft; // of the whole run's time limit
    std::function<bool()> stop;       // true once the run is interrupted
};

// With the wizard started on the display, shoots each page of `setup.pages` and leaves it with
// its keys; the last page is shot and left open, so nothing it offers to start is started.
// Appends one shot per page. False, with `problem` naming the page, when a page did not appear.
bool WalkWizard(const WalkSetup& setup, std::vector<WizardShot>& shots, std::string& problem);

} // namespace qb::cli
