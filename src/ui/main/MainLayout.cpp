// The main window's controls: panels, toolbar strip, tree, page stack and menus.
#include "ui/main/Main.h"
#include "ui/main/TryInstallerCommand.h"

#include "common/ProgramDir.h"
#include "ui/dialogs/SCPanel.h"
#include "ui/main/RecentFiles.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb::ui {
namespace {

// The window's fixed width is the tree panel, the one-pixel column spacing and the page panel: 157
// + 1 + 572 = 730 pixels.
constexpr int kTreePanelWidth = 157;
constexpr int kPagePanelWidth = 572;
// The toolbar strip's fixed height; the row below it takes the rest of the client height, 580 - 33
// = 547 pixels.
constexpr int kToolbarHeight = 33;
// The window is 609 pixels high with its frame; this is the part below the title bar.
constexpr int kClientHeight = 580;
// Side of one square glyph in pixels; glyph n of a strip starts at x = n * 16.
constexpr int kGlyphSize = 16;
const QColor kTreeColour(0xEE, 0xF0, 0xFD);
const QColor kNavy(0, 0, 128);

// A toolbar button does not call a handler itself: it triggers the menu item named here, so the
// button, the menu and the shortcut share one path.
struct ToolbarButton
{
    const char* name;
    const char* menuItem; // the menu item whose handler the button runs
    int glyph;            // index in the toolbar glyph strip
};
// Glyphs 2 and 3 get extra spacing after them in CreateToolbar, which splits the buttons into a
// file group, a build group and help.
constexpr ToolbarButton kToolbarButtons[] = {
    {"tsNewProject", "muNewProject", 0},   {"tsOpenProject", "muOpenProject", 1},
    {"tsProjectSave", "muSaveProject", 2}, {"tsBuildProject", "muCompileProject", 3},
    {"tsHelp", "muSoftwareReadme", 4},
};

// Applied at the end of CreateMenus, once every named action exists.
struct MenuShortcut
{
    const char* control;
    QKeyCombination keys;
};
// Each name must equal an object name set in CreateMenus; a name with no action is skipped without
// notice.
constexpr MenuShortcut kMenuShortcuts[] = {
    {"muNewProject", QKeyCombination(Qt::CTRL, Qt::Key_N)},
    {"muOpenProject", QKeyCombination(Qt::CTRL, Qt::Key_O)},
    {"muSaveProject", QKeyCombination(Qt::CTRL, Qt::Key_S)},
    {"muSaveAs", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_S)},
    {"muCompileProject", QKeyCombination(Qt::Key_F7)},
    {"muRunSrcInstall", QKeyCombination(Qt::Key_F5)},
    {"muExit", QKeyCombination(Qt::CTRL, Qt::Key_Q)},
    {"muSoftwareReadme", QKeyCombination(Qt::Key_F1)},
};

// A null strip, or an index whose square would pass the strip's right edge, gives a null pixmap
// and so an empty icon. Example: with a 64-pixel strip, index 3 needs (3 + 1) * 16 = 64 and copies
// x 48 to 63; index 4 needs 80 and gives nothing.
QPixmap Glyph(const QPixmap& strip, int index)
{
    if (strip.isNull() || (index + 1) * kGlyphSize > strip.width())
        return {};
    return strip.copy(index * kGlyphSize, 0, kGlyphSize, kGlyphSize);
}

TSCPanel* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new TSCPanel(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

} // namespace

// Builds a column of the toolbar panel over a row holding the tree panel and the page panel;
// LoadPictures and ApplyBackground use the panel and stack pointers set here, so they need this to
// have run.
void TMain::CreateControls()
{
    // No maximize button; with the fixed size set at the end, the window cannot be resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Set on the main window, so child widgets draw navy text unless they set their own palette,
    // as the tree does below.
    QPalette palette = this->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, kNavy);
    setPalette(palette);
    m_treeIcons.load(QStringLiteral(":/artwork/TreeIcons.png"));

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    m_scPanel2 = MakePanel(central, "SCPanel2");
    m_scPanel2->setFixedHeight(kToolbarHeight);
    CreateToolbar(m_scPanel2);
    rows->addWidget(m_scPanel2);

    m_scPanel3 = MakePanel(central, "SCPanel3");
    auto* columns = new QHBoxLayout(m_scPanel3);
    columns->setContentsMargins(0, 0, 0, 0);
    // This one-pixel gap is the + 1 in the fixed width.
    columns->setSpacing(1);
    // Stretch 1 gives this row all the height the fixed toolbar leaves.
    rows->addWidget(m_scPanel3, 1);

    m_scPanel4 = MakePanel(m_scPanel3, "SCPanel4");
    m_scPanel4->setFixedWidth(kTreePanelWidth);
    auto* treeBox = new QVBoxLayout(m_scPanel4);
    // Thin margins leave the node captions as much of the panel's fixed width as they can have.
    treeBox->setContentsMargins(2, 6, 0, 6);
    m_projectView = new QTreeWidget(m_scPanel4);
    m_projectView->setObjectName(QStringLiteral("ProjectView"));
    m_projectView->setHeaderHidden(true);
    m_projectView->setRootIsDecorated(false);
    m_projectView->setIndentation(19);
    m_projectView->setFrameShape(QFrame::NoFrame);
    m_projectView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_projectView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_projectView->viewport()->setCursor(Qt::PointingHandCursor);
    m_projectView->setIconSize(QSize(16, 16));
    QPalette treePalette = m_projectView->palette();
    treePalette.setColor(QPalette::Base, kTreeColour);
    treePalette.setColor(QPalette::Text, kNavy);
    m_projectView->setPalette(treePalette);
    // TMain's eventFilter sees the tree viewport's events before the viewport does.
    m_projectView->viewport()->installEventFilter(this);
    treeBox->addWidget(m_projectView);
    columns->addWidget(m_scPanel4);

    m_scPanel1 = MakePanel(m_scPanel3, "SCPanel1");
    m_scPanel1->setFixedWidth(kPagePanelWidth);
    auto* pageBox = new QVBoxLayout(m_scPanel1);
    pageBox->setContentsMargins(4, 6, 6, 6);
    m_allPage = new QStackedWidget(m_scPanel1);
    m_allPage->setObjectName(QStringLiteral("AllPage"));
    m_allPage->setAutoFillBackground(true);
    // Pages are added in index order, so page i sits at index i of the stack and in m_pages. The
    // stack takes ownership on release, while m_pages keeps plain pointers to the same widgets.
    for (int i = 0; i < kPageCount; ++i) {
        std::unique_ptr<TProjectPage> page = CreateProjectPage(i);
        page->setObjectName(PageObjectName(i));
        m_pages[static_cast<size_t>(i)] = page.get();
        m_allPage->addWidget(page.release());
    }
    pageBox->addWidget(m_allPage);
    columns->addWidget(m_scPanel1);

    setCentralWidget(central);
    CreateMenus();
    // 730 by 580 pixels.
    setFixedSize(kTreePanelWidth + 1 + kPagePanelWidth, kClientHeight);
}

void TMain::CreateToolbar(QWidget* strip)
{
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(6, 5, 6, 6);
    line->setSpacing(2);
    // A missing resource gives a null strip, and every button then has an empty icon.
    QPixmap glyphs(QStringLiteral(":/artwork/ToolbarGlyphs.png"));
    for (const ToolbarButton& b : kToolbarButtons) {
        auto* button = new QToolButton(strip);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoRaise(true);
        button->setFixedSize(22, 22);
        button->setIcon(QIcon(Glyph(glyphs, b.glyph)));
        button->setIconSize(QSize(kGlyphSize, kGlyphSize));
        const QString menuItem = QLatin1String(b.menuItem);
        // The action is looked up at each click rather than here, so the buttons work although
        // CreateMenus runs after CreateToolbar; if no action has the name, the click does nothing.
        connect(button, &QToolButton::clicked, this, [this, menuItem] {
            if (QAction* item = Action(menuItem.toLatin1().constData()))
                item->trigger();
        });
        line->addWidget(button);
        if (b.glyph == 2 || b.glyph == 3)
            line->addSpacing(6);
    }
    line->addSpacing(16);
    m_currentPageDescLabel = new QLabel(strip);
    m_currentPageDescLabel->setObjectName(QStringLiteral("CurrentPageDescLabel"));
    // Stretch 1 lets the page description take all of the strip's remaining width.
    line->addWidget(m_currentPageDescLabel, 1);
}

// Each call puts a separator before its item unless the menu is still empty. The item's text stays
// empty until ApplyMainWindowTexts finds it by its object name.
QAction* TMain::AddMenuItem(QMenu* menu, const char* name, void (TMain::*handler)())
{
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    QAction* item = menu->addAction(QString());
    item->setObjectName(QLatin1String(name));
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

void TMain::CreateMenus()
{
    QPixmap glyphs(QStringLiteral(":/artwork/ToolbarGlyphs.png"));
    // Menu titles stay empty here; ApplyMainWindowTexts sets them by object name.
    m_muProject = menuBar()->addMenu(QString());
    m_muProject->setObjectName(QStringLiteral("muProject"));
    AddMenuItem(m_muProject, "muNewProject", &TMain::muNewProjectClick)->setIcon(Glyph(glyphs, 0));
    AddMenuItem(m_muProject, "muOpenProject", &TMain::muOpenProjectClick)->setIcon(Glyph(glyphs, 1));
    m_muProject->addSeparator();
    m_muReOpen = m_muProject->addMenu(QString());
    m_muReOpen->setObjectName(QStringLiteral("muReOpen"));
    // The submenu's action carries the same name, so Action("muReOpen") finds it and kMenuTexts
    // can give it its text.
    m_muReOpen->menuAction()->setObjectName(QStringLiteral("muReOpen"));
    // A click on a recent entry calls RecentFileClick with that entry's path.
    m_recentFiles = new TRecentFiles(m_muReOpen, [this](const QString& path) { RecentFileClick(path); });
    AddMenuItem(m_muProject, "muSaveProject", &TMain::muSaveProjectClick)->setIcon(Glyph(glyphs, 2));
    AddMenuItem(m_muProject, "muSaveAs", &TMain::muSaveAsClick);
    AddMenuItem(m_muProject, "muCompileProject", &TMain::muCompileProjectClick)->setIcon(Glyph(glyphs, 3));
    AddMenuItem(m_muProject, "muRunSrcInstall", &TMain::muRunSrcInstallClick);
    m_muProject->addSeparator();
    // Added directly rather than through AddMenuItem, so only the separator just above comes
    // before it, and it runs a free function instead of a member handler.
    QAction* testInstaller = m_muProject->addAction(QString());
    testInstaller->setObjectName(QStringLiteral("muTestInstaller"));
    connect(testInstaller, &QAction::triggered, this, [this] { TestLastInstaller(*this); });
    AddMenuItem(m_muProject, "muBuildSettings", &TMain::muBuildSettingsClick);
    AddMenuItem(m_muProject, "muExit", &TMain::muExitClick);

    m_muDialog = menuBar()->addMenu(QString());
    m_muDialog->setObjectName(QStringLiteral("muDialog"));
    for (const char* name :
         {"muWelcomeDialog", "muReadmeDialog", "muLicenseDialog", "muProgramFolderDialog",
          "muInstallFolderDialog", "muInstallFinishedDialog1", "muInstallFinishedDialog12"}) {
        if (!m_muDialog->actions().isEmpty())
            m_muDialog->addSeparator();
        QAction* item = m_muDialog->addAction(QString());
        item->setObjectName(QLatin1String(name));
        const QString itemName = QLatin1String(name);
        // Each item passes its own object name, and OpenSettingsDialog uses that name to pick the
        // dialog.
        connect(item, &QAction::triggered, this, [this, itemName] { OpenSettingsDialog(itemName); });
    }

    m_muHelp = menuBar()->addMenu(QString());
    m_muHelp->setObjectName(QStringLiteral("muHelp"));
    AddMenuItem(m_muHelp, "muSoftwareReadme", &TMain::muSoftwareReadmeClick)->setIcon(Glyph(glyphs, 4));
    AddMenuItem(m_muHelp, "muAbout", &TMain::muAboutClick);
    AddMenuItem(m_muHelp, "muGotoHomePage", &TMain::muGotoHomePageClick);

    // The keys authors know from other installer builders; the menus show them beside the items.
    for (const MenuShortcut& item : kMenuShortcuts)
        if (QAction* action = Action(item.control))
            action->setShortcut(QKeySequence(item.keys));
}

// findChild searches all descendants and returns the first QAction with the name, or null; a QMenu
// of the same name is not matched.
QAction* TMain::Action(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

// A null picture leaves both palettes unchanged. The page stack fills its own background, so it
// needs the brush as well as the window.
void TMain::ApplyBackground(const QPixmap& picture)
{
    if (picture.isNull())
        return;
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_allPage)}) {
        QPalette palette = widget->palette();
        // The brush keeps a colour too: styles derive their frame shades from it.
        palette.setBrush(QPalette::Window, QBrush(QColor(248, 250, 255), picture));
        widget->setPalette(palette);
    }
}

// The file names are appended straight to the program folder's text, with no separator in between.
void TMain::LoadPictures()
{
    const QString folder = ToQt(GetProgramDir());
    for (TSCPanel* panel : {m_scPanel1, m_scPanel3, m_scPanel4})
        panel->LoadPicture(folder + QStringLiteral("Border.bmp"));
    m_scPanel2->LoadPicture(folder + QStringLiteral("Toolbar.bmp"));
    // Repaints, so the panels show the pictures they have just loaded.
    update();
}

} // namespace qb::ui
