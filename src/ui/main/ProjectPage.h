// One page of the main window's page stack and the protocol every page follows: it is filled from
// its task when its tree node is clicked and written back, with checks that may refuse, before
// another page is shown and before every project command.
#pragma once

#include "ui/widgets/BrowseHost.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>

namespace qb {
class CInstallProject;
}

namespace qb::ui {

// Page indexes of the stack; the tabs are never shown.
enum PageIndex : int
{
    kPropertiesPage = 0,
    kBoundFoldersPage = 1,
    kDialogsPage = 2,
    kComponentsPage = 3,
    kShortcutsPage = 4,
    kRegisterComponentsPage = 5,
    kRegistryPage = 6,
    kFontsPage = 7,
    kFileFilterPage = 8,
    kKeptFilesPage = 9,
    kNoCompressPage = 10,
    kCleanUpPage = 11,
    kUninstallPage = 12,
    kRunAfterInstallPage = 13,
    kBlankPage = 14,
};
inline constexpr int kPageCount = 15;

// The page that shows a tree node's task ID; every unlisted ID (kTaskDialogs, the dialog tasks) shows
// the dialog list page.
int PageIndexForTask(const std::string& taskId);

class TProjectPage : public QWidget, public IBrowseHost
{
    Q_OBJECT
public:
    TProjectPage(int pageIndex, QWidget* parent = nullptr);

    int PageIndex() const { return m_pageIndex; }

    // Fills the page from its task; a missing task leaves the page as it is. The subtask
    // counter has just been reset to 10000.
    virtual void LoadFromProject(CInstallProject& project, int& subTaskCounter);
    // Writes the page back (ReplaceTask with a task built afresh, subtask IDs from the
    // counter). False when a check refuses: the check has shown its message and focused the
    // offending control, and the page must stay active.
    virtual bool WriteToProject(CInstallProject& project, int& subTaskCounter);
    // Puts the interface texts into the page's controls.
    virtual void ApplyTexts();
    // Rows chosen in the file browser for one of the page's lists.
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind) override;
    // A page browses the project of its window.
    const CInstallProject* BrowsedProject() const override { return nullptr; }

private:
    int m_pageIndex;
};

// The page of an index (0 to 14) with its object name TabSheetN; the pages fill it in.
std::unique_ptr<TProjectPage> CreateProjectPage(int pageIndex);

// The object name of a page: "TabSheet1" to "TabSheet15" (the run-after-install page is
// TabSheet15 at index 13, the blank page TabSheet14 at index 14).
QString PageObjectName(int pageIndex);

} // namespace qb::ui
