// Each walk copies the template afresh: the walk installs with the defaults and is thrown away
// with its prefix, so the silent run's findings and the template stay as they were.
#include "cli/try/WizardRun.h"

#include "cli/try/TryOutput.h"
#include "cli/try/WinePrefix.h"
#include "cli/try/WizardShots.h"
#include "cli/try/WizardWalk.h"

#include "package/PackageLayout.h"
#include "platform/ProgramRun.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qb::cli {
namespace fs = std::filesystem;
namespace {

// What a walk's prefix gets before the wizard starts: the dialog fonts wine falls back to are
// taken from a font with Chinese glyphs (when the host has it), so that Chinese pages are drawn
// in characters, not boxes.
constexpr const char* kWalkSettings =
    "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows "
    "NT\\CurrentVersion\\FontSubstitutes]\r\n"
    "\"MS Shell Dlg\"=\"Noto Sans CJK SC\"\r\n\"MS Shell Dlg 2\"=\"Noto Sans CJK SC\"\r\n"
    "\"Tahoma\"=\"Noto Sans CJK SC\"\r\n\"SimSun\"=\"Noto Sans CJK SC\"\r\n"
    "\"Microsoft YaHei\"=\"Noto Sans CJK SC\"\r\n\"Segoe UI\"=\"Noto Sans CJK SC\"\r\n";
constexpr const char* kWalkSettingsName = "quillbundle-walk.reg";

bool WalkOne(const WalkRun& run, const CInstallProject& script, const ValidatedPackage& package,
             const ShotLanguage& language, std::string& activePrefix, TryReport& report)
{
    // A prefix of its own: the walk installs with the defaults, and the silent run's findings
    // stay its own. It is removed when the walk ends.
    activePrefix = run.work + "/wizard-" + language.name;
    ShowTryStep("screenshots", "walking the wizard in " + language.name + " in " + activePrefix);
    std::string problem;
    if (!CopyPrefix(run.templatePath, activePrefix, &problem) || !run.stage(activePrefix, problem)) {
        report.shotsProblem = problem;
        return false;
    }
    {
        std::ofstream settings(fs::path(HostPathOf(activePrefix, run.stageFolder)) / kWalkSettingsName,
                               std::ios::binary);
        settings << kWalkSettings;
    }
    const auto saved = [](const char* variable) {
        const char* value = std::getenv(variable);
        return std::string(value ? value : "");
    };
    const std::string lang = saved("LANG");
    const std::string all = saved("LC_ALL");
    SetProgramEnvironment("LANG", language.locale);
    SetProgramEnvironment("LC_ALL", language.locale);
    bool timedOut = false;
    RunInPrefix(activePrefix, {"regedit", run.stageFolder + "\\" + kWalkSettingsName},
                run.work + "/walk-settings.txt", run.secondsLeft(), &timedOut, &problem);
    WaitForPrefix(activePrefix, 60);

    SetProgramEnvironment("WINEPREFIX", activePrefix);
    ProgramRun wizard;
    wizard.arguments = {"wine", run.stageFolder + "\\" + run.installerName};
    wizard.workingFolder = activePrefix + "/drive_c";
    const int process =
        StartBackgroundProgram(wizard, run.work + "/wizard-" + language.name + ".txt", &problem);
    bool walked = false;
    if (process < 0) {
        report.shotsProblem = "the wizard could not be started: " + problem;
    } else {
        std::string windowClass = run.installerName;
        for (char& c : windowClass)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        WalkSetup setup;
        setup.windowClass = windowClass;
        setup.work = run.work;
        setup.outFolder = run.outFolder;
        setup.language = language;
        setup.pages = PlanShotPages(script, language, CarriesDocument(package, kSideSoftDoc),
                                    CarriesDocument(package, kSideSoftReadme));
        setup.secondsLeft = run.secondsLeft;
        setup.stop = run.stop;
        walked = WalkWizard(setup, report.shots, problem);
        if (!walked && !run.stop()) {
            report.shotsProblem = problem;
            if (run.secondsLeft() <= 1)
                report.shotsProblem +=
                    ": stopped after the time limit of " + std::to_string(run.timeoutSeconds) + " s";
        }
    }
    // The last page is left open: ending the prefix ends the wizard without running anything.
    StopPrefix(activePrefix);
    if (process > 0)
        StopBackgroundProgram(process);
    SetProgramEnvironment("LANG", lang);
    SetProgramEnvironment("LC_ALL", all);
    std::error_code ec;
    fs::remove_all(activePrefix, ec);
    activePrefix.clear();
    return walked;
}

} // namespace

// The Debian packages of the programs a wizard's walk needs and does not find; empty when all
// are there.
std::string MissingWalkPackages()
{
    const char* display = std::getenv("DISPLAY");
    std::string packages;
    for (const std::string& tool : MissingWalkTools(display && *display)) {
        const std::string package = tool == "Xvfb" ? "xvfb" : tool == "xdotool" ? "xdotool" : "imagemagick";
        if (packages.find(package) == std::string::npos)
            packages += (packages.empty() ? "" : " ") + package;
    }
    return packages;
}

void WalkWizards(const WalkRun& run, const CInstallProject& script, const ValidatedPackage& package,
                 std::string& activePrefix, TryReport& report)
{
    std::error_code ec;
    fs::create_directories(run.outFolder, ec);
    if (ec) {
        report.shotsProblem = "cannot make the folder " + run.outFolder + ": " + ec.message();
        return;
    }
    const std::string carried = script.GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage);
    for (const ShotLanguage& language : PlanShotLanguages(carried))
        if (!WalkOne(run, script, package, language, activePrefix, report) || run.stop())
            return;
}

} // namespace qb::cli
