// What the installer's wizard shows: which pages in which order, the texts that do not come
// straight from the language file (actions to run, optional shortcuts) and the page texts of the
// project's tasks, with references filled.
#pragma once

#include "project/InstallProject.h"
#include "project/WizardPagePlan.h"
#include "runtime/InstallerTexts.h"

#include <string>
#include <vector>

namespace qb {

// One action of the last page: run a program, open a page; checked by default.
struct FinishAction
{
    std::string label;      // what the user sees
    std::string file;       // the program file or address
    std::string folder;     // its folder as a target ("[InstallDir]\bin"); may be empty
    std::string parameters; // the command line after the program
    bool checked = true;
};

// The actions of the kTaskFinish2 task (RunApp subtasks) in order; "[LaunchApplication]", "[GotoHomePage]"
// and other "[Name]" descriptions give the language's text of that name.
std::vector<FinishAction> ListFinishActions(const CInstallProject& script, const CInstallerTexts& texts);

// The label of a shortcut offered on the last page: its prompt ("[CreateToDesktop]" and the
// like give the language's text), or its description when the prompt is empty.
std::string OptionalShortcutLabel(const std::string& prompt, const std::string& description,
                                  const CInstallerTexts& texts);

// A page's texts from its task: the ShowTopFrame Subject and Description and the GetValue
// Descriptions, each filled by `texts`; missing ones are empty.
struct PageTexts
{
    std::string subject;
    std::string description;
    std::vector<std::string> lines;
};
PageTexts GetPageTexts(const CInstallProject& script, const char* taskId, const CInstallerTexts& texts);

// The first line of the last page, which asks what to do when Setup closes: empty when the page
// offers nothing to choose (`choices`: its actions and optional shortcuts), so that the page
// does not ask above nothing.
std::string FinishTwoIntro(const PageTexts& page, std::size_t choices);

// What the progress page says once the install has ended: that the product is installed, or,
// when steps after the files failed (`failedSteps`, the names of their texts, "StepFonts"),
// which kinds of step failed.
struct InstallOutcome
{
    std::string subject;
    std::string status;
};
InstallOutcome DescribeInstallOutcome(const std::vector<std::string>& failedSteps,
                                      const CInstallerTexts& texts);

// Sets the project values that |name| references give: ProjectName, CompanyDesc, ProductVersion.
void SetProjectValues(const CInstallProject& script, CInstallerTexts& texts);

// A label written by the author: "[Name]" gives the language's text of Name when it has one;
// anything else is filled as it stands.
std::string LabelText(const std::string& written, const CInstallerTexts& texts);

// Megabytes as the install-path page shows them: whole numbers, rounded up, at least 1 for a
// non-zero size.
std::uint64_t ToMegabytes(std::uint64_t bytes);

} // namespace qb
