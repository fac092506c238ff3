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

// One row per installer page, linking the page's task and menu item to a factory for its dialog.
struct SettingsCommand
{
    const char* taskId; // the installer page's task
    const char* menuItem;
    TBaseForm* (*create)(CInstallProject& project, QWidget* owner);
};

// One instance per dialog type lets the table hold plain function pointers. Each dialog listed
// needs a constructor taking (CInstallProject&, QWidget*).
template <typename Dialog> TBaseForm* Create(CInstallProject& project, QWidget* owner)
{
    return new Dialog(project, owner);
}

// Both lookups scan this table in order and stop at the first match, so a repeated menu item or
// task id would reach only the earlier row.
constexpr SettingsCommand kCommands[] = {
    {kTaskWelcome, "muWelcomeDialog", &Create<TCustomWelcomeWnd>},
    {kTaskLicence, "muLicenseDialog", &Create<TReadSoftDoc>},
    {kTaskReadme, "muReadmeDialog", &Create<TShowReadme>},
    {kTaskProgramFolder, "muProgramFolderDialog", &Create<TProgramFolder>},
    {kTaskInstallPath, "muInstallFolderDialog", &Create<TChangeInstallPath>},
    {kTaskFinish1, "muInstallFinishedDialog1", &Create<TShowFinishOne>},
    {kTaskFinish2, "muInstallFinishedDialog12", &Create<TShowFinishTwo>},
};

} // namespace

// Returns a new, unshown dialog that the caller must show and manage. Names are compared exactly,
// as Latin-1 text.
TBaseForm* CreateSettingsDialog(const QString& menuItemName, CInstallProject& project, QWidget* owner)
{
    for (const SettingsCommand& c : kCommands)
        if (menuItemName == QLatin1String(c.menuItem))
            return c.create(project, owner);
    return nullptr;
}

// The reverse lookup: the task id is compared with each row's taskId and the row's menu item is
// returned.
QString SettingsMenuItemOfTask(const std::string& taskId)
{
    for (const SettingsCommand& c : kCommands)
        if (taskId == c.taskId)
            return QLatin1String(c.menuItem);
    return {};
}

} // namespace qb::ui
