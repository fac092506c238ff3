// The installer page dialogs by menu item.
#include "ui/dialogs/SettingsDialogs.h"

#include "project/DefaultTasks.h"
#include "ui/dialogs/ChangeInstallPath.h"
#include "ui/dialogs/CustomWelcomeWnd.h"
#include "ui/dialogs/ProgramFolder.h"
#include "ui/dialogs/ReadSoftDoc.h"
#include "ui/dialogs/ShowFinishOne.h"
#include "ui/dialogs/ShowFinishTwo.h"
#include "ui/dialogs/ShowReadme.h"

namespace qb::ui {
namespace {

struct SettingsCommand
{
    int taskIndex; // default-task index of the page's task
    const char* menuItem;
};
constexpr SettingsCommand kCommands[] = {
    {2, "muWelcomeDialog"},
    {3, "muLicenseDialog"},
    {4, "muReadmeDialog"},
    {6, "muProgramFolderDialog"},
    {7, "muInstallFolderDialog"},
    {9, "muInstallFinishedDialog1"},
    {10, "muInstallFinishedDialog12"},
};

} // namespace

TBaseForm* CreateSettingsDialog(const QString& menuItemName, CInstallProject& project, QWidget* owner)
{
    for (const SettingsCommand& c : kCommands) {
        if (menuItemName != QLatin1String(c.menuItem))
            continue;
        switch (c.taskIndex) {
        case 2:
            return new TCustomWelcomeWnd(project, owner);
        case 3:
            return new TReadSoftDoc(project, owner);
        case 4:
            return new TShowReadme(project, owner);
        case 6:
            return new TProgramFolder(project, owner);
        case 7:
            return new TChangeInstallPath(project, owner);
        case 9:
            return new TShowFinishOne(project, owner);
        default:
            return new TShowFinishTwo(project, owner);
        }
    }
    return nullptr;
}

QString SettingsMenuItemOfTask(const std::string& taskId)
{
    const int index = DefaultTaskIndex(taskId);
    for (const SettingsCommand& c : kCommands)
        if (c.taskIndex == index)
            return QLatin1String(c.menuItem);
    return {};
}

} // namespace qb::ui
