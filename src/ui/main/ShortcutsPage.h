// Page 4: the program folder name and the shortcuts that the installer creates (the task kTaskShortcuts).
// Rows come from the file browser and are edited in the shortcut editor; the page lists, deletes and stores
// them.
#pragma once

#include "ui/main/ProjectPage.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace qb::ui {

class TFileLinkModify;
class TIconListSetting;
class TReportList;

// The columns of a shortcut row: the caption and the ten sub-items.
enum ShortcutColumn : int
{
    kLinkDescription,
    kLinkFile,
    kLinkFolder,
    kLinkParameter,
    kLinkIconFile,
    kLinkToFileLinkGroup,
    kLinkToDesktop,
    kLinkToStartup,
    kLinkToQuickLaunch,
    kLinkSpecExec,
    kLinkSpecExecDesc,
    kLinkColumnCount,
};

class TShortcutsPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TShortcutsPage(QWidget* parent = nullptr);

    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Never refuses.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;
    // List kind 1: one row per chosen file (description = name without its last extension).
    // Names the project file could not hold are left out with "InputError".
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind) override;

    void btnCreateNewInfoClick();
    // Opens the shortcut editor on the first selected row and gives it; null without a row.
    TFileLinkModify* btnModifyInfoClick();
    void btnDeleteSelectClick();
    void btnDeleteAllClick();
    // Opens the icon list dialog and gives it; null before the page was loaded.
    TIconListSetting* btnImportIconFileClick();

    QLineEdit* FileLinkGroupDesc() const { return m_fileLinkGroupDesc; }
    TReportList* FileLinkList() const { return m_fileLinkList; }

private:
    CInstallProject* m_project = nullptr;
    QLabel* m_lbProgramFolderDesc = nullptr;
    QLineEdit* m_fileLinkGroupDesc = nullptr;
    TReportList* m_fileLinkList = nullptr;
    QToolButton* m_btnImportIconFile = nullptr;
    QToolButton* m_btnCreateNewInfo = nullptr;
    QToolButton* m_btnModifyInfo = nullptr;
    QToolButton* m_btnDeleteSelect = nullptr;
    QToolButton* m_btnDeleteAll = nullptr;
};

} // namespace qb::ui
