// The file-list pages, the component registration page and the uninstall page, alone and in the
// main window.
#include "UiTestSupport.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/dialogs/FileBrowse.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/ReportList.h"
#include "ui/main/FileListPage.h"
#include "ui/main/Main.h"
#include "ui/main/RegisterComponentsPage.h"
#include "ui/main/UninstallPage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qb;
using namespace qb::ui;

namespace {

// Yes() and No() give the flag-column texts through BoolText, so the comparisons below follow
// whatever BoolText returns for true and false rather than a fixed spelling.
QString Yes()
{
    return QString::fromStdString(BoolText(true));
}
QString No()
{
    return QString::fromStdString(BoolText(false));
}

// The File values of a task's GetValue subtasks, and how many such subtasks it has.
std::vector<std::string> Files(const CInstallProject& project, const char* taskId, int* subTasks = nullptr)
{
    // GetFieldValues collects the File fields of every GetValue subtask of the task, in stored
    // order.
    std::vector<std::string> values;
    project.GetFieldValues(taskId, stGetValue, ftFile, values);
    // The count is taken only when the caller asks for it. It counts GetValue subtasks even when
    // they hold no fields, which the value list cannot show: a cleared list gives no values but a
    // count of 1.
    if (subTasks) {
        *subTasks = 0;
        const CTask* task = project.FindTask(taskId);
        for (size_t i = 0; i < task->GetSubTaskCount(); ++i)
            *subTasks += task->GetSubTask(i)->GetType() == stGetValue ? 1 : 0;
    }
    return values;
}

// Replaces everything in the task with a single GetValue subtask that holds the given files as
// File fields, the shape the list pages read and write.
void SetFiles(CInstallProject& project, const char* taskId, const std::vector<std::string>& files)
{
    // The task is copied, rebuilt and handed back through ReplaceTask, so the project sees the new
    // content in one step.
    CTask task = *project.FindTask(taskId);
    // Clear drops every existing subtask, so the rebuilt task holds exactly one list.
    task.Clear();
    CSubTask list;
    // 10001 is the ID the pages give their first subtask when they write with a counter of 10000
    // (checked after the first write below), so loaded and written tasks look alike.
    list.SetID("10001");
    list.SetType(stGetValue);
    for (const std::string& file : files)
        list.AddField(ftFile, file);
    task.AddSubTask(list);
    project.ReplaceTask(task);
}

} // namespace

// Each test function, and each data row, gets a fresh UiTestEnvironment through init and cleanup.
// Messages the pages show are collected in m_env->messages.shown, so the counts checked below
// start from zero every time.
class FileListPagesTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    // Runs once before any test. Every GetResourceText comparison in the file depends on the text
    // resources loaded here.
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // One row per plain file-list page: the page index, its task, the list widget's object name,
    // the add button, the resource key of the browser caption and the list kind the add button
    // passes on. The same test body runs for each row.
    void everyListPage_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("addButton");
        QTest::addColumn<QString>("browserKey");
        QTest::addColumn<int>("listKind");
        QTest::newRow("fonts") << 7 << kTaskFonts << "FontFileList"
                               << "SpeedButton24"
                               << "FontFileSelect" << 3;
        QTest::newRow("filter") << 8 << kTaskFileFilter << "FilterFileList"
                                << "SpeedButton27"
                                << "FileSelect" << 4;
        QTest::newRow("kept") << 9 << kTaskKeptFiles << "ExistNoWriteList"
                              << "SpeedButton30"
                              << "FileSelect" << 5;
        QTest::newRow("no compress") << 10 << kTaskNoCompress << "NoCompressList"
                                     << "SpeedButton33"
                                     << "FileSelect" << 6;
        QTest::newRow("clean-up") << 11 << kTaskCleanUp << "ClearTempFileList"
                                  << "SpeedButton36"
                                  << "FileSelect" << 7;
        QTest::newRow("run after") << 13 << kTaskRunAfterInstall << "InstallFinishedRunAppList"
                                   << "SpeedButton41"
                                   << "FileSelect" << 8;
    }
    void everyListPage()
    {
        QFETCH(int, pageIndex);
        QFETCH(QString, taskId);
        QFETCH(QString, listName);
        QFETCH(QString, addButton);
        QFETCH(QString, browserKey);
        QFETCH(int, listKind);
        const std::string id = taskId.toStdString();
        CInstallProject project;
        project.NewProject();
        // The page is built from the configuration that ConfigOf returns for the index, so this
        // checks that the configuration holds the right index and list name.
        TFileListPage page(*TFileListPage::ConfigOf(pageIndex));
        QCOMPARE(page.PageIndex(), pageIndex);
        QCOMPARE(page.List()->objectName(), listName);
        // The counter is passed by reference to load and write. It is reset to 10000 before the
        // write so the first stored subtask gets ID 10001.
        int counter = 10000;
        page.LoadFromProject(project, counter);

        QString caption;
        int kind = -1;
        // The hook takes the place of opening the file browser and records the caption and list
        // kind that the add button asks for.
        SetFileBrowserHook([&](const QString& c, QWidget*, int k) {
            caption = c;
            kind = k;
        });
        page.findChild<QToolButton*>(addButton)->click();
        QCOMPARE(kind, listKind);
        QCOMPARE(caption,
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, browserKey.toStdString())));

        // The same file twice gives two rows; another list's files are not taken.
        page.AddBrowsedFiles({QStringLiteral("a.ttf")}, {QStringLiteral("[InstallDir]\\bin")}, listKind);
        // Traced: the first call adds one a.ttf row. This call adds a second a.ttf row, because
        // duplicates are kept, and refuses "b<c.ttf" with one message. The next call uses another
        // kind and adds nothing, which leaves 2 rows.
        page.AddBrowsedFiles({QStringLiteral("a.ttf"), QStringLiteral("b<c.ttf")},
                             {QStringLiteral("[InstallDir]\\bin"), QStringLiteral("[InstallDir]")}, listKind);
        // The kind is 7 for every row except the one whose own kind is 7, where it is 8, so it
        // never matches the page's kind.
        page.AddBrowsedFiles({QStringLiteral("x.ttf")}, {QStringLiteral("[InstallDir]")},
                             listKind == 8 ? 7 : 8);
        QCOMPARE(page.List()->RowCount(), 2);
        // The folder and the file name are joined with a backslash.
        QCOMPARE(page.List()->Cell(1, 0), QStringLiteral("[InstallDir]\\bin\\a.ttf"));
        QCOMPARE(m_env->messages.shown.size(), size_t(1)); // the name the project cannot hold
        // The project is marked saved first, so the check below shows that writing marks it as
        // changed.
        project.SetSaved(true);
        counter = 10000;
        QVERIFY(page.WriteToProject(project, counter));
        QVERIFY(!project.IsSaved());
        QCOMPARE(Files(project, id.c_str()),
                 (std::vector<std::string>{"[InstallDir]\\bin\\a.ttf", "[InstallDir]\\bin\\a.ttf"}));
        QCOMPARE(project.FindTask(id.c_str())->GetSubTask(0)->GetID(), std::string("10001"));

        // Loaded back; then cleared, which stores an empty GetValue subtask.
        SetFiles(project, id.c_str(), {"[Windows Directory]\\x.dat", "[InstallDir]\\y.dat"});
        // Loading replaces the rows added above with the project's two files.
        page.LoadFromProject(project, counter);
        QCOMPARE(page.List()->RowCount(), 2);
        QCOMPARE(page.List()->Cell(0, 0), QStringLiteral("[Windows Directory]\\x.dat"));
        // Only the selected row is removed, so y.dat moves up to row 0.
        page.List()->SelectRow(0);
        page.DeleteSelectClick();
        QCOMPARE(page.List()->Cell(0, 0), QStringLiteral("[InstallDir]\\y.dat"));
        // After DeleteAllClick the write still stores one GetValue subtask, which is empty, rather
        // than removing the task's list.
        page.DeleteAllClick();
        int subTasks = 0;
        QVERIFY(page.WriteToProject(project, counter));
        QVERIFY(Files(project, id.c_str(), &subTasks).empty());
        QCOMPARE(subTasks, 1);

        // A project without the task leaves the list as it is.
        page.AddBrowsedFiles({QStringLiteral("kept.ttf")}, {QStringLiteral("[InstallDir]")}, listKind);
        // ClearTasks leaves a project without the page's task. Loading from it keeps the one row
        // added just before.
        CInstallProject empty;
        empty.NewProject();
        empty.ClearTasks();
        page.LoadFromProject(empty, counter);
        QCOMPARE(page.List()->RowCount(), 1);
    }

    // The register-components list shows each file with an unregister flag. In the project, the
    // flag is stored as a "/1" or "/0" suffix on the file value.
    void componentRegistrationKeepsTheUnregisterFlag()
    {
        CInstallProject project;
        project.NewProject();
        TRegisterComponentsPage page;
        QCOMPARE(page.List()->objectName(), QStringLiteral("AppComFileList"));
        QCOMPARE(page.List()->columnCount(), 2);
        // The flag column has room for its title; the two columns keep their joint width.
        const QString flagTitle = page.List()->headerItem()->text(1);
        QVERIFY(page.List()->columnWidth(1) >
                page.List()->header()->fontMetrics().horizontalAdvance(flagTitle));
        // Whatever width the flag column takes, the two columns together keep the sum checked
        // here.
        QCOMPARE(page.List()->columnWidth(0) + page.List()->columnWidth(1), 445 + 70);
        QCOMPARE(page.List()->headerItem()->toolTip(1), flagTitle);
        int kind = -1;
        // This page's add button asks the browser for list kind 2.
        SetFileBrowserHook([&](const QString&, QWidget*, int k) { kind = k; });
        page.findChild<QToolButton*>(QStringLiteral("SpeedButton17"))->click();
        QCOMPARE(kind, 2);

        // Traced on load: a value without a suffix shows No, "/1" shows Yes, "/0" shows No, and an
        // unreadable "/x" shows No. In every case the suffix is removed from the shown path.
        SetFiles(project, kTaskRegisterComponents,
                 {"[System Directory]\\old.ocx", "[InstallDir]\\a.dll/1", "[InstallDir]\\b.dll/0",
                  "[InstallDir]\\c.dll/x"});
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QCOMPARE(page.List()->Row(0), QStringList({QStringLiteral("[System Directory]\\old.ocx"), No()}));
        QCOMPARE(page.List()->Row(1), QStringList({QStringLiteral("[InstallDir]\\a.dll"), Yes()}));
        QCOMPARE(page.List()->Row(3), QStringList({QStringLiteral("[InstallDir]\\c.dll"), No()}));
        // A browsed component starts with Yes in its flag column.
        page.AddBrowsedFiles({QStringLiteral("app.dll")}, {QStringLiteral("[InstallDir]\\bin")}, 2);
        QCOMPARE(page.List()->Row(4), QStringList({QStringLiteral("[InstallDir]\\bin\\app.dll"), Yes()}));

        // The unregister buttons act on the selected rows only.
        page.onManualUnregisterClicked();
        QCOMPARE(page.List()->Cell(1, 1), Yes());
        page.List()->SelectRow(1);
        // The second argument adds row 4 to the selection, so the manual button sets both rows 1
        // and 4 to No.
        page.List()->SelectRow(4, true);
        page.onManualUnregisterClicked();
        QCOMPARE(page.List()->Cell(1, 1), No());
        QCOMPARE(page.List()->Cell(4, 1), No());
        page.List()->SelectRow(0);
        // Only row 0 is selected, so it turns Yes and row 2 keeps No.
        page.onAutoUnregisterClicked();
        QCOMPARE(page.List()->Cell(0, 1), Yes());
        QCOMPARE(page.List()->Cell(2, 1), No());

        // Traced on write: the rows hold Yes, No, No, No, No and are stored as /1, /0, /0, /0, /0.
        // So Yes is written as 1 and No as 0, and old.ocx gains a suffix it did not have.
        QVERIFY(page.WriteToProject(project, counter));
        QCOMPARE(Files(project, kTaskRegisterComponents),
                 (std::vector<std::string>{"[System Directory]\\old.ocx/1", "[InstallDir]\\a.dll/0",
                                           "[InstallDir]\\b.dll/0", "[InstallDir]\\c.dll/0",
                                           "[InstallDir]\\bin\\app.dll/0"}));
    }

    // A browsed file on a new project is stored with "/1", because browsed rows start as Yes.
    void aNewComponentIsStoredWithSlashOne()
    {
        CInstallProject project;
        project.NewProject();
        TRegisterComponentsPage page;
        int counter = 10000;
        page.LoadFromProject(project, counter);
        page.AddBrowsedFiles({QStringLiteral("app.dll")}, {QStringLiteral("[InstallDir]\\bin")}, 2);
        QVERIFY(page.WriteToProject(project, counter));
        QCOMPARE(Files(project, kTaskRegisterComponents),
                 (std::vector<std::string>{"[InstallDir]\\bin\\app.dll/1"}));
    }

    // The uninstall page keeps two check boxes and an extension program path, stored as three
    // fields of the uninstall task's first subtask.
    void theUninstallPage()
    {
        CInstallProject project;
        project.NewProject();
        TUninstallPage page;
        int counter = 10000;
        // The widgets are changed before loading, to show that LoadFromProject sets all three: the
        // default project checks the first box, clears the second and empties the edit.
        page.CreateUnInstall1()->setChecked(false);
        page.UnInstallEx()->setText(QStringLiteral("left over"));
        page.LoadFromProject(project, counter);
        QVERIFY(page.CreateUnInstall1()->isChecked());
        QVERIFY(!page.CreateUnInstall2()->isChecked());
        QVERIFY(page.UnInstallEx()->text().isEmpty());

        // A label toggles its box; a chosen program fills the edit.
        QTest::mouseClick(page.findChild<QLabel*>(QStringLiteral("Label17")), Qt::LeftButton);
        QVERIFY(page.CreateUnInstall2()->isChecked());
        // The scripted chooser answers file dialogs from its answers list in order and records
        // each request's title and filter.
        test::ScriptedFileChooser chooser;
        chooser.answers = {{QStringLiteral("C:/tools/cleanup.exe")}};
        page.onExtensionProgramClicked();
        QCOMPARE(page.UnInstallEx()->text(), QStringLiteral("C:/tools/cleanup.exe"));
        // The filter ends in a "description|pattern" part for executables.
        QVERIFY(chooser.requests[0].filter.endsWith(QStringLiteral("|*.exe")));
        QCOMPARE(chooser.requests[0].title,
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "UnInstallExAppSelect")));
        // Traced: both boxes are now checked, so the first two fields are "1", and the third holds
        // the chosen path.
        QVERIFY(page.WriteToProject(project, counter));
        const CSubTask* stored = project.FindTask(kTaskUninstall)->GetSubTask(0);
        QCOMPARE(stored->GetFieldCount(), size_t(3));
        QCOMPARE(stored->GetField(0)->GetType(), std::uint8_t(ftCreateUnInstall1));
        QCOMPARE(stored->GetField(0)->GetValue(), std::string("1"));
        QCOMPARE(stored->GetField(1)->GetValue(), std::string("1"));
        QCOMPARE(stored->GetField(2)->GetValue(), std::string("C:/tools/cleanup.exe"));

        // Flags read as set for any number but zero.
        CTask task = *project.FindTask(kTaskUninstall);
        // "0" unchecks the first box and "2" checks the second, so any nonzero number reads as
        // set.
        task.GetSubTask(0)->GetField(0)->SetValue("0");
        task.GetSubTask(0)->GetField(1)->SetValue("2");
        project.ReplaceTask(task);
        page.LoadFromProject(project, counter);
        QVERIFY(!page.CreateUnInstall1()->isChecked());
        QVERIFY(page.CreateUnInstall2()->isChecked());
    }

    // Inside the main window, a bar in the extension path stops the window from leaving the
    // uninstall page: it stays active, one InputError message is shown, focus goes to the edit and
    // nothing is written to the project.
    void aBarInTheExtensionKeepsTheUninstallPage()
    {
        test::MemorySettingsStore settings;
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* tree = window.ProjectView();
        // Clicking the centre of a top-level item's rectangle selects it as a user would, and this
        // switches the active page.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(13)).center());
        QCOMPARE(window.ActivePageIndex(), int(kUninstallPage));
        auto* page = qobject_cast<TUninstallPage*>(window.Page(kUninstallPage));
        page->UnInstallEx()->setText(QStringLiteral("a|b.exe"));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(0)).center());
        QCOMPARE(window.ActivePageIndex(), int(kUninstallPage));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text, GetResourceText(ResourceSection::Dialog, "InputError"));
        QCOMPARE(window.focusWidget(), page->UnInstallEx());
        QVERIFY(window.Project().IsSaved());
    }

    void theWindowHandsBrowsedFilesToTheActivePage()
    {
        test::MemorySettingsStore settings;
        TMain window;
        QVERIFY(qobject_cast<TRegisterComponentsPage*>(window.Page(kRegisterComponentsPage)));
        QVERIFY(qobject_cast<TUninstallPage*>(window.Page(kUninstallPage)));
        // These are the same indices as the rows of everyListPage.
        for (int index : {7, 8, 9, 10, 11, 13})
            QVERIFY(qobject_cast<TFileListPage*>(window.Page(index)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* tree = window.ProjectView();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(tree->topLevelItem(7)).center());
        QCOMPARE(window.ActivePageIndex(), int(kFontsPage));
        // The add button opens the file browser for the fonts list, handing back to the window.
        window.Page(kFontsPage)->findChild<QToolButton*>(QStringLiteral("SpeedButton24"))->click();
        // The browser opened by the add button is found as a child of the window. The QPointer
        // becomes null if the browser is deleted.
        QPointer<TFileBrowse> browser = window.findChild<TFileBrowse*>();
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(browser->ListKind(), 3);
        QCOMPARE(browser->windowTitle(),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "FontFileSelect")));
        browser->close();
        // The window passes the files on to the active page, the fonts page, which accepts kind 3.
        window.AddBrowsedFiles({QStringLiteral("f.ttf")}, {QStringLiteral("[Windows Directory]\\Fonts")}, 3);
        // WritePageToProject writes the active page into the window's project, which is then no
        // longer marked saved.
        QVERIFY(window.WritePageToProject());
        QCOMPARE(Files(window.Project(), kTaskFonts),
                 (std::vector<std::string>{"[Windows Directory]\\Fonts\\f.ttf"}));
        QVERIFY(!window.Project().IsSaved());
    }
};

QTEST_MAIN(FileListPagesTest)
#include "FileListPagesTest.moc"
