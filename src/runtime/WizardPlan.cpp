// The wizard's pages and the texts of their tasks.
#include "runtime/WizardPlan.h"

#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

namespace qb {

std::string LabelText(const std::string& written, const CInstallerTexts& texts)
{
    // More than two characters are needed, so "[]" is filled as written rather than looked up as a
    // name.
    if (written.size() > 2 && written.front() == '[' && written.back() == ']') {
        const std::string name = written.substr(1, written.size() - 2);
        // A name the language has no text for, say "[Unknown]", falls through and is filled as
        // written.
        if (!texts.GetRaw(name).empty())
            return texts.Get(name);
    }
    return texts.Fill(written);
}

std::vector<FinishAction> ListFinishActions(const CInstallProject& script, const CInstallerTexts& texts)
{
    std::vector<FinishAction> actions;
    // A project without this task offers no actions on the last page.
    const CTask* task = script.FindTask(kTaskFinish2);
    if (task == nullptr)
        return actions;
    for (const CSubTask& subTask : task->SubTasksOfType(stRunApp)) {
        FinishAction action;
        if (const std::string* value = subTask.FindFirstValue(ftDescription))
            action.label = LabelText(*value, texts);
        if (const std::string* value = subTask.FindFirstValue(ftFile))
            action.file = *value;
        if (const std::string* value = subTask.FindFirstValue(ftFolder))
            action.folder = *value;
        if (const std::string* value = subTask.FindFirstValue(ftAppParameter))
            action.parameters = *value;
        // An action without a description is labelled with its program file or address.
        if (action.label.empty())
            action.label = action.file;
        actions.push_back(std::move(action));
    }
    return actions;
}

std::string OptionalShortcutLabel(const std::string& prompt, const std::string& description,
                                  const CInstallerTexts& texts)
{
    return prompt.empty() ? texts.Fill(description) : LabelText(prompt, texts);
}

PageTexts GetPageTexts(const CInstallProject& script, const char* taskId, const CInstallerTexts& texts)
{
    PageTexts page;
    const CTask* task = script.FindTask(taskId);
    if (task == nullptr)
        return page;
    // Each text is looked up on the task's ShowTopFrame subtask; one that is absent stays empty.
    if (const std::string* subject = task->FindFirstValue(stShowTopFrame, ftSubject))
        page.subject = texts.Fill(*subject);
    if (const std::string* description = task->FindFirstValue(stShowTopFrame, ftDescription))
        page.description = texts.Fill(*description);
    // Every GetValue Description is added, in the task's order, filled like the subject.
    task->ForEachField(stGetValue, ftDescription,
                       [&](const CTaskField& field) { page.lines.push_back(texts.Fill(field.GetValue())); });
    return page;
}

std::string FinishTwoIntro(const PageTexts& page, std::size_t choices)
{
    return choices == 0 || page.lines.empty() ? std::string() : page.lines[0];
}

InstallOutcome DescribeInstallOutcome(const std::vector<std::string>& failedSteps,
                                      const CInstallerTexts& texts)
{
    if (failedSteps.empty())
        return {texts.Get("ShowFinishOneSubject"), texts.Get("ShowFinishOneDesc")};
    std::string list;
    const std::string separator = texts.Get("ListSeparator");
    for (const std::string& step : failedSteps)
        list += (list.empty() ? "" : separator) + texts.Get(step);
    return {texts.Get("StepsFailedSubject"), texts.Format("StepsFailedDesc", {list})};
}

void SetProjectValues(const CInstallProject& script, CInstallerTexts& texts)
{
    texts.SetValue("ProjectName", script.GetFieldValue(kTaskProperties, stGetAllVar, ftProjectName));
    texts.SetValue("CompanyDesc", script.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc));
    texts.SetValue("ProductVersion", script.GetFieldValue(kTaskProperties, stGetAllVar, ftProductVersion));
}

std::uint64_t ToMegabytes(std::uint64_t bytes)
{
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    // Rounds up to whole MiB: 1 byte and 1048576 bytes both give 1, 1048577 gives 2, and 0 gives
    // 0.
    return bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0);
}

} // namespace qb
