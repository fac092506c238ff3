// The shortcut editor: one row of the shortcuts page's list (description, program file, folder,
// parameters, icon, the places of the shortcut and the optional creation with its prompt),
// written back into the selected row of that list.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class TReportList;
class TToggleLabel;

class TFileLinkModify : public TBaseForm
{
    Q_OBJECT
public:
    // Offers the icons of the task kTaskIconList and the bound folders of the project. `list` is the
    // shortcuts page's list; the save writes into its first selected row.
    TFileLinkModify(const CInstallProject& project, TReportList* list, QWidget* owner = nullptr);

    // Fills the controls from a row of the list (columns 0 to 10); an icon that is not offered
    // leaves the icon selection as it is.
    void LoadRow(const QStringList& cells);
    // Save: checks the description (not empty), the parameters and the prompt, writes the row
    // and closes; false when a check refuses.
    bool btnSaveSettingClick();
    void btnCloseWindowClick();

    QLineEdit* FileLinkDesc() const { return m_fileLinkDesc; }
    QLineEdit* FileName() const { return m_fileName; }
    QComboBox* FolderName() const { return m_folderName; }
    QLineEdit* Param() const { return m_param; }
    QComboBox* IconFile() const { return m_iconFile; }
    QCheckBox* IsToFileLinkGroup() const { return m_flags[0]; }
    QCheckBox* IsToDesktop() const { return m_flags[1]; }
    QCheckBox* IsToStartup() const { return m_flags[2]; }
    QCheckBox* IsToQuickLaunch() const { return m_flags[3]; }
    QCheckBox* IsSpecExec() const { return m_flags[4]; }
    QComboBox* SpecExecDesc() const { return m_specExecDesc; }
    TToggleLabel* FlagLabel(int index) const { return m_flagLabels[index]; }

private:
    QPointer<TReportList> m_list;
    QLineEdit* m_fileLinkDesc = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_folderName = nullptr;
    QLineEdit* m_param = nullptr;
    QComboBox* m_iconFile = nullptr;
    QCheckBox* m_flags[5] = {};
    TToggleLabel* m_flagLabels[5] = {};
    QComboBox* m_specExecDesc = nullptr;
};

} // namespace qb::ui
