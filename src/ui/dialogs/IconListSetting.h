// The project's list of icon files (the task kTaskIconList), from which the shortcut editor offers its icons.
#pragma once

#include "ui/dialogs/BaseForm.h"

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class TReportList;

class TIconListSetting : public TBaseForm
{
    Q_OBJECT
public:
    explicit TIconListSetting(CInstallProject& project, QWidget* owner = nullptr);

    // Rows for icons chosen in the file browser: folder, "\" and name. Names the project file
    // could not hold are left out with "InputError".
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders) override;

    void btnAddNewInfoClick();
    void btnDeleteSelectClick();
    void btnDeleteAllClick();
    // Stores the list as the task kTaskIconList (even when empty) and closes; nothing is checked.
    void btnSaveSettingClick();
    void btnCloseWindowClick();

    TReportList* FileList() const { return m_fileList; }

private:
    CInstallProject& m_project;
    TReportList* m_fileList = nullptr;
};

} // namespace qb::ui
