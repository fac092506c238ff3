// Files and folders dropped from a file manager: folders on the bound folders page, files on the
// file-list pages, a project file on the main window.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/ReportList.h"
#include "ui/main/BoundFoldersPage.h"
#include "ui/main/FileListPage.h"
#include "ui/main/Main.h"
#include "ui/main/RecentFiles.h"
#include "ui/widgets/ValueListEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

// `fromStdString` reads the text as UTF-8, which keeps the non-ASCII file names used below intact.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Drags `paths` over `target` and drops them there as a file manager would; gives whether the
// drag was taken on entering. The queued work of the drop is done before it returns.
bool DropOn(QWidget* target, const QStringList& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    // Both events use the same point inside the target. The point's exact value does not matter as
    // long as it lies on the widget.
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // The result is read from the enter event before the drop is sent, so it tells only whether
    // the drag was taken.
    const bool taken = enter.isAccepted();
    // The drop is sent even when the enter event was refused. This lets the tests check that a
    // refused drag changes nothing.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return taken;
}

} // namespace

class DropTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

    // Creates the folder, with any missing parents, under the test's temporary folder and gives
    // its full path.
    std::string MakeFolder(const std::string& relative)
    {
        const std::string path = m_env->dir.File(relative);
        std::filesystem::create_directories(path);
        return path;
    }

private slots:
    // Runs once before all tests. The refusal messages and token names come from the text
    // resources, so those are loaded from the program folder here.
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // Folder drops fill the bound folders page. The unbound install folder takes the first dropped
    // folder, and each later folder gets a new row named after its last path part. Files are
    // skipped, and a name already bound elsewhere or holding a colon is refused with a message.
    // The result is written back to the project.
    void droppedFoldersBecomeBoundFolders()
    {
        const std::string app = MakeFolder("app");
        const std::string docs = MakeFolder("more/docs");
        const std::string help = MakeFolder("help");
        // A colon cannot appear in a Windows name, but the file system running the test can create
        // this folder.
        const std::string bad = MakeFolder("bad:name");
        test::WriteFile(m_env->dir.File("loose.txt"), "x");
        CInstallProject project;
        project.NewProject();
        TBoundFoldersPage page;
        int counter = 10000;
        page.LoadFromProject(project, counter);
        TValueListEditor* list = page.DirList();
        const int rowsBefore = list->rowCount();

        // A file alone is not taken; the unbound install folder takes the first folder, the
        // next ones get rows of their own below it.
        QVERIFY(!DropOn(&page, {Q(m_env->dir.File("loose.txt"))}));
        // The loose file in the middle is skipped without a message. Only "docs" adds a row; "app"
        // fills the existing install folder row.
        QVERIFY(DropOn(&page, {Q(app), Q(m_env->dir.File("loose.txt")), Q(docs)}));
        QCOMPARE(list->Value(list->FindKey(QStringLiteral("[InstallDir]"))), Q(app));
        QCOMPARE(list->rowCount(), rowsBefore + 1);
        QCOMPARE(list->Value(list->FindKey(QStringLiteral("[InstallDir]\\docs"))), Q(docs));
        QVERIFY(m_env->messages.shown.empty());

        // A row of that name bound elsewhere, and a name Windows cannot hold, are refused.
        list->SetValue(list->FindKey(QStringLiteral("[InstallDir]\\docs")), Q(help));
        QVERIFY(DropOn(&page, {Q(docs)}));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QVERIFY(DropOn(&page, {Q(bad)}));
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        // The message names the token path that would have been created, not the dropped folder.
        QVERIFY(Q(m_env->messages.shown.back().text).contains(QStringLiteral("[InstallDir]\\bad:name")));
        QCOMPARE(list->rowCount(), rowsBefore + 1);

        QVERIFY(page.WriteToProject(project, counter));
        std::vector<std::string> lines;
        project.GetBoundFolders(lines, false);
        // `GetBoundFolders` gives one "token=folder" line per row. The install folder comes first
        // and the new row comes last.
        QCOMPARE(Q(lines.front()), QStringLiteral("[InstallDir]=") + Q(app));
        QCOMPARE(Q(lines.back()), QStringLiteral("[InstallDir]\\docs=") + Q(help));
    }

    // Files dropped on a file-list page are named by the bound folder that holds them. When
    // folders are nested, the deepest one wins. Files outside every bound folder are refused
    // together in one message.
    void droppedFilesInBoundFoldersAreAdded()
    {
        const std::string app = MakeFolder("app");
        const std::string fonts = MakeFolder("app/fonts");
        // The non-ASCII file name checks that paths keep their characters from the drop all the
        // way to the token path.
        test::WriteFile(app + "/bin/\u7A0B\u5E8F.pdb", "x");
        test::WriteFile(fonts + "/serif.ttf", "x");
        test::WriteFile(m_env->dir.File("elsewhere.txt"), "x");
        CInstallProject project;
        project.NewProject();
        std::filesystem::create_directories(m_env->dir.File("project"));
        // The project file sits in its own folder, so the relative source "../app" below resolves
        // to the app folder.
        project.SetFileName(m_env->dir.File("project/Demo.QBS"));
        // A relative source is taken from the project's folder; the closest bound folder names
        // the file.
        test::SetFirstField(project, kTaskBoundFolders, ftPathValue, "../app");
        CTask bound = *project.FindTask(kTaskBoundFolders);
        CSubTask folders = *bound.GetSubTask(0);
        // A second target and source pair is added to the same subtask. The fonts folder lies
        // inside app, so "serif.ttf" sits under both bound folders.
        folders.AddField(ftPathDesc, "[Windows Directory]\\Fonts\\Extra");
        folders.AddField(ftPathValue, fonts);
        bound.Clear();
        bound.AddSubTask(folders);
        project.ReplaceTask(bound);

        // The page is built from the configuration registered for the file filter page.
        TFileListPage page(*TFileListPage::ConfigOf(kFileFilterPage));
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QVERIFY2(!DropOn(&page, {Q(app)}), "a folder is not a file of the list");
        QVERIFY(DropOn(&page, {Q(app + "/bin/\u7A0B\u5E8F.pdb"), Q(m_env->dir.File("elsewhere.txt")),
                               Q(fonts + "/serif.ttf")}));
        QCOMPARE(page.List()->RowCount(), 2);
        QCOMPARE(page.List()->Cell(0, 0), QStringLiteral("[InstallDir]\\bin\\\u7A0B\u5E8F.pdb"));
        // "serif.ttf" is named from the deeper fonts binding, not as
        // "[InstallDir]\\fonts\\serif.ttf".
        QCOMPARE(page.List()->Cell(1, 0), QStringLiteral("[Windows Directory]\\Fonts\\Extra\\serif.ttf"));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        const QString refusal = Q(m_env->messages.shown.front().text);
        QVERIFY(refusal.contains(Q(m_env->dir.File("elsewhere.txt"))));
        QVERIFY(!refusal.contains(QStringLiteral("serif")));
        QVERIFY(
            refusal.startsWith(Q(GetResourceText(ResourceSection::Message, "DroppedFileOutside")).left(10)));
    }

    // A dropped project file asks whether to save the unsaved project. Cancel keeps the current
    // project, and No opens the dropped one and puts it first in the recent files. The same
    // happens when the file is dropped on a page. A drop holding no project file is refused.
    void aDroppedProjectFileOpensAfterTheSaveQuestion()
    {
        const std::string first = m_env->dir.File("First.QBS");
        // The lower-case ".qbs" extension is still taken as a project file.
        const std::string dropped = m_env->dir.File("Dropped.qbs");
        test::WriteProjectFile(first, "First");
        test::WriteProjectFile(dropped, "Dropped");
        TMain window(first);
        window.ShowPage(kFileFilterPage);
        // The project is marked as changed so that the drop must ask the save question first.
        window.Project().SetSaved(false);

        // Dropped on a file-list page, it still goes to the window.
        m_env->messages.answers = {MessageAnswer::Cancel};
        QVERIFY(DropOn(window.Page(kFileFilterPage), {Q(dropped)}));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(window.Project().GetFileName(), first);

        m_env->messages.answers = {MessageAnswer::No};
        // The text file in the drop is passed over, and the project file in the same drop is
        // opened.
        QVERIFY(DropOn(&window, {Q(m_env->dir.File("notes.txt")), Q(dropped)}));
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        QCOMPARE(window.Project().GetProjectName(), std::string("Dropped"));
        QCOMPARE(window.RecentFiles().Paths().front(), Q(dropped));
        QVERIFY(!DropOn(&window, {Q(m_env->dir.File("notes.txt"))}));
    }
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(DropTest)
#include "DropTest.moc"
