// The settings dialogs of the installer's pages by the menu item that opens them.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class TBaseForm;

// Creates (not shows) the dialog of a menu item of the Dialog menu ("muWelcomeDialog", ...);
// null for any other name.
TBaseForm* CreateSettingsDialog(const QString& menuItemName, CInstallProject& project,
                                QWidget* owner = nullptr);

// The menu item whose dialog sets a task's installer page; empty for a task without one.
QString SettingsMenuItemOfTask(const std::string& taskId);

} // namespace qb::ui
