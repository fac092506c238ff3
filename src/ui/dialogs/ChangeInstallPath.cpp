// The install-path page dialog.
#include "ui/dialogs/ChangeInstallPath.h"

#include "project/DefaultTasks.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"

namespace qb::ui {
// Hands the page form base the install-path task's index, the form's name and its fixed size.
TChangeInstallPath::TChangeInstallPath(CInstallProject& project, QWidget* owner)
    : TInstallerPageForm(project, DefaultTaskIndex(kTaskInstallPath), "ChangeInstallPath", QSize(305, 155),
                         owner)
{
    // The show check is made before FormCreate is called.
    CreateShowCheck("Label1", "ShowInstallPathDialog", DesignText("显示此对话框"), QPoint(24, 72), true);
    FormCreate();
}

// Every helper gets the same `counter` by reference. They are called in a fixed order: the top
// frame, then one stGetValue sub-task, then the options.
void TChangeInstallPath::AddRecipe(CTask& task, int& counter)
{
    // ChangePathSubject, ChangePathDesc; then ChangePathDesc2, ChangePathFreeSpaceDesc1 and 2,
    // ChangePathSoftSizeDesc1 and 2.
    AddTopFrame(task, counter, 35, 36);
    // The five descriptions go into a single stGetValue sub-task, in the order listed.
    AddSubTask(task, counter, stGetValue,
               {{ftDescription, DefaultVariable(37)},
                {ftDescription, DefaultVariable(38)},
                {ftDescription, DefaultVariable(39)},
                {ftDescription, DefaultVariable(40)},
                {ftDescription, DefaultVariable(41)}});
    AddOptions(task, counter);
}

} // namespace qb::ui
