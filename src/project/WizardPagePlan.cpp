// The wizard's page plan. The Options subtask decides whether a page shows; older projects
// without one use the task's IsExec.
#include "project/WizardPagePlan.h"

#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

namespace qb {

// Only the first IsShow among the task's Options subtasks counts, and only the exact text "1"
// shows the page. "0", "true" or an empty value all hide it. IsExec is read only when no Options
// subtask has IsShow.
bool IsPageShown(const CInstallProject& script, const char* taskId)
{
    const CTask* task = script.FindTask(taskId);
    if (task == nullptr)
        return false;
    if (const std::string* isShow = task->FindFirstValue(stOptions, ftIsShow))
        return *isShow == "1";
    return task->GetIsExec();
}

std::vector<WizardPage> PlanWizardPages(const CInstallProject& script, const WizardInputs& inputs)
{
    std::vector<WizardPage> pages;
    // The language page comes first and depends only on the inputs, never on a task.
    if (inputs.chooseLanguage)
        pages.push_back(WizardPage::Language);
    if (IsPageShown(script, kTaskWelcome))
        pages.push_back(WizardPage::Welcome);
    // Both must hold: a shown licence task is still left out when the document is absent.
    if (inputs.hasLicence && IsPageShown(script, kTaskLicence))
        pages.push_back(WizardPage::Licence);
    if (inputs.hasReadme && IsPageShown(script, kTaskReadme))
        pages.push_back(WizardPage::Readme);
    if (IsPageShown(script, kTaskProgramFolder))
        pages.push_back(WizardPage::ProgramFolder);
    if (IsPageShown(script, kTaskInstallPath))
        pages.push_back(WizardPage::InstallPath);
    // Pushed without a condition, so the plan is never empty and Progress always separates the
    // setup pages from the finish pages.
    pages.push_back(WizardPage::Progress);
    if (IsPageShown(script, kTaskFinish1))
        pages.push_back(WizardPage::FinishOne);
    if (IsPageShown(script, kTaskFinish2))
        pages.push_back(WizardPage::FinishTwo);
    return pages;
}

// Progress maps to the task without page settings. The final return covers a value outside the
// listed enumerators.
const char* PageTaskId(WizardPage page)
{
    switch (page) {
    case WizardPage::Language:
        return nullptr;
    case WizardPage::Welcome:
        return kTaskWelcome;
    case WizardPage::Licence:
        return kTaskLicence;
    case WizardPage::Readme:
        return kTaskReadme;
    case WizardPage::ProgramFolder:
        return kTaskProgramFolder;
    case WizardPage::InstallPath:
        return kTaskInstallPath;
    case WizardPage::Progress:
        return kTaskNoSettings;
    case WizardPage::FinishOne:
        return kTaskFinish1;
    case WizardPage::FinishTwo:
        return kTaskFinish2;
    }
    return nullptr;
}

} // namespace qb
