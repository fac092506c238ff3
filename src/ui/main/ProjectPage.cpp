// The page protocol, the task-to-page map and the page factory.
#include "ui/main/ProjectPage.h"

#include "project/DefaultTasks.h"
#include "ui/main/BoundFoldersPage.h"
#include "ui/main/ComponentsPage.h"
#include "ui/main/DialogListPage.h"
#include "ui/main/FileListPage.h"
#include "ui/main/FilterPage.h"
#include "ui/main/PropertiesPage.h"
#include "ui/main/RegisterComponentsPage.h"
#include "ui/main/RegistryPage.h"
#include "ui/main/ShortcutsPage.h"
#include "ui/main/UninstallPage.h"

namespace qb::ui {

namespace {

// One row of kTaskPages: the task ID a tree node carries and the index of the page that shows it.
struct TaskPage
{
    const char* taskId;
    int page;
};
// PageIndexForTask searches these rows in order. The dialog list page and the blank page have no
// row: the first is reached by the fallback, and nothing maps to the second.
constexpr TaskPage kTaskPages[] = {
    {kTaskProperties, kPropertiesPage},
    {kTaskBoundFolders, kBoundFoldersPage},
    {kTaskComponents, kComponentsPage},
    {kTaskShortcuts, kShortcutsPage},
    {kTaskRegisterComponents, kRegisterComponentsPage},
    {kTaskRegistry, kRegistryPage},
    {kTaskFonts, kFontsPage},
    {kTaskFileFilter, kFileFilterPage},
    {kTaskKeptFiles, kKeptFilesPage},
    {kTaskNoCompress, kNoCompressPage},
    {kTaskCleanUp, kCleanUpPage},
    {kTaskUninstall, kUninstallPage},
    {kTaskRunAfterInstall, kRunAfterInstallPage},
};

} // namespace

int PageIndexForTask(const std::string& taskId)
{
    // Compares the string's contents with each row's ID, so only an exact match counts, letter
    // case included. The first matching row decides.
    for (const TaskPage& t : kTaskPages)
        if (taskId == t.taskId)
            return t.page;
    // The fallback for every ID not in the table, kTaskDialogs among them.
    return kDialogsPage;
}

QString PageObjectName(int pageIndex)
{
    // The design numbered the run-after-install page after the blank page.
    int number = pageIndex == kRunAfterInstallPage ? 15 : pageIndex == kBlankPage ? 14 : pageIndex + 1;
    // Every other index, in range or not, simply becomes index + 1. For example, index 0 gives
    // TabSheet1 and index 12 gives TabSheet13.
    return QStringLiteral("TabSheet") + QString::number(number);
}

TProjectPage::TProjectPage(int pageIndex, QWidget* parent) : QWidget(parent), m_pageIndex(pageIndex)
{
    // The base constructor names every page, so subclasses need not set the name themselves.
    setObjectName(PageObjectName(pageIndex));
    // The background picture of the stack shows through every page.
    setAutoFillBackground(false);
}

// The base does nothing, so a page without an override keeps whatever its controls already hold.
void TProjectPage::LoadFromProject(CInstallProject&, int&) {}

bool TProjectPage::WriteToProject(CInstallProject&, int&)
{
    // Returning true means a page without an override never refuses, so it cannot hold the stack
    // on itself.
    return true;
}

void TProjectPage::ApplyTexts() {}

// The base page has no list to add to, so the browsed rows are dropped.
void TProjectPage::AddBrowsedFiles(const QStringList&, const QStringList&, int) {}

std::unique_ptr<TProjectPage> CreateProjectPage(int pageIndex)
{
    // Each page class takes its index here as it is written; until then the page is empty.
    switch (pageIndex) {
    case kPropertiesPage:
        return std::make_unique<TPropertiesPage>();
    case kBoundFoldersPage:
        return std::make_unique<TBoundFoldersPage>();
    case kRegistryPage:
        return std::make_unique<TRegistryPage>();
    case kDialogsPage:
        return std::make_unique<TDialogListPage>();
    case kComponentsPage:
        return std::make_unique<TComponentsPage>();
    case kShortcutsPage:
        return std::make_unique<TShortcutsPage>();
    case kRegisterComponentsPage:
        return std::make_unique<TRegisterComponentsPage>();
    case kUninstallPage:
        return std::make_unique<TUninstallPage>();
    case kFileFilterPage:
        return std::make_unique<TFilterPage>();
    case kFontsPage:
    case kKeptFilesPage:
    case kNoCompressPage:
    case kCleanUpPage:
    case kRunAfterInstallPage:
        // These five indexes share one page class. ConfigOf(pageIndex) supplies the configuration
        // that tells them apart.
        return std::make_unique<TFileListPage>(*TFileListPage::ConfigOf(pageIndex));
    default:
        break;
    }
    // Reached by kBlankPage and by any index with no case. The result is a plain page whose
    // protocol methods are the no-op base ones.
    return std::make_unique<TProjectPage>(pageIndex);
}

} // namespace qb::ui
