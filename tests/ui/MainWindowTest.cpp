// The main window: start-up, the tree, the page switch protocol and the close query.
#include "UiTestSupport.h"

#include "common/ProgramDir.h"
#include "platform/DesktopAssociation.h"
#include "project/InstallProject.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BaseForm.h"
#include "ui/dialogs/SCPanel.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "ui/widgets/RequiredHint.h"
#include "xml/TextReplace.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qb;
using namespace qb::ui;

namespace {

// Rows count from the top of the tree: 0 to 13 for the default project. The point is in viewport
// coordinates.
QPoint NodeCentre(TMain& window, int row)
{
    QTreeWidget* tree = window.ProjectView();
    return tree->visualItemRect(tree->topLevelItem(row)).center();
}

// Press and release both land on the item, so the tree's own mouse-release handling decides the
// switch.
void ClickNode(TMain& window, int row)
{
    QTest::mouseClick(window.ProjectView()->viewport(), Qt::LeftButton, {}, NodeCentre(window, row));
}

} // namespace

// Every slot starts with a fresh UiTestEnvironment and ends by dropping it, so messages, answers
// and launcher records are per slot.
class MainWindowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // A window built without a path starts from the default project, "My Software". That project
    // has no file name, counts as saved and shows the blank page, with no message box.
    void startsWithTheDefaultProjectAndTheBlankPage()
    {
        TMain window;
        QVERIFY(window.IsCreated());
        QCOMPARE(window.ActivePageIndex(), TMain::BlankPageIndex);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - My Software"));
        QVERIFY(window.Project().IsSaved());
        QVERIFY(window.Project().GetFileName().empty());
        QVERIFY(m_env->messages.shown.empty());

        // The fourteen node ids in tree order. Each row must carry its id as user-role data, have
        // an icon, show its whole text as a tooltip and have no children.
        const int ids[] = {2401, 2402, 2001, 2403, 2404, 2405, 2406,
                           2407, 2414, 2413, 2408, 2409, 2415, 2410};
        QTreeWidget* tree = window.ProjectView();
        QCOMPARE(tree->topLevelItemCount(), 14);
        for (int row = 0; row < 14; ++row) {
            QTreeWidgetItem* node = tree->topLevelItem(row);
            QCOMPARE(node->data(0, Qt::UserRole).toInt(), ids[row]);
            QVERIFY2(!node->icon(0).isNull(), qPrintable(node->text(0)));
            QCOMPARE(node->toolTip(0), node->text(0)); // whole even where the panel cuts it short
            QCOMPARE(node->childCount(), 0);
        }
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Project Properties"));
        QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("Installer Pages"));
    }

    void namesEveryControlAndAppliesItsTexts()
    {
        TMain window;
        // Other tests and lookups find controls by these object names, so each name must exist;
        // the fifteen TabSheet pages are checked the same way.
        for (const char* name : {"ProjectView", "AllPage", "CurrentPageDescLabel", "SCPanel1", "SCPanel2",
                                 "SCPanel3", "SCPanel4", "tsNewProject", "tsOpenProject", "tsProjectSave",
                                 "tsBuildProject", "tsHelp", "muProject", "muDialog", "muHelp", "muReOpen"})
            QVERIFY2(window.findChild<QObject*>(QLatin1String(name)), name);
        for (int page = 1; page <= 15; ++page)
            QVERIFY(window.findChild<QWidget*>(QStringLiteral("TabSheet") + QString::number(page)));
        QCOMPARE(window.Action("muCompileProject")->text(), QStringLiteral("&Build Project"));
        QCOMPARE(window.Action("muInstallFinishedDialog12")->text(), QStringLiteral("Finish Page &2..."));
        QCOMPARE(window.Action("muReOpen")->text(), QStringLiteral("Recen&t Projects"));
        QCOMPARE(window.findChild<QToolButton*>(QStringLiteral("tsBuildProject"))->toolTip(),
                 QStringLiteral("Build installer"));
        QVERIFY(!window.findChild<TSCPanel*>(QStringLiteral("SCPanel2"))->Picture().isNull());
        QVERIFY(!window.findChild<TSCPanel*>(QStringLiteral("SCPanel1"))->Picture().isNull());
    }

    // With the program folder pointed at an empty directory, the text resources cannot be read.
    // Creation then fails with a start error, no message box and an empty tree.
    void missingTextsStopTheStartWithoutAMessage()
    {
        test::TempDir empty;
        SetProgramDir(empty.Path());
        TMain window;
        QVERIFY(!window.IsCreated());
        QVERIFY(!window.StartError().empty());
        QVERIFY(m_env->messages.shown.empty());
        QCOMPARE(window.ProjectView()->topLevelItemCount(), 0);
        QVERIFY(window.close()); // nothing to ask: the window was never made
    }

    // Rows map to pages one to one except the last two. For example, row 12 shows page 13 and row
    // 13 shows page 12, as pages[] lists.
    void treeClickShowsThePageOfTheNode_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        const int pages[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
        for (int row = 0; row < 14; ++row)
            QTest::addRow("node %d", row) << row << pages[row];
    }
    void treeClickShowsThePageOfTheNode()
    {
        QFETCH(int, row);
        QFETCH(int, page);
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, row);
        QCOMPARE(window.ActivePageIndex(), page);
        // The heading label takes the clicked node's text.
        QCOMPARE(window.CurrentPageDescLabel()->text(), window.ProjectView()->topLevelItem(row)->text(0));
    }

    // A TestPage replaces the properties page. Its first click loads it once, and counterAtLoad
    // records 10000 at that load.
    void aRefusingPageKeepsThePageAndStopsEveryCommand()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* page = new test::TestPage(kPropertiesPage);
        window.SetPage(kPropertiesPage, std::unique_ptr<TProjectPage>(page));
        ClickNode(window, 0);
        QCOMPARE(window.ActivePageIndex(), 0);
        QCOMPARE(page->loads, 1);
        QCOMPARE(page->counterAtLoad, 10000);

        // With refuse set, the page declines to be left: the click on row 1 keeps page 0 shown and
        // puts the current item and heading back.
        page->refuse = true;
        const QString heading = window.CurrentPageDescLabel()->text();
        ClickNode(window, 1);
        QCOMPARE(window.ActivePageIndex(), 0);
        // The tree and the heading go on naming the page that is shown.
        QCOMPARE(window.ProjectView()->currentItem(), window.ProjectView()->topLevelItem(0));
        QCOMPARE(window.CurrentPageDescLabel()->text(), heading);

        // The chooser's empty request list and the empty message log show that none of the five
        // commands got as far as a file dialog or a question while the page refuses.
        test::ScriptedFileChooser chooser;
        window.muNewProjectClick();
        window.muOpenProjectClick();
        window.muSaveProjectClick();
        window.muSaveAsClick();
        window.muCompileProjectClick();
        QCOMPARE(window.ActivePageIndex(), 0);
        QCOMPARE(window.CurrentPageDescLabel()->text(), heading);
        QVERIFY(chooser.requests.empty());
        QVERIFY(m_env->messages.shown.empty());

        // Closing asks whether to leave the page's changes behind; No keeps everything.
        m_env->messages.answers = {MessageAnswer::No};
        // close returns false because the answer is No. The one question uses the
        // DiscardPageChanges text with Yes and No buttons only.
        QVERIFY(!window.close());
        QCOMPARE(window.ActivePageIndex(), 0);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text,
                 GetResourceText(ResourceSection::Message, "DiscardPageChanges"));
        QCOMPARE(m_env->messages.shown[0].buttons, MessageButtons::YesNo);

        // Once the page accepts again, the same click switches to page 1.
        page->refuse = false;
        ClickNode(window, 1);
        QCOMPARE(window.ActivePageIndex(), 1);
    }

    void anEmptyRequiredFieldIsMarkedAndExitStaysPossible_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("nothing else changed") << false;
        QTest::newRow("other changes to save") << true;
    }
    void anEmptyRequiredFieldIsMarkedAndExitStaysPossible()
    {
        QFETCH(bool, modified);
        // A preset publisher leaves the cleared project name as the only empty required field, so
        // that field alone decides whether the page can be left.
        m_env->settings.SetString(kProgramRegistryKey, "SoftCompanyDesc", "Acme");
        TMain window;
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ClickNode(window, 0);
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("ProjectName"));
        name->clear();
        // SetSaved(!modified) decides whether a question about unsaved project changes follows the
        // discard question on close.
        window.Project().SetSaved(!modified);
        const QString heading = window.CurrentPageDescLabel()->text();

        // Leaving fails without a message box: page, current item and heading stay, focus moves to
        // the name field, and its required hint shows.
        ClickNode(window, 1);
        QCOMPARE(window.ActivePageIndex(), int(kPropertiesPage));
        QCOMPARE(window.ProjectView()->currentItem(), window.ProjectView()->topLevelItem(0));
        QCOMPARE(window.CurrentPageDescLabel()->text(), heading);
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(VisibleRequiredHint(name));
        QVERIFY(m_env->messages.shown.empty());

        // Exit: leave the page's changes behind, then the usual question about the project.
        m_env->messages.answers = {MessageAnswer::Yes, MessageAnswer::No};
        // Answers are used in order. Yes discards the page's edits, and No then declines saving,
        // which only happens when modified; the name stays "My Software" because the cleared field
        // was never written back.
        QVERIFY(window.close());
        QCOMPARE(m_env->messages.shown.size(), size_t(modified ? 2 : 1));
        QCOMPARE(m_env->messages.shown[0].text,
                 GetResourceText(ResourceSection::Message, "DiscardPageChanges"));
        if (modified)
            QCOMPARE(m_env->messages.shown[1].buttons, MessageButtons::YesNoCancel);
        QCOMPARE(window.Project().GetProjectName(), std::string("My Software"));
    }

    void dialogsArePlacedFromTheWindowsFrameCorner()
    {
        TMain window;
        window.move(40, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.OpenSettingsDialog(QStringLiteral("muWelcomeDialog"));
        TBaseForm* dialog = nullptr;
        for (TBaseForm* form : window.findChildren<TBaseForm*>())
            if (form->isVisible())
                dialog = form;
        QVERIFY(dialog);
        // The page panel sits 158 pixels right of the client area's edge and 33 below its top
        // (the toolbar strip); the menu bar above the client area does not count.
        TSCPanel* panel = window.PagePanel();
        const QRect frame = window.frameGeometry();
        // For example, a dialog 100 pixels narrower than the panel gets x = frame left + 158 + 50.
        QCOMPARE(dialog->x(), frame.left() + 158 + (panel->width() - dialog->width()) / 2);
        QCOMPARE(dialog->y(), frame.top() + 33 + (panel->height() - dialog->height()) / 2 + 10);
        dialog->close();
    }

    void qtsOwnTextsFollowTheInterfaceLanguage()
    {
        {
            // SavedEnvironment restores the locale variable when the inner scope ends, so the
            // window made afterwards runs without it.
            test::SavedEnvironment saved({"QUILLBUNDLE_LOCALE"});
            qputenv("QUILLBUNDLE_LOCALE", "804");
            TMain window;
            QVERIFY(window.IsCreated());
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // With the variable set, creating the window changes Qt's own button texts; the test
            // expects the Cancel and Yes texts shown here.
            QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
            QVERIFY(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
            QFileDialog files;
            // Only the non-native dialog builds its widgets, including lookInLabel, as children
            // that can be inspected.
            files.setOption(QFileDialog::DontUseNativeDialog);
            auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            QVERIFY(lookIn);
            QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
        }
        // A window made without the variable returns Qt's texts to English, as the Cancel button
        // shows.
        TMain english;
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    // Clicking the already shown node writes the page back once and then loads it a second time.
    // The write marks the project unsaved.
    void clickingTheShownNodeWritesAndLoadsAgain()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* page = new test::TestPage(kFontsPage);
        window.SetPage(kFontsPage, std::unique_ptr<TProjectPage>(page));
        ClickNode(window, 7);
        ClickNode(window, 7);
        QCOMPARE(page->writes, 1);
        QCOMPARE(page->loads, 2);
        QVERIFY(!window.Project().IsSaved());
    }

    void onlyAMouseReleaseOverANodeSwitches()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, 1);
        QCOMPARE(window.ActivePageIndex(), 1);

        window.ProjectView()->setFocus();
        // Arrow keys move the current item to row 2 but never switch pages; only a mouse release
        // over a node does.
        QTest::keyClick(window.ProjectView(), Qt::Key_Down);
        QCOMPARE(window.ProjectView()->currentItem(), window.ProjectView()->topLevelItem(2));
        QCOMPARE(window.ActivePageIndex(), 1);

        QTreeWidget* tree = window.ProjectView();
        // This point lies 20 pixels below the bottom of row 13, the last node, where no item is;
        // clicking there keeps page 1 and its heading.
        QPoint below(10, tree->visualItemRect(tree->topLevelItem(13)).bottom() + 20);
        QVERIFY(!tree->itemAt(below));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(window.ActivePageIndex(), 1);
        QVERIFY(!window.CurrentPageDescLabel()->text().isEmpty());
    }

    void duringABuildTheTreeMovesOnlyTheSelection()
    {
        // A publisher, so the properties page can be left when the save command writes it back.
        m_env->settings.SetString(kProgramRegistryKey, "SoftCompanyDesc", "Acme");
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, 0);
        const QString label = window.CurrentPageDescLabel()->text();
        // MarkBuilding(true) makes the runner report a build in progress. A node click then moves
        // only the selection to row 4 and keeps page 0 and its label.
        window.BuildRunner().MarkBuilding(true);
        ClickNode(window, 4);
        QCOMPARE(window.ProjectView()->currentItem(), window.ProjectView()->topLevelItem(4));
        QCOMPARE(window.ActivePageIndex(), 0);
        QCOMPARE(window.CurrentPageDescLabel()->text(), label);

        // New, open and closing are refused without a word; saving stays allowed.
        test::ScriptedFileChooser chooser;
        // An unsaved project would normally make new, open and close ask a question, so the empty
        // message log shows that these commands were refused outright.
        window.Project().SetSaved(false);
        window.muNewProjectClick();
        window.muOpenProjectClick();
        QVERIFY(!window.close());
        QVERIFY(chooser.requests.empty());
        QVERIFY(m_env->messages.shown.empty());
        // Saving is still allowed: with no file name, it reaches the chooser once.
        window.muSaveProjectClick();
        QCOMPARE(chooser.requests.size(), size_t(1));
        // Building is cleared here; while it is set, closing is refused, as shown above.
        window.BuildRunner().MarkBuilding(false);
    }

    void everyCommandShowsTheBlankPageAndEmptiesTheLabel()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::ScriptedFileChooser chooser;
        ClickNode(window, 3);
        // The page is left before the command runs, so the blank page and empty label remain even
        // though the chooser gives no answer.
        window.muSaveAsClick(); // cancelled dialog: the page is still left
        QCOMPARE(window.ActivePageIndex(), TMain::BlankPageIndex);
        QVERIFY(window.CurrentPageDescLabel()->text().isEmpty());
        // The tree keeps row 3 current although the blank page is shown.
        QCOMPARE(window.ProjectView()->currentItem(), window.ProjectView()->topLevelItem(3));
    }

    void whatNoProgramCanOpenIsExplained()
    {
        TMain window;
        // With the launcher failing, both the help and the home page commands show
        // DocumentOpenError, with "[1]" replaced by the target: first the local help path, then
        // the home page URL.
        m_env->launcher.succeed = false;
        window.muSoftwareReadmeClick();
        WriteProgramSetting(kHomePageSetting, "https://example.org/quillbundle");
        window.muGotoHomePageClick();
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        const std::string text = GetResourceText(ResourceSection::Message, "DocumentOpenError");
        QVERIFY(text.find("xdg-utils") != std::string::npos);
        const std::string help = m_env->launcher.opened[0].toLocalFile().toStdString();
        QCOMPARE(m_env->messages.shown[0].text, ReplaceAll(text, "[1]", help));
        QCOMPARE(m_env->messages.shown[1].text, ReplaceAll(text, "[1]", "https://example.org/quillbundle"));
    }

    void helpAboutAndHomePage()
    {
        TMain window;
        window.muSoftwareReadmeClick();
        QCOMPARE(m_env->launcher.opened.size(), size_t(1));
        // Help opens Help/Index.htm under the program folder, and that file must exist on disk.
        QVERIFY(m_env->launcher.opened[0].toLocalFile().endsWith(QStringLiteral("/Help/Index.htm")));
        QVERIFY(QFile::exists(m_env->launcher.opened[0].toLocalFile()));

        WriteProgramSetting(kHomePageSetting, "https://example.org/quillbundle");
        window.muGotoHomePageClick();
        // The home page command opens the URL stored in the program setting.
        QCOMPARE(m_env->launcher.opened.back(), QUrl(QStringLiteral("https://example.org/quillbundle")));

        // The about window is 480 by 300. Pressing Space closes it, after which it is no longer
        // found as a child of the window.
        window.muAboutClick();
        auto* about = window.findChild<QWidget*>(QStringLiteral("ShowPicture"));
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->size(), QSize(480, 300));
        QTest::keyClick(about, Qt::Key_Space);
        QTRY_VERIFY(!window.findChild<QWidget*>(QStringLiteral("ShowPicture")));
    }

    // Cancel keeps the window and No closes it. Either way exactly one YesNoCancel question with
    // the question icon is asked, and the project stays unsaved.
    void closingWithUnsavedChangesAsksOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps the window") << int(MessageAnswer::Cancel) << false;
        QTest::newRow("no discards the changes") << int(MessageAnswer::No) << true;
    }
    void closingWithUnsavedChangesAsksOnce()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TMain window;
        window.show();
        window.Project().SetSaved(false);
        m_env->messages.answers = {MessageAnswer(answer)};
        QCOMPARE(window.close(), closed);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].buttons, MessageButtons::YesNoCancel);
        QCOMPARE(m_env->messages.shown[0].icon, MessageIcon::Question);
        QVERIFY(!window.Project().IsSaved());
    }

    void writesTheDesktopAssociationAtStart()
    {
        test::TempDir data;
        test::TempDir system;
        {
            // Both XDG variables point at empty temporary folders and are restored when the scope
            // ends. Creating the window writes the mime package and desktop file under the user
            // data folder.
            test::SavedEnvironment saved({"XDG_DATA_HOME", "XDG_DATA_DIRS"});
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Path()));
            qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(system.Path()));
            TMain window;
        }
        QVERIFY(QFile::exists(QString::fromStdString(data.File("mime/packages/quillbundle.xml"))));
        QVERIFY(QFile::exists(QString::fromStdString(data.File("applications/quillbundle.desktop"))));
        // The desktop's cache is rebuilt by its own tool, started without a shell.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        // Checked only where update-mime-database is found: the first started command is that tool
        // with the user mime folder as its one argument.
        if (!tool.isEmpty()) {
            QCOMPARE(m_env->launcher.started.size() >= 1, true);
            QCOMPARE(m_env->launcher.started[0],
                     (QStringList{tool, QString::fromStdString(data.Path()) + QStringLiteral("/mime")}));
        }
    }

    // A system-wide installation (the Debian package) brings both files; nothing per user then.
    void skipsTheUserAssociationWhenInstalledSystemWide()
    {
        test::TempDir data;
        test::TempDir system;
        test::WriteFile(system.File("applications/quillbundle.desktop"), "[Desktop Entry]\n");
        test::TempDir halfInstalled;
        test::WriteFile(halfInstalled.File("mime/packages/quillbundle.xml"), "<mime-info/>\n");
        // Each entry of the colon-separated list is checked. A folder holding only the mime file
        // is not enough, a relative entry is passed over, and both files in one folder count.
        QVERIFY(!IsDesktopAssociationInstalled(halfInstalled.Path() + ":" + system.Path()));
        test::WriteFile(system.File("mime/packages/quillbundle.xml"), "<mime-info/>\n");
        QVERIFY(IsDesktopAssociationInstalled("relative:" + halfInstalled.Path() + ":" + system.Path()));
        // The system path prefixed with "applications/.." is not accepted as the system folder.
        QVERIFY(!IsDesktopAssociationInstalled("applications/.." + system.Path()));

        {
            test::SavedEnvironment saved({"XDG_DATA_HOME", "XDG_DATA_DIRS"});
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Path()));
            // With both files found system-wide, the window writes nothing under the user data
            // folder and starts no process.
            qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(halfInstalled.Path() + ":" + system.Path()));
            TMain window;
        }
        QVERIFY(!QFile::exists(QString::fromStdString(data.File("mime/packages/quillbundle.xml"))));
        QVERIFY(!QFile::exists(QString::fromStdString(data.File("applications/quillbundle.desktop"))));
        QVERIFY(m_env->launcher.started.empty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
