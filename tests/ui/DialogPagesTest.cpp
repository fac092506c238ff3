// The dialog list page (its steps, settings, preview pictures) and the optional components page.
#include "UiTestSupport.h"

#include "common/ProgramDir.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/PictureFile.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/ShowPicture.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/ComponentsPage.h"
#include "ui/main/DialogListPage.h"
#include "ui/main/Main.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

// Finds the top-level row of the project tree whose column-0 user data equals `taskId` and clicks
// the middle of that row. Nested rows are not searched, and a failure is recorded when no
// top-level row carries the id.
void ClickNode(TMain& window, int taskId)
{
    QTreeWidget* tree = window.ProjectView();
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->data(0, Qt::UserRole).toInt() == taskId) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(tree->topLevelItem(row)).center());
            return;
        }
    }
    QFAIL("no such node");
}

// Gives null when the page stored under `kDialogsPage` is not a `TDialogListPage`, because
// `qobject_cast` refuses the cast.
TDialogListPage* DialogPage(TMain& window)
{
    return qobject_cast<TDialogListPage*>(window.Page(kDialogsPage));
}

// A component catalogue of three entries: A, B and C.
void UseThreeComponents(const test::TempDir& dir, CInstallProject& project)
{
    // Each `<Com>` entry holds a shown name and a file, separated by a comma. The page lists the
    // names A, B and C in this order, so row 2 reads "C".
    const std::string path = dir.File("ComList.xml");
    test::WriteUtf16File(
        path, "<?xml version=\"1.0\"?>\r\n<ComList>\r\n<Com>A,a.xml</Com>\r\n<Com>B,b.xml</Com>\r\n"
              "<Com>C,c.xml</Com>\r\n</ComList>\r\n");
    // When loading fails, `QVERIFY` records the failure and returns only from this helper. The
    // calling test then goes on with an empty catalogue.
    QVERIFY(project.GetComponentList().LoadFromFile(path));
}

// One flag per row in list order. Only `Qt::Checked` counts as true, so a partly checked row reads
// as false.
QList<bool> Checks(const QListWidget* list)
{
    QList<bool> checks;
    for (int row = 0; row < list->count(); ++row)
        checks << (list->item(row)->checkState() == Qt::Checked);
    return checks;
}

} // namespace

class DialogPagesTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    // Each test gets a new environment, so the list of recorded messages starts empty every time.
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup()
    {
        m_env.reset();
        // The program folder is set back after every test, because
        // `aMissingOrDamagedPreviewIsReported` points it at a temporary folder with
        // `SetProgramDir`.
        test::UseProgramFolder();
    }

    // Node 2001 opens the dialog list. The list shows the seven dialog steps in a fixed order,
    // each named by its text in the FunctionPanel resource section. Writing the page back stores
    // nothing: the id list is emptied and the project stays saved.
    void theDialogListShowsTheSevenStepsAndStoresNothing()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, 2001);
        QCOMPARE(window.ActivePageIndex(), int(kDialogsPage));
        TDialogListPage* page = DialogPage(window);
        const QStringList ids = {
            QString::fromLatin1(kTaskWelcome),     QString::fromLatin1(kTaskLicence),
            QString::fromLatin1(kTaskReadme),      QString::fromLatin1(kTaskProgramFolder),
            QString::fromLatin1(kTaskInstallPath), QString::fromLatin1(kTaskFinish1),
            QString::fromLatin1(kTaskFinish2)};
        QCOMPARE(page->DialogTaskIDs(), ids);
        QCOMPARE(page->DlgList()->RowCount(), 7);
        for (int row = 0; row < 7; ++row)
            QCOMPARE(page->DlgList()->Cell(row, 0),
                     QString::fromStdString(
                         GetResourceText(ResourceSection::FunctionPanel, ids[row].toStdString())));
        // The project must still count as saved after the write. This is what proves that showing
        // and leaving the page changes no project data.
        QVERIFY(window.Project().IsSaved());
        QVERIFY(window.WritePageToProject());
        QVERIFY(page->DialogTaskIDs().isEmpty());
        QVERIFY(window.Project().IsSaved());

        // Shown again after another page, the list is rebuilt, and a dialog node shows it too.
        ClickNode(window, 2404);
        ClickNode(window, 2001);
        QCOMPARE(page->DlgList()->RowCount(), 7);
    }

    // The settings button opens nothing without a selected row or while a build is running. It
    // opens the licence form for row 1, and a double-click on row 6 opens the second finish form.
    // Neither form marks the project as changed.
    void theSettingsButtonAndDoubleClickOpenTheRowsDialog()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, 2001);
        TDialogListPage* page = DialogPage(window);
        page->btnSettingBrowseClick(); // no row selected
        QVERIFY(!window.findChild<TBaseForm*>(QStringLiteral("ReadSoftDoc")));

        page->DlgList()->SelectRow(1);
        // While the build runner reports a build, the settings button must open no form at all.
        window.BuildRunner().MarkBuilding(true);
        page->btnSettingBrowseClick();
        QVERIFY(!window.findChild<TBaseForm*>(QStringLiteral("ReadSoftDoc")));
        window.BuildRunner().MarkBuilding(false);
        page->btnSettingBrowseClick();
        QPointer<TBaseForm> licence = window.findChild<TBaseForm*>(QStringLiteral("ReadSoftDoc"));
        QVERIFY(licence && licence->isVisible());
        licence->close();
        // `QTRY_VERIFY` keeps processing events until the guarded pointer becomes null. A form
        // that only hid instead of being deleted would make this check time out.
        QTRY_VERIFY(licence.isNull());

        QTreeWidget* list = page->DlgList();
        const QPoint lastRow = list->visualItemRect(list->topLevelItem(6)).center();
        // The single click selects the last row first, so the double-click acts on row 6 and not
        // on the earlier selection.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lastRow);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, lastRow);
        QPointer<TBaseForm> finish = window.findChild<TBaseForm*>(QStringLiteral("ShowFinishTwo"));
        QVERIFY(finish && finish->isVisible());
        finish->close();
        QTRY_VERIFY(finish.isNull());
        QVERIFY(window.Project().IsSaved());
    }

    // Every step's shipped preview must load, and the window that shows it must take exactly the
    // picture's size. The window is never shown here, because only the preview windows are
    // checked.
    void theShippedPreviewsShowInThePictureWindow()
    {
        TMain window;
        ClickNode(window, 2001);
        TDialogListPage* page = DialogPage(window);
        // The browse call gives back the preview window, or null when none opens. With no row
        // selected it must give null.
        QVERIFY(!page->btnDialogBrowseClick()); // no row selected
        for (int row = 0; row < page->DlgList()->RowCount(); ++row) {
            const QImage picture = LoadPictureFile(DialogPreviewPath(page->DialogTaskIDs()[row]));
            QVERIFY2(!picture.isNull(), qPrintable(page->DialogTaskIDs()[row]));
            page->DlgList()->SelectRow(row);
            QPointer<TShowPicture> preview = page->btnDialogBrowseClick();
            QVERIFY(preview && preview->isVisible());
            QCOMPARE(preview->size(), picture.size());
            preview->close();
            QTRY_VERIFY(preview.isNull());
        }
        // All previews loaded, so no message may have been shown.
        QVERIFY(m_env->messages.shown.empty());
    }

    // The program folder is pointed at an empty temporary folder, so the preview is first missing
    // and then present but unreadable. Each case shows one message and opens no picture window.
    void aMissingOrDamagedPreviewIsReported()
    {
        TMain window;
        ClickNode(window, 2001);
        TDialogListPage* page = DialogPage(window);
        page->DlgList()->SelectRow(0);
        test::TempDir folder;
        SetProgramDir(folder.Path());
        // The path is taken after the folder change, so it points inside the temporary folder, and
        // the message must name that path.
        const QString path = DialogPreviewPath(QString::fromLatin1(kTaskWelcome));
        QVERIFY(!page->btnDialogBrowseClick());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QVERIFY(QString::fromStdString(m_env->messages.shown[0].text).contains(path));

        // A file that starts like a JPEG but holds no picture must also be refused with a message.
        test::WriteFile(folder.File("Picture/2002.jpg"), "\xFF\xD8\xFF\xE0 not really a picture");
        QVERIFY(!page->btnDialogBrowseClick());
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        QVERIFY(!window.findChild<TShowPicture*>());
    }

    // With nothing checked, writing stores the placeholder "XXX-XXX-XXX", marks the project as
    // changed and numbers the new subtask from the counter. Checked rows are stored as their names
    // joined by commas in list order, and the project's catalogue takes the same checks.
    void theComponentPageStoresTheCheckedNames()
    {
        test::TempDir dir;
        CInstallProject project;
        project.NewProject();
        UseThreeComponents(dir, project);
        TComponentsPage page;
        // The counter is raised before use, so starting at 10000 the stored subtask gets the id
        // "10001".
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QCOMPARE(page.ComList()->count(), 3);
        QCOMPARE(page.ComList()->item(2)->text(), QStringLiteral("C"));
        QCOMPARE(Checks(page.ComList()), QList<bool>({false, false, false}));

        // Nothing checked: a value that names no component, and every row unchecked again.
        project.SetSaved(true);
        QVERIFY(page.WriteToProject(project, counter));
        QVERIFY(!project.IsSaved());
        QCOMPARE(project.GetFieldValue(kTaskComponents, stGetValue, ftComList), std::string("XXX-XXX-XXX"));
        QCOMPARE(project.FindTask(kTaskComponents)->GetSubTask(0)->GetID(), std::string("10001"));
        // The counter goes back to its start value before loading again.
        counter = 10000;
        page.LoadFromProject(project, counter);
        QCOMPARE(Checks(page.ComList()), QList<bool>({false, false, false}));

        page.ComList()->item(1)->setCheckState(Qt::Checked);
        page.ComList()->item(2)->setCheckState(Qt::Checked);
        QVERIFY(page.WriteToProject(project, counter));
        // Rows 1 and 2 are checked, so their names "B" and "C" are stored in list order as "B,C".
        QCOMPARE(project.GetFieldValue(kTaskComponents, stGetValue, ftComList), std::string("B,C"));
        // The catalogue agrees with the page, since the build reads it.
        QVERIFY(!project.GetComponentList().IsChecked(0));
        QVERIFY(project.GetComponentList().IsChecked(1));
        QVERIFY(project.GetComponentList().IsChecked(2));
    }

    // A stored value of "A,C" checks the first and third rows. Loading a value also clears the
    // checks left by the previous load.
    void theComponentPageLoadsTheStoredNames()
    {
        test::TempDir dir;
        CInstallProject project;
        project.NewProject();
        UseThreeComponents(dir, project);
        TComponentsPage page;
        int counter = 10000;
        SetFirstField(project, kTaskComponents, ftComList, "A,C");
        page.LoadFromProject(project, counter);
        QCOMPARE(Checks(page.ComList()), QList<bool>({true, false, true}));
        // An empty value checks nothing, whatever the catalogue held.
        SetFirstField(project, kTaskComponents, ftComList, "");
        page.LoadFromProject(project, counter);
        QCOMPARE(Checks(page.ComList()), QList<bool>({false, false, false}));
    }

private:
    // Wraps the shared helper so that a failed set shows up as a verification failure. `QVERIFY`
    // needs a function that returns `void`, which is why the wrapper exists.
    static void SetFirstField(CInstallProject& project, const char* id, std::uint8_t type, const char* value)
    {
        QVERIFY(test::SetFirstField(project, id, type, value));
    }
};

// `QTEST_MAIN` creates the application and runs every private slot as a test. The moc include is
// needed because the test class with `Q_OBJECT` is declared in this .cpp file.
QTEST_MAIN(DialogPagesTest)
#include "DialogPagesTest.moc"
