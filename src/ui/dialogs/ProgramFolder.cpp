// The program-folder page dialog.
#include "ui/dialogs/ProgramFolder.h"

#include "project/DefaultTasks.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"

namespace qb::ui {
// The page uses the default task index of kTaskProgramFolder. Its show box is checked by design.
// FormCreate is called last, after the check exists, as the base requires.
TProgramFolder::TProgramFolder(CInstallProject& project, QWidget* owner)
    : TInstallerPageForm(project, DefaultTaskIndex(kTaskProgramFolder), "ProgramFolder", QSize(305, 155),
                         owner)
{
    CreateShowCheck("Label1", "ShowProgramFolderDialog", DesignText("显示此对话框"), QPoint(24, 72), true);
    FormCreate();
}

// The counter numbers each subtask in turn: the top frame from variables 31 and 32, one stGetValue
// subtask with two description fields from 33 and 34, then the options.
void TProgramFolder::AddRecipe(CTask& task, int& counter)
{
    // ProgramFolderSubject, ProgramFolderDesc; then ProgramFolderDesc2 and 3.
    AddTopFrame(task, counter, 31, 32);
    AddSubTask(task, counter, stGetValue,
               {{ftDescription, DefaultVariable(33)}, {ftDescription, DefaultVariable(34)}});
    AddOptions(task, counter);
}

} // namespace qb::ui
