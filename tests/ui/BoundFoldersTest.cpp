// The bound folders page and its new-folder dialog: load and write-back of the kTaskBoundFolders task,
// binding, deleting, opening a source folder and the rules for new target folders.
#include "UiTestSupport.h"

#include "package/build/PackagePreparation.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/CreateNewDir.h"
#include "ui/main/BoundFoldersPage.h"
#include "ui/widgets/RequiredHint.h"
#include "ui/widgets/ValueListEditor.h"
#include "xml/TextReplace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

// Converts UTF-8 std::string text to QString, so resource texts can be compared with widget texts.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The PathDesc / PathValue pairs of the kTaskBoundFolders task as "target=source" lines.
QStringList StoredRows(const CInstallProject& project)
{
    // Reads from the project rather than the page, so a comparison shows what WriteToProject
    // actually stored.
    std::vector<std::string> lines;
    project.GetBoundFolders(lines, false);
    QStringList rows;
    for (const std::string& line : lines)
        rows << Q(line);
    return rows;
}

// Runs the button handler, then returns the first visible TCreateNewDir among the page's children.
// It returns null when none is visible, which each caller checks with QVERIFY.
TCreateNewDir* OpenNewFolderDialog(TBoundFoldersPage& page)
{
    page.btnNewFolderClick();
    for (TCreateNewDir* dialog : page.findChildren<TCreateNewDir*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// init builds a fresh environment, project and page for every test function, and cleanup tears
// them down in reverse order, so no state carries over between tests.
class BoundFoldersTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    std::unique_ptr<CInstallProject> m_project;
    std::unique_ptr<TBoundFoldersPage> m_page;
    // Handed to LoadFromProject and WriteToProject. Starting from 10000, the subtask written first
    // gets the ID "10001".
    int m_counter = 10000;

private slots:
    void initTestCase()
    {
        // Runs once for the whole class. Text loading needs the program folder set first, and a
        // failed load stops every test.
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init()
    {
        // The environment comes first so that its sinks and chooser are installed before the
        // project and page exist.
        m_env = std::make_unique<test::UiTestEnvironment>();
        m_project = std::make_unique<CInstallProject>();
        m_project->NewProject();
        // Marking the project saved lets tests see whether a write-back changed it (IsSaved false)
        // or was refused (still true).
        m_project->SetSaved(true);
        m_page = std::make_unique<TBoundFoldersPage>();
        m_page->ApplyTexts();
        // Shown so that visibility and focus checks on the page and its dialogs work.
        m_page->show();
        m_counter = 10000;
        m_page->LoadFromProject(*m_project, m_counter);
    }
    void cleanup()
    {
        m_page.reset();
        m_project.reset();
        m_env.reset();
    }

    void loadShowsTheDefaultRowsAndWriteBackStoresThemInOrder()
    {
        // Object names the page must keep.
        for (const char* name :
             {"DirList", "btnNewFolder", "btnDeleteFolder", "btnFolderBrowse", "lbFolderList"})
            QVERIFY2(m_page->findChild<QWidget*>(QLatin1String(name)), name);
        TValueListEditor* list = m_page->DirList();
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Bound to"));
        QCOMPARE(list->Strings(), StoredRows(*m_project));
        // A new project has six default rows. Row 0 is [InstallDir], with its key locked and only
        // its source editable.
        QCOMPARE(list->rowCount(), 6);
        QCOMPARE(list->Key(0), QStringLiteral("[InstallDir]"));
        QVERIFY(!(list->item(0, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(list->item(0, 1)->flags() & Qt::ItemIsEditable);
        QCOMPARE(m_page->CurrentRow(), 0);

        list->SetValue(2, QStringLiteral("/src/a=b")); // only the first "=" separates
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QVERIFY(!m_project->IsSaved());
        const CTask* task = m_project->FindTask(kTaskBoundFolders);
        QCOMPARE(task->GetSubTaskCount(), size_t(1));
        const CSubTask* folders = task->GetSubTask(0);
        QCOMPARE(folders->GetID(), std::string("10001"));
        QCOMPARE(folders->GetType(), stGetAllVar);
        // Twelve fields are six rows of one PathDesc/PathValue pair each, so row 2 maps to fields
        // 4 and 5.
        QCOMPARE(folders->GetFieldCount(), size_t(12));
        QCOMPARE(folders->GetField(4)->GetType(), ftPathDesc);
        QCOMPARE(folders->GetField(4)->GetValue(), std::string("[Windows Directory]\\Fonts"));
        QCOMPARE(folders->GetField(5)->GetType(), ftPathValue);
        QCOMPARE(folders->GetField(5)->GetValue(), std::string("/src/a=b"));

        m_page->LoadFromProject(*m_project, m_counter);
        QCOMPARE(list->Value(2), QStringLiteral("/src/a=b"));

        // An emptied list still writes the subtask, now with no fields.
        list->setRowCount(0);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(m_project->FindTask(kTaskBoundFolders)->GetSubTask(0)->GetFieldCount(), size_t(0));
    }

    void writeBackRefusesWhatAPathCannotHold_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("key");
        // "|" and "<" fail as InputError, while a line break has its own LineBreakError text.
        QTest::newRow("bar") << "/src|x"
                             << "InputError";
        QTest::newRow("less-than") << "/src<x"
                                   << "InputError";
        QTest::newRow("line break") << "/src\nx"
                                    << "LineBreakError";
    }
    void writeBackRefusesWhatAPathCannotHold()
    {
        QFETCH(QString, source);
        QFETCH(QString, key);
        // Row 3 gets the bad source. A refused write must leave the project saved, show one
        // message and select that row.
        m_page->DirList()->SetValue(3, source);
        QVERIFY(!m_page->WriteToProject(*m_project, m_counter));
        QVERIFY(m_project->IsSaved());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text, GetResourceText(ResourceSection::Dialog, key.toStdString()));
        QCOMPARE(m_page->DirList()->currentRow(), 3);
    }

    void doubleClickBindsTheChosenFolder()
    {
        TValueListEditor* list = m_page->DirList();
        list->SetValue(1, QStringLiteral("/old/source/"));
        m_page->DirListSelectCell(1, 1);
        // No chooser answer is scripted, so the folder dialog comes back cancelled and the value
        // stays.
        m_page->DirListDblClick(); // cancelled
        QCOMPARE(list->Value(1), QStringLiteral("/old/source/"));
        QCOMPARE(m_env->chooser.requests.back().kind, FileRequest::Kind::Folder);
        // The start folder is the current source without its final separator.
        QCOMPARE(m_env->chooser.requests.back().startFolder, QStringLiteral("/old/source"));
        QCOMPARE(m_env->chooser.requests.back().title,
                 Q(GetResourceText(ResourceSection::Dialog, "FolderSelect")));

        // The chosen path replaces the whole source of row 1, "=" included, while the key is kept.
        m_env->chooser.answers = {{QStringLiteral("/new/a=b")}};
        m_page->DirListDblClick();
        QCOMPARE(list->Key(1), QStringLiteral("[Windows Directory]"));
        QCOMPARE(list->Value(1), QStringLiteral("/new/a=b"));
    }

    void deleteAsksAndKeepsTheInstallFolder()
    {
        TValueListEditor* list = m_page->DirList();
        // Row 0, the install folder, is not removed, and no question is asked.
        m_page->DirListSelectCell(0, 0);
        m_page->btnDeleteFolderClick();
        QVERIFY(m_env->messages.shown.empty());
        QCOMPARE(list->rowCount(), 6);

        // DirListSelectCell takes the column first, then the row, so this selects row 5.
        m_page->DirListSelectCell(0, 5);
        QCOMPARE(list->Key(5), QStringLiteral("[Program Files]"));
        // The two scripted answers serve two deletes: No keeps row 5 here, and Yes later removes
        // row 2.
        m_env->messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        m_page->btnDeleteFolderClick();
        QCOMPARE(list->rowCount(), 6);
        const MessageRequest& question = m_env->messages.shown[0];
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MessageAnswer::No);
        QCOMPARE(Q(question.text), QStringLiteral("Remove the folder [Program Files] from the list?"));
        QCOMPARE(question.caption, GetResourceText(ResourceSection::Message, "DeleteTitle"));

        // Yes is the next scripted answer, so row 2 is removed.
        m_page->DirListSelectCell(0, 2);
        m_page->btnDeleteFolderClick();
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(m_page->CurrentRow(), 2); // now the row that followed
        QCOMPARE(list->Key(2), QStringLiteral("[System Directory]"));
    }

    void browseOpensTheSourceFolderAsOneLocation()
    {
        // The project gets a file name in a temporary folder so that a relative source has a base,
        // and the page is reloaded after the name is set.
        test::TempDir dir;
        m_project->SetFileName(dir.File("Demo.QBS"));
        m_page->LoadFromProject(*m_project, m_counter);
        TValueListEditor* list = m_page->DirList();
        m_page->DirListSelectCell(1, 0);
        m_page->btnFolderBrowseClick(); // unbound: nothing
        // Row 0 has no source yet, so neither an open nor a start is recorded.
        QVERIFY(m_env->launcher.opened.empty() && m_env->launcher.started.empty());

        // A path with blanks and shell characters stays one location; a relative source is taken
        // from the project's folder and a final separator is ignored, as in the build.
        list->SetValue(0, QStringLiteral("/tmp/a b; rm -rf x/"));
        m_page->btnFolderBrowseClick();
        list->SetValue(0, QStringLiteral("files/"));
        m_page->btnFolderBrowseClick();
        // Both sources went through opened as local-file URLs and none through started, so no
        // command line was built.
        QVERIFY(m_env->launcher.started.empty());
        QCOMPARE(m_env->launcher.opened.size(), size_t(2));
        QCOMPARE(m_env->launcher.opened[0].toLocalFile(), QStringLiteral("/tmp/a b; rm -rf x"));
        // "files/" is resolved against the project's folder, and its final separator is dropped.
        QCOMPARE(m_env->launcher.opened[1].toLocalFile(), Q(dir.File("files")));
    }

    void theNewFolderDialogAppendsAnUnboundRow()
    {
        TCreateNewDir* dialog = OpenNewFolderDialog(*m_page);
        QVERIFY(dialog);
        for (const char* name : {"Label1", "SrcPathList", "PathName", "btnCreateNewFolder", "btnCloseWindow"})
            QVERIFY2(dialog->findChild<QWidget*>(QLatin1String(name)), name);
        // The token box holds six entries: index 0, [InstallDir], is selected, and the last is
        // [Absolute Directory].
        QCOMPARE(dialog->SrcPathList()->count(), 6);
        QCOMPARE(dialog->SrcPathList()->itemText(0), QStringLiteral("[InstallDir]"));
        QCOMPARE(dialog->SrcPathList()->itemText(4), QStringLiteral("[Program Files]"));
        QCOMPARE(dialog->SrcPathList()->itemText(5), QStringLiteral("[Absolute Directory]"));
        QCOMPARE(dialog->SrcPathList()->currentIndex(), 0);

        // The length counts the typed separator, so "\\Da" is three characters.
        dialog->PathName()->setText(QStringLiteral("\\Da")); // shorter than 4: refused with the reason
        dialog->btnCreateNewFolderClick();
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_page->DirList()->rowCount(), 6);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text,
                 GetResourceText(ResourceSection::Dialog, "FolderNameTooShort"));
        m_env->messages.shown.clear();

        dialog->SrcPathList()->setCurrentIndex(4);
        QCOMPARE(dialog->focusWidget(), dialog->PathName()); // a new token moves on to the name
        dialog->SrcPathList()->setCurrentIndex(0);
        dialog->PathName()->setText(QStringLiteral("\\Data"));
        // Return in the name field acts like the create button, and the new row has an empty
        // source.
        QTest::keyClick(dialog->PathName(), Qt::Key_Return);
        QCOMPARE(m_page->DirList()->rowCount(), 7);
        QCOMPARE(m_page->DirList()->Strings().last(), QStringLiteral("[InstallDir]\\Data="));
        // The appended row survives a write-back.
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(StoredRows(*m_project).last(), QStringLiteral("[InstallDir]\\Data="));
    }

    void theNewFolderDialogPutsTheNameBelowTheToken_data()
    {
        QTest::addColumn<int>("token");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row"); // empty: nothing is added
        // The name goes below the token after exactly one backslash. A missing leading separator
        // is added and "/" becomes "\\", so "bin" becomes "\\bin", four characters and long
        // enough.
        QTest::newRow("no separator typed") << 2 << "Data"
                                            << "[System Directory]\\Data=";
        QTest::newRow("three letters reach four with it") << 0 << "bin"
                                                          << "[InstallDir]\\bin=";
        QTest::newRow("separator typed") << 0 << "\\Data"
                                         << "[InstallDir]\\Data=";
        QTest::newRow("a Linux separator") << 0 << "/Web"
                                           << "[InstallDir]\\Web=";
        QTest::newRow("Linux separators inside") << 3 << "a/b/c"
                                                 << "[Desktop Directory]\\a\\b\\c=";
        QTest::newRow("an absolute folder") << 5 << "D:/Tools"
                                            << "[Absolute Directory]\\D:\\Tools=";
    }
    void theNewFolderDialogPutsTheNameBelowTheToken()
    {
        QFETCH(int, token);
        QFETCH(QString, name);
        QFETCH(QString, row);
        TCreateNewDir* dialog = OpenNewFolderDialog(*m_page);
        QVERIFY(dialog);
        dialog->SrcPathList()->setCurrentIndex(token);
        dialog->PathName()->setText(name);
        dialog->btnCreateNewFolderClick();
        QVERIFY(m_env->messages.shown.empty());
        // Six default rows plus the new one, so the new key is row 6.
        QCOMPARE(m_page->DirList()->rowCount(), 7);
        QCOMPARE(m_page->DirList()->Strings().last(), row);
        // The page keeps it, and the build takes it.
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        // The build's own target check must accept the new key.
        QVERIFY(IsUsableTarget(m_page->DirList()->Key(6).toStdString(), true));
    }

    void theNewFolderDialogRefusesDuplicatesAndBadNames_data()
    {
        QTest::addColumn<int>("token");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // Token 1 is [Windows Directory], which already has \\Fonts. The match ignores letter
        // case, with or without the typed separator.
        QTest::newRow("other letter case") << 1 << "\\fonts"
                                           << "FolderExist";
        QTest::newRow("other letter case, no separator") << 1 << "fonts"
                                                         << "FolderExist";
        QTest::newRow("bar") << 0 << "\\a|bc"
                             << "InputError";
        QTest::newRow("line break") << 0 << "\\ab\ncd"
                                    << "LineBreakError";
        // "ab" and "\\ab" both come out as "\\ab", three characters.
        QTest::newRow("two letters") << 0 << "ab"
                                     << "FolderNameTooShort";
        QTest::newRow("a separator and two letters") << 0 << "\\ab"
                                                     << "FolderNameTooShort";
        // These names pass the dialog's own checks but are refused by the build's target check.
        QTest::newRow("a final dot") << 0 << "\\Data."
                                     << "InvalidTargetError";
        QTest::newRow("an empty part") << 0 << "a//b"
                                       << "InvalidTargetError";
        QTest::newRow("a device name") << 2 << "\\con"
                                       << "InvalidTargetError";
        QTest::newRow("an absolute folder without a drive") << 5 << "\\Tools"
                                                            << "InvalidTargetError";
    }
    void theNewFolderDialogRefusesDuplicatesAndBadNames()
    {
        QFETCH(int, token);
        QFETCH(QString, name);
        QFETCH(QString, key);
        TCreateNewDir* dialog = OpenNewFolderDialog(*m_page);
        QVERIFY(dialog);
        dialog->SrcPathList()->setCurrentIndex(token);
        dialog->PathName()->setText(name);
        dialog->btnCreateNewFolderClick();
        // A refused name keeps the dialog open and adds no row.
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_page->DirList()->rowCount(), 6);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        std::string expected = GetResourceText(ResourceSection::Dialog, key.toStdString());
        // For InvalidTargetError the text is rebuilt: "[2]" gets the NewFolderTarget label first,
        // then "[1]" gets the token text joined to the converted name.
        if (key == QStringLiteral("InvalidTargetError")) {
            // The builder's own message, naming the folder as it would be stored.
            const QString folder = dialog->SrcPathList()->currentText() +
                                   TCreateNewDir::FolderBelowToken(TCreateNewDir::WindowsFolderName(name));
            expected = ReplaceAll(GetResourceText(ResourceSection::Message, "InvalidTargetError"), "[2]",
                                  GetResourceText(ResourceSection::Dialog, "NewFolderTarget"));
            expected = ReplaceAll(expected, "[1]", folder.toStdString());
        }
        QCOMPARE(m_env->messages.shown[0].text, expected);
        // Closed so the dialog does not stay behind as a visible child.
        dialog->btnCloseWindowClick();
    }

    void anEmptyNameShowsTheRequiredHint()
    {
        TCreateNewDir* dialog = OpenNewFolderDialog(*m_page);
        QVERIFY(dialog);
        // Nothing was typed into the name field.
        dialog->btnCreateNewFolderClick();
        QVERIFY(dialog->isVisible());
        QVERIFY(m_env->messages.shown.empty());
        // An empty name is flagged by the required hint on the field rather than by a message box.
        QVERIFY(VisibleRequiredHint(dialog->PathName()));
        dialog->btnCloseWindowClick();
    }

    void aTargetTheBuildRefusesIsShownAndCanBeRemoved()
    {
        // An older file made "/Web" into "[InstallDir]/Web", which every build refuses.
        m_project->AddFieldValues(kTaskBoundFolders, stGetAllVar, ftPathDesc, {"[InstallDir]/Web"});
        // A matching empty PathValue goes with the PathDesc above, giving a seventh row with no
        // source.
        m_project->AddFieldValues(kTaskBoundFolders, stGetAllVar, ftPathValue, {""});
        m_page->LoadFromProject(*m_project, m_counter);
        const int row = m_page->DirList()->FindKey(QStringLiteral("[InstallDir]/Web"));
        // FindKey gives -1 when the key is missing, and row 0 is [InstallDir], so the appended row
        // must lie past it.
        QVERIFY(row > 0);
        // Only the refused key is drawn in this red and carries the InvalidTargetHint tooltip;
        // every other row has neither.
        const QColor red(192, 0, 0);
        for (int r = 0; r < m_page->DirList()->rowCount(); ++r) {
            QTableWidgetItem* item = m_page->DirList()->item(r, 0);
            QCOMPARE(item->foreground().color() == red, r == row);
            QCOMPARE(item->toolTip().isEmpty(), r != row);
        }
        QCOMPARE(m_page->DirList()->item(row, 0)->toolTip(),
                 Q(GetResourceText(ResourceSection::Dialog, "InvalidTargetHint")));

        m_page->DirList()->setCurrentCell(row, 0);
        // One Yes answers the delete question.
        m_env->messages.answers = {MessageAnswer::Yes};
        m_page->btnDeleteFolderClick();
        QCOMPARE(m_page->DirList()->FindKey(QStringLiteral("[InstallDir]/Web")), -1);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        // Joining all rows with "|" lets a single contains() check that no row still holds "/Web".
        QVERIFY(!StoredRows(*m_project).join(QLatin1Char('|')).contains(QStringLiteral("/Web")));
    }
};

QTEST_MAIN(BoundFoldersTest)
#include "BoundFoldersTest.moc"
