// The main window's life: creation, first show, the page switch protocol and the close query.
#include "ui/main/Main.h"

#include "common/AppInfo.h"
#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
#include "project/InstallProject.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BaseForm.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/dialogs/PathRegistrySetting.h"
#include "ui/dialogs/RegistryOperation.h"
#include "ui/dialogs/SCPanel.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/main/RecentFiles.h"
#include "ui/widgets/QtText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeWidget>

namespace qb::ui {

TMain::TMain(const std::string& commandLinePath, QWidget* parent)
    : QMainWindow(parent), m_commandLinePath(commandLinePath)
{
    setObjectName(QStringLiteral("Main"));
    setAcceptDrops(true);
    CreateControls();
    TBaseForm::SetDialogAnchor(m_scPanel1);

    // The texts come first: without them there is nothing to show, not even a message.
    SetTextsLoadedHook([this] { ApplyMainWindowTexts(); });
    // Returning here leaves m_created false. The destructor, showEvent and closeEvent test that
    // flag and skip their work.
    if (!LoadTextResources(&m_startError))
        return;

    // The font family is a text resource, so it can only be read after loading. The window uses 12
    // pixels, and the page heading 14 pixels in bold.
    QFont face(Text(ResourceSection::Dialog, "Font"));
    face.setPixelSize(12);
    setFont(face);
    QFont labelFont = face;
    labelFont.setPixelSize(14);
    labelFont.setBold(true);
    m_currentPageDescLabel->setFont(labelFont);

    LoadRecentFiles();
    SetWindowCaption(kApplicationTitle);

    // The compressor takes its password and level from the program settings once, at creation.
    m_compressor = std::make_unique<TCCSuperDataCompress>();
    m_compressor->SetPass(GetCompressPassword());
    m_compressor->SetLevel(GetCompressLevel());

    m_bkImage.load(ToQt(GetProgramDir()) + QStringLiteral("bkimage.bmp"));
    ApplyBackground(m_bkImage);
    // The blank page is shown before any project exists, so no page is loaded against a missing
    // project.
    ShowPage(BlankPageIndex);
    RegisterFileAssociation();

    // The working project and a separate build copy are made. SetView registers this window, so
    // the project drives the tree, the caption and the saved marker through the IProjectView
    // methods. muNewProjectClick makes the first project before any command-line file is opened.
    m_project = std::make_unique<CInstallProject>(false);
    m_buildCopy = std::make_unique<CInstallProject>(true);
    m_project->SetSaved(true);
    m_project->SetView(this);
    muNewProjectClick();
    if (!m_commandLinePath.empty())
        OpenProjectFile(ToQt(m_commandLinePath), true);

    LoadPictures();
    // The registry-entry and install-path registry dialogs serve the whole run; closing hides them.
    new TRegistryOperation(this);
    new TPathRegistrySetting(this);
    // This is set last, so a window whose texts failed never reaches the later steps.
    m_created = true;
}

TMain::~TMain()
{
    // The hook captures this, so it is cleared in every case, even for a window that was never
    // fully created.
    SetTextsLoadedHook(nullptr);
    if (!m_created)
        return;
    // A build still running (only when the program is torn down from outside) is stopped first.
    delete m_buildRunner;
    // The pointer is nulled so that IsBuildRunning, which the build window's callback uses, finds
    // no runner afterwards.
    m_buildRunner = nullptr;
    // The project stops reporting to the window being destroyed.
    m_project->SetView(nullptr);
    SaveRecentFiles();
}

void TMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The build window is created on the first show of a fully created window, and only then.
    if (m_shownOnce || !m_created)
        return;
    m_shownOnce = true;
    BuildWindow();
}

TBuildingFileProcessWnd* TMain::BuildWindow()
{
    // The build window is created lazily, once. Its callbacks capture this, and the runner is made
    // right after as a child of the build window.
    if (!m_buildWindow) {
        m_buildWindow = new TBuildingFileProcessWnd(this);
        m_buildWindow->isBuildRunning = [this] { return IsBuildRunning(); };
        m_buildWindow->onCancel = [this] { m_buildRunner->RequestCancel(); };
        m_buildWindow->onRunInstaller = [this] {
            StartInstaller(this, ToQt(m_buildRunner->LastInstallerPath()));
        };
        // The output folder opens in the desktop's file manager, or the message names what to install.
        m_buildWindow->onOpenFolder = [this](const QString& folder) {
            OpenOrExplain(m_buildWindow, QUrl::fromLocalFile(folder));
        };
        m_buildRunner = new TBuildRunner(m_buildWindow);
    }
    return m_buildWindow;
}

TBuildRunner& TMain::BuildRunner()
{
    // Calling BuildWindow makes sure the runner exists before it is dereferenced.
    BuildWindow();
    return *m_buildRunner;
}

bool TMain::IsBuildRunning() const
{
    return m_buildRunner && m_buildRunner->IsBuilding();
}

void TMain::ProjectViewMouseUp(const QPoint& point)
{
    QTreeWidgetItem* node = m_projectView->itemAt(point);
    if (!node)
        return;
    // The clicked node is highlighted before the checks. During a build the page does not change.
    m_projectView->setCurrentItem(node);
    if (IsBuildRunning())
        return;
    // The shown page must write back before any switch. When it refuses, the highlight returns to
    // that page's node.
    if (!WritePageToProject()) {
        // The page stays, and so does the tree's highlight: it keeps naming the page shown.
        SelectNodeOfPage(ActivePageIndex());
        return;
    }
    // The task id comes from the node's UserRole data set in AddTreeNode. A node with id 7 looks
    // up the heading under key "7" in the FunctionPanel section.
    std::string taskId = std::to_string(node->data(0, Qt::UserRole).toInt());
    m_currentPageDescLabel->setText(Text(ResourceSection::FunctionPanel, taskId));
    // Show must precede load, since LoadPageFromProject loads whichever page is active.
    ShowPage(PageIndexForTask(taskId));
    LoadPageFromProject();
}

bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on in any case, so the tree still handles the click itself.
    if (watched == m_projectView->viewport() && event->type() == QEvent::MouseButtonRelease)
        ProjectViewMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QMainWindow::eventFilter(watched, event);
}

void TMain::LoadPageFromProject()
{
    // The subtask counter shared by the pages' load and write is reset before each load.
    ResetSubTaskID(m_subTaskId);
    if (TProjectPage* page = Page(ActivePageIndex()); page && page->PageIndex() != BlankPageIndex)
        page->LoadFromProject(*m_project, m_subTaskId);
}

bool TMain::WritePageToProject()
{
    TProjectPage* page = Page(ActivePageIndex());
    // A page that refuses stays active under its heading.
    if (page && page->PageIndex() != BlankPageIndex && !page->WriteToProject(*m_project, m_subTaskId))
        return false;
    m_currentPageDescLabel->clear();
    return true;
}

void TMain::SelectNodeOfPage(int pageIndex)
{
    // Only top-level nodes are searched, and the first match wins. When no node matches, the
    // highlight stays unchanged.
    for (int row = 0; row < m_projectView->topLevelItemCount(); ++row) {
        QTreeWidgetItem* node = m_projectView->topLevelItem(row);
        if (PageIndexForTask(std::to_string(node->data(0, Qt::UserRole).toInt())) == pageIndex) {
            m_projectView->setCurrentItem(node);
            return;
        }
    }
}

void TMain::ShowPage(int index)
{
    if (TProjectPage* page = Page(index))
        m_allPage->setCurrentWidget(page);
}

int TMain::ActivePageIndex() const
{
    const auto* page = qobject_cast<const TProjectPage*>(m_allPage->currentWidget());
    // The result is -1 when the current widget is no TProjectPage; Page(-1) then gives null.
    return page ? page->PageIndex() : -1;
}

TProjectPage* TMain::Page(int index) const
{
    return index >= 0 && index < kPageCount ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void TMain::SetPage(int index, std::unique_ptr<TProjectPage> page)
{
    // For a bad index the page is dropped, and the unique_ptr destroys it.
    if (index < 0 || index >= kPageCount || !page)
        return;
    TProjectPage*& slot = m_pages[static_cast<size_t>(index)];
    // Whether the slot was active is taken before the swap. Inserting at the index pushes the old
    // page one place up; removing it brings the new one back. For example, with the old page at 5,
    // the new page is inserted at 5, the old moves to 6 and is removed.
    bool active = m_allPage->currentWidget() == slot;
    TProjectPage* old = slot;
    slot = page.release();
    slot->setObjectName(PageObjectName(index));
    m_allPage->insertWidget(index, slot);
    if (old) {
        m_allPage->removeWidget(old);
        delete old;
    }
    // Removing the current widget makes the stack show another, so the new page is made current
    // again.
    if (active)
        m_allPage->setCurrentWidget(slot);
    // The new page gets the texts of the current language.
    slot->ApplyTexts();
}

void TMain::AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind)
{
    // Without an active page the browsed files are dropped.
    if (TProjectPage* page = Page(ActivePageIndex()))
        page->AddBrowsedFiles(names, folders, listKind);
}

bool TMain::FormCloseQuery()
{
    if (!WritePageToProject()) {
        // The window can always be closed: the author may leave the page's changes behind.
        if (IsBuildRunning() || !ShowMessageByKey(Owner(), "DiscardPageChanges", {}, true))
            return false;
        // The heading is cleared here, as WritePageToProject does on success.
        m_currentPageDescLabel->clear();
    }
    ShowPage(BlankPageIndex);
    // Closing is refused during a build even when the page wrote back.
    return !IsBuildRunning() && SaveChangesIfWanted();
}

void TMain::closeEvent(QCloseEvent* event)
{
    // A window that was never fully created closes without questions.
    if (!m_created || FormCloseQuery()) {
        if (m_buildWindow)
            m_buildWindow->hide();
        event->accept();
    } else {
        event->ignore();
    }
}

void TMain::ClearTree()
{
    m_projectView->clear();
}

void TMain::AddTreeNode(const std::string& text, int imageIndex, int selectedImageIndex, int taskId)
{
    auto* node = new QTreeWidgetItem(m_projectView, QStringList(ToQt(text)));
    constexpr int kIconSize = 16;
    // The icon strip holds 16-pixel squares. Index 3 takes x from 48 to 63 and needs a strip at
    // least 64 pixels wide; an index outside the strip leaves the node without an icon.
    if (imageIndex >= 0 && (imageIndex + 1) * kIconSize <= m_treeIcons.width())
        node->setIcon(0, QIcon(m_treeIcons.copy(imageIndex * kIconSize, 0, kIconSize, kIconSize)));
    (void)selectedImageIndex; // the tree shows the same picture when a node is selected
    // A caption that the panel cuts short is read whole in its tooltip.
    node->setToolTip(0, ToQt(text));
    // ProjectViewMouseUp and SelectNodeOfPage read the task id stored here.
    node->setData(0, Qt::UserRole, taskId);
    node->setSizeHint(0, QSize(-1, 18));
}

void TMain::ExpandTree()
{
    m_projectView->expandAll();
}

void TMain::SetWindowCaption(const std::string& caption)
{
    m_caption = ToQt(caption);
    UpdateTitle();
}

void TMain::SavedStateChanged(bool saved)
{
    // The flag is kept so that a later caption change still gets its marker.
    m_unsaved = !saved;
    UpdateTitle();
}

void TMain::UpdateTitle()
{
    // Unsaved changes are marked with "*" after the project name, as editors do.
    setWindowTitle(m_unsaved ? m_caption + QLatin1Char('*') : m_caption);
}

} // namespace qb::ui
