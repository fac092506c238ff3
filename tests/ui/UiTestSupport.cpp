// Helpers of the window tests.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/BaseForm.h"
#include "ui/dialogs/FileBrowserLink.h"

#include <QApplication>

#include <filesystem>

namespace qb::test {

// The members are built before this body runs, and the chooser's and the launcher's constructors
// install those seams; the body then chooses the program folder.
UiTestEnvironment::UiTestEnvironment()
{
    UseProgramFolder();
}

// This body runs before the members are destroyed, so the forms close while the chooser and the
// launcher are still installed.
UiTestEnvironment::~UiTestEnvironment()
{
    ui::SetFileBrowserHook({});
    CloseOpenForms();
}

void CloseOpenForms()
{
    // Only top-level TBaseForm windows are closed; any other top-level widget is left as it is.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::TBaseForm*>(w))
            w->close();
}

bool TestPage::WriteToProject(CInstallProject& project, int&)
{
    // The count grows on every call, refused or not; a refusal leaves the project's saved state
    // unchanged.
    ++writes;
    if (refuse)
        return false;
    project.SetSaved(false);
    return true;
}

bool SetFirstField(CInstallProject& project, const char* taskId, std::uint8_t fieldType,
                   const std::string& value)
{
    CTask* task = project.FindTask(taskId);
    // A task that is not found gives a null pointer, so the loop does not run and the result is
    // false; otherwise the first matching field, in subtask and then field order, is set.
    for (size_t s = 0; task && s < task->GetSubTaskCount(); ++s) {
        CSubTask* subTask = task->GetSubTask(s);
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
            if (subTask->GetField(f)->GetType() == fieldType) {
                subTask->GetField(f)->SetValue(value);
                return true;
            }
        }
    }
    return false;
}

void WriteProjectFile(const std::string& path, const std::string& name,
                      const std::function<void(CInstallProject&)>& edit)
{
    CInstallProject project;
    project.NewProject();
    // Both the name field of the properties task and the project's own name are set.
    SetFirstField(project, kTaskProperties, ftProjectName, name);
    project.SetProjectName(name);
    if (edit)
        edit(project);
    std::error_code ec;
    // The parent folders are created first, and the error code form keeps a failure, or an
    // existing folder, from throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    project.SetFileName(path);
    project.Save();
}

} // namespace qb::test
