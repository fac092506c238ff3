// The file browser: roots, depth, listing, up one level, token paths and hand-back by list kind.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/FileBrowse.h"
#include "ui/main/Main.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

// Reads the text as UTF-8.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Records one hand-back from the browser: the file names, one token folder per name, and the list
// kind. The kind stays -1 until it is set.
struct HandBack
{
    QStringList names;
    QStringList folders;
    int kind = -1;
};

// Stands in for a dialog receiver. Its hand-back has no list kind, so each call is recorded with
// kind 0.
class RecordingDialog : public TBaseForm
{
public:
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders) override
    {
        calls.push_back({names, folders, 0});
    }
    std::vector<HandBack> calls;
};

// Stands in for a project page receiver. It keeps the list kind the browser passes with each call.
class RecordingPage : public TProjectPage
{
public:
    using TProjectPage::TProjectPage;
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int kind) override
    {
        calls.push_back({names, folders, kind});
    }
    std::vector<HandBack> calls;
};

// Replaces the project's bound folders task with one subtask numbered "10001". The subtask holds a
// path description and a path value field per row, in the given order. An empty source leaves that
// token unbound.
void SetBoundFolders(CInstallProject& project, const std::vector<std::pair<std::string, std::string>>& rows)
{
    CTask task;
    task.SetID(kTaskBoundFolders);
    task.SetType(ttDataSetting);
    CSubTask folders;
    folders.SetID("10001");
    folders.SetType(stGetAllVar);
    for (const auto& [target, source] : rows) {
        folders.AddField(ftPathDesc, target);
        folders.AddField(ftPathValue, source);
    }
    task.AddSubTask(folders);
    project.ReplaceTask(task);
}

// Gives the texts of the top-level rows in view order. A non-negative `kind` keeps only rows whose
// column-0 user data equals it, which is how files and folders are told apart.
QStringList Rows(TFileBrowse& browser, int kind = -1)
{
    QStringList rows;
    QTreeWidget* view = browser.FileView();
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (kind < 0 || view->topLevelItem(i)->data(0, Qt::UserRole).toInt() == kind)
            rows << view->topLevelItem(i)->text(0);
    return rows;
}

// Gives the first row whose text matches exactly, or null when there is none.
QTreeWidgetItem* Row(TFileBrowse& browser, const QString& text)
{
    QList<QTreeWidgetItem*> found = browser.FileView()->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// The selection is cleared and the row made current before the handler is called directly. This
// way the handler sees only this row and no mouse event is needed.
void DoubleClick(TFileBrowse& browser, const QString& text)
{
    QTreeWidgetItem* row = Row(browser, text);
    QVERIFY2(row, qPrintable(text));
    browser.FileView()->clearSelection();
    browser.FileView()->setCurrentItem(row);
    browser.FileViewDblClick();
}

// Replaces the whole selection with the named rows.
void SelectRows(TFileBrowse& browser, const QStringList& texts)
{
    browser.FileView()->clearSelection();
    for (const QString& text : texts)
        Row(browser, text)->setSelected(true);
}

// Sets the root box and then calls its change handler directly, so the listing updates at once.
void OpenRoot(TFileBrowse& browser, const QString& token)
{
    browser.RootNodeList()->setCurrentText(token);
    browser.RootNodeListChange();
}

} // namespace

class FileBrowseTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    std::unique_ptr<CInstallProject> m_project;
    // Resource text for the "all folders" root. It is the first entry of the root box and the
    // label shown at depth 0.
    QString m_all;
    // Resource text that begins the current-folder label. The root or token path follows it.
    QString m_current;

private slots:
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
        m_all = Q(GetResourceText(ResourceSection::Dialog, "AllFolder"));
        m_current = Q(GetResourceText(ResourceSection::Dialog, "CurrentFolderDesc"));
    }
    // Builds a small tree: src holds two files and bin, bin holds two files and x, and proj/rel
    // holds r.txt. The project file lives in proj. The install folder is bound to src, the Windows
    // folder is unbound, the system folder uses a relative path, and the desktop folder is bound
    // to the file system root.
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        for (const char* file : {"src/a.exe", "src/b.dll", "src/bin/c.exe", "src/bin/d.txt",
                                 "src/bin/x/e.txt", "proj/rel/r.txt"})
            test::WriteFile(m_env->dir.File(file), "data");
        m_project = std::make_unique<CInstallProject>();
        m_project->NewProject();
        m_project->SetFileName(m_env->dir.File("proj/Demo.QBS"));
        // A final separator is ignored and a relative source is taken from the project's folder,
        // as the build takes them.
        SetBoundFolders(*m_project, {{"[InstallDir]", m_env->dir.File("src/")},
                                     {"[Windows Directory]", ""},
                                     {"[System Directory]", "rel"},
                                     {"[Desktop Directory]", "/"}});
    }
    void cleanup()
    {
        m_project.reset();
        m_env.reset();
    }

    // At depth 0 the root box holds the "all" entry followed by the four tokens, and the view
    // lists the tokens as rows. No real folder is current. Add hands nothing back, and Up stays at
    // depth 0.
    void startsWithTheListOfBoundFolders()
    {
        RecordingDialog dialog;
        TFileBrowse browser(&dialog, kBrowseToDialog, *m_project);
        for (const char* name :
             {"CurrentDir", "RootNodeList", "SpeedButton3", "FileView", "SpeedButton4", "SpeedButton5"})
            QVERIFY2(browser.findChild<QWidget*>(QLatin1String(name)), name);
        // One "all" entry plus four bound tokens gives five; index 3 is the third token.
        QCOMPARE(browser.RootNodeList()->count(), 5);
        QCOMPARE(browser.RootNodeList()->currentText(), m_all);
        QCOMPARE(browser.RootNodeList()->itemText(3), QStringLiteral("[System Directory]"));
        QCOMPARE(browser.Depth(), 0);
        QCOMPARE(Rows(browser),
                 (QStringList{QStringLiteral("[InstallDir]"), QStringLiteral("[Windows Directory]"),
                              QStringLiteral("[System Directory]"), QStringLiteral("[Desktop Directory]")}));
        QCOMPARE(browser.CurrentDir()->text(), m_current + m_all);
        QVERIFY(browser.CurrentFolder().isEmpty());

        // At depth 0 nothing is handed back and the target is not called.
        SelectRows(browser, {QStringLiteral("[InstallDir]")});
        browser.onAddClicked();
        QVERIFY(dialog.calls.empty());
        browser.onUpClicked();
        QCOMPARE(browser.Depth(), 0);
    }

    // Double-clicking walks down and Up walks back. Each level adds a backslash-joined part to the
    // token path, and the real folder keeps the bound source's final separator. Going up from
    // depth 1 returns to the "all" root.
    void walksDownAndUpWithTokenPaths()
    {
        RecordingDialog dialog;
        TFileBrowse browser(&dialog, kBrowseToDialog, *m_project);
        DoubleClick(browser, QStringLiteral("[InstallDir]"));
        QCOMPARE(browser.RootNodeList()->currentText(), QStringLiteral("[InstallDir]"));
        QCOMPARE(browser.Depth(), 1);
        QCOMPARE(browser.CurrentFolder(), Q(m_env->dir.File("src/")));
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[InstallDir]"));
        QCOMPARE(browser.CurrentDir()->text(), m_current + QStringLiteral("[InstallDir]"));
        // Folders first, then files.
        QCOMPARE(Rows(browser), QStringList{QStringLiteral("bin")} + Rows(browser, kBrowseFileRow));
        QCOMPARE(Rows(browser, kBrowseFileRow).size(), 2);

        DoubleClick(browser, QStringLiteral("bin"));
        DoubleClick(browser, QStringLiteral("x"));
        QCOMPARE(browser.Depth(), 3);
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[InstallDir]\\bin\\x"));
        QCOMPARE(Rows(browser), QStringList{QStringLiteral("e.txt")});

        browser.onUpClicked();
        QCOMPARE(browser.Depth(), 2);
        QCOMPARE(browser.CurrentFolder(), Q(m_env->dir.File("src/bin/")));
        QCOMPARE(browser.CurrentDir()->text(), m_current + QStringLiteral("[InstallDir]\\bin"));
        QCOMPARE(Rows(browser, kBrowseFolderRow), QStringList{QStringLiteral("x")});
        browser.onUpClicked();
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[InstallDir]"));
        browser.onUpClicked();
        QCOMPARE(browser.Depth(), 0);
        QCOMPARE(browser.RootNodeList()->currentText(), m_all);
        QCOMPARE(Rows(browser).size(), 4);
    }

    // An unbound token opens at depth 1 with no rows. A relative source lists proj/rel, and a root
    // source lists folders of the file system root. This expects a "tmp" folder to exist there.
    void unboundRelativeAndRootSources()
    {
        RecordingDialog dialog;
        TFileBrowse browser(&dialog, kBrowseToDialog, *m_project);
        OpenRoot(browser, QStringLiteral("[Windows Directory]"));
        QCOMPARE(browser.Depth(), 1);
        QVERIFY(Rows(browser).isEmpty());
        QCOMPARE(browser.CurrentDir()->text(), m_current + QStringLiteral("[Windows Directory]"));

        OpenRoot(browser, QStringLiteral("[System Directory]"));
        QCOMPARE(Rows(browser), QStringList{QStringLiteral("r.txt")});
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[System Directory]"));

        // The file system's root plays the part of a drive root: its subfolders follow the token.
        OpenRoot(browser, QStringLiteral("[Desktop Directory]"));
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[Desktop Directory]"));
        DoubleClick(browser, QStringLiteral("tmp"));
        QCOMPARE(browser.CurrentTokenPath(), QStringLiteral("[Desktop Directory]\\tmp"));
    }

    // Only file rows are handed back, in list order rather than selection order. Here the folder x
    // is dropped, and c.exe comes before d.txt. Each name gets the current token path, and the
    // browser keeps the names as its chosen names.
    void handsBackSelectedFilesOnly()
    {
        RecordingDialog dialog;
        TFileBrowse browser(&dialog, kBrowseToDialog, *m_project);
        browser.show();
        OpenRoot(browser, QStringLiteral("[InstallDir]"));
        DoubleClick(browser, QStringLiteral("bin"));
        SelectRows(browser, {QStringLiteral("d.txt"), QStringLiteral("x"), QStringLiteral("c.exe")});
        browser.onAddClicked();
        QCOMPARE(dialog.calls.size(), size_t(1));
        const QStringList files = Rows(browser, kBrowseFileRow); // list order
        QCOMPARE(dialog.calls[0].names, files);
        QCOMPARE(dialog.calls[0].folders,
                 (QStringList{QStringLiteral("[InstallDir]\\bin"), QStringLiteral("[InstallDir]\\bin")}));
        QCOMPARE(browser.ChosenNames(), files);

        // An empty selection still calls the target; a double-click on a file adds it at once.
        browser.FileView()->clearSelection();
        browser.onAddClicked();
        QCOMPARE(dialog.calls.size(), size_t(2));
        // With no rows selected, the call still happens, with two empty lists.
        QVERIFY(dialog.calls[1].names.isEmpty() && dialog.calls[1].folders.isEmpty());
        DoubleClick(browser, QStringLiteral("c.exe"));
        QCOMPARE(dialog.calls.size(), size_t(3));
        QCOMPARE(dialog.calls[2].names, QStringList{QStringLiteral("c.exe")});

        // Ctrl+A selects every row.
        QTest::keyClick(browser.FileView(), Qt::Key_A, Qt::ControlModifier);
        // Bin shows three rows, the folder x and two files, so Ctrl+A selects all three.
        QCOMPARE(browser.FileView()->selectedItems().size(), 3);
    }

    // A page receiver gets the list kind given to the browser, here the fonts kind. A file at the
    // top of the install folder is handed back with the bare token as its folder.
    void theListKindChoosesTheReceiver()
    {
        RecordingPage page(kFontsPage);
        TFileBrowse browser(&page, kBrowseFonts, *m_project);
        OpenRoot(browser, QStringLiteral("[InstallDir]"));
        SelectRows(browser, {QStringLiteral("a.exe")});
        browser.onAddClicked();
        QCOMPARE(page.calls.size(), size_t(1));
        QCOMPARE(page.calls[0].kind, int(kBrowseFonts));
        QCOMPARE(page.calls[0].names, QStringList{QStringLiteral("a.exe")});
        QCOMPARE(page.calls[0].folders, QStringList{QStringLiteral("[InstallDir]")});
    }

    // A browser opened from the main window lists the window's own project. It hands files to the
    // window's active page with the browser's list kind. Add keeps the browser open and Finished
    // hides it.
    void theMainWindowPassesFilesToItsActivePage()
    {
        test::UseProgramFolder();
        TMain window;
        QVERIFY(window.IsCreated());
        SetBoundFolders(window.Project(), {{"[InstallDir]", m_env->dir.File("src")}});
        auto page = std::make_unique<RecordingPage>(kFileFilterPage);
        RecordingPage* filter = page.get();
        // The window's file filter page is replaced by the recording page. The page is then shown
        // so that it becomes the active receiver.
        window.SetPage(kFileFilterPage, std::move(page));
        window.ShowPage(kFileFilterPage);

        TFileBrowse* browser = ShowFileBrowser(QStringLiteral("Pick"), &window, kBrowseFileFilter);
        QVERIFY(browser);
        QVERIFY(browser->isVisible());
        QCOMPARE(browser->windowTitle(), QStringLiteral("Pick"));
        // The window's project has one bound folder, so the box holds the "all" entry and one
        // token.
        QCOMPARE(browser->RootNodeList()->count(), 2); // the window's project
        OpenRoot(*browser, QStringLiteral("[InstallDir]"));
        SelectRows(*browser, {QStringLiteral("b.dll")});
        browser->onAddClicked();
        QVERIFY(browser->isVisible()); // the browser stays open for more
        QCOMPARE(filter->calls.size(), size_t(1));
        QCOMPARE(filter->calls[0].kind, int(kBrowseFileFilter));
        QCOMPARE(filter->calls[0].names, QStringList{QStringLiteral("b.dll")});
        browser->onFinishedClicked();
        QVERIFY(!browser->isVisible());
    }
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(FileBrowseTest)
#include "FileBrowseTest.moc"
