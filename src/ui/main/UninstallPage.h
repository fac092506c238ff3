// Page 12: the uninstaller options (the task kTaskUninstall): the uninstall entries in Add/Remove Programs
// and in the program folder, and the uninstall extension program.
#pragma once

#include "ui/main/ProjectPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb::ui {

class TUninstallPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TUninstallPage(QWidget* parent = nullptr);

    // A missing task leaves the controls as they are; a task without some of the fields shows
    // them as a new project has them.
    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Refuses an extension path with any of * ? " < > | ("InputError", focus on the edit).
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    // Chooses the extension program; its full path becomes the edit's text.
    void onExtensionProgramClicked();

    QCheckBox* CreateUnInstall1() const { return m_createUnInstall1; }
    QCheckBox* CreateUnInstall2() const { return m_createUnInstall2; }
    QLineEdit* UnInstallEx() const { return m_unInstallEx; }

private:
    QCheckBox* m_createUnInstall1 = nullptr;
    QCheckBox* m_createUnInstall2 = nullptr;
    QLineEdit* m_unInstallEx = nullptr;
    QLabel* m_label15 = nullptr;
    QLabel* m_label16 = nullptr;
    QLabel* m_label17 = nullptr;
    QToolButton* m_button7 = nullptr;
};

} // namespace qb::ui
