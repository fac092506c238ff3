// Settings of the installer's second finish page (the task kTaskFinish2): whether it is shown and the list of
// actions offered when the installation ends, each a description, a program file, its folder and
// parameters.
#pragma once

#include "ui/dialogs/BaseForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class TModifyRunAppInfo;
class TReportList;
class TToggleLabel;

class TShowFinishTwo : public TBaseForm
{
    Q_OBJECT
public:
    explicit TShowFinishTwo(CInstallProject& project, QWidget* owner = nullptr);

    // Rows for files chosen in the file browser: caption "Run " + name, the name, its folder and
    // empty parameters. Names the project file could not hold are left out with "InputError".
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders) override;

    void onAddClicked(); // add from the file browser
    // Edit the selected row in TModifyRunAppInfo; gives the editor, or null without a selection.
    TModifyRunAppInfo* onEditClicked();
    void onDeleteClicked();    // delete the selected rows
    void onDeleteAllClicked(); // delete all rows
    // Save: checks PosX and PosY, rebuilds the task kTaskFinish2, replaces it and closes; false when refused.
    bool onSaveClicked();
    void onCloseClicked(); // close

    TReportList* AppList() const { return m_appList; }
    QCheckBox* IsShow() const { return m_isShow; }
    TToggleLabel* ShowLabel() const { return m_label5; }
    QLineEdit* PosX() const { return m_posX; }
    QLineEdit* PosY() const { return m_posY; }

private:
    void ApplyTexts();
    void Load();

    CInstallProject& m_project;
    QLabel* m_label4 = nullptr;
    TReportList* m_appList = nullptr;
    QLineEdit* m_posX = nullptr;
    QLineEdit* m_posY = nullptr;
    QCheckBox* m_isShow = nullptr;
    TToggleLabel* m_label5 = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QToolButton* m_speedButton3 = nullptr;
    QToolButton* m_speedButton4 = nullptr;
    QToolButton* m_speedButton5 = nullptr;
    QToolButton* m_speedButton6 = nullptr;
};

} // namespace qb::ui
