// The run-after-install list dialog and its row editor: load, rows from the file browser, the
// row editor and its checks, and the task the save writes.
#include "UiTestSupport.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/ModifyRunAppInfo.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/ShowFinishTwo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace qb;
using namespace qb::ui;

namespace {

// Creates the list dialog on the given project and shows it. The QPointer becomes null if the
// dialog is deleted, so a test can tell when a close destroys it.
QPointer<TShowFinishTwo> Open(CInstallProject& project)
{
    auto* dialog = new TShowFinishTwo(project);
    dialog->show();
    return dialog;
}

// Collects the subtasks of the kTaskFinish2 task whose type equals the given one, in stored order.
// The task must exist, because FindTask's result is dereferenced without a check.
std::vector<const CSubTask*> SubTasks(const CInstallProject& project, std::uint8_t type)
{
    std::vector<const CSubTask*> found;
    const CTask* task = project.FindTask(kTaskFinish2);
    for (size_t i = 0; i < task->GetSubTaskCount(); ++i)
        if (task->GetSubTask(i)->GetType() == type)
            found.push_back(task->GetSubTask(i));
    return found;
}

// Turns each field of a subtask into "TypeName=value", in stored order, so a whole subtask
// compares as one vector. An empty value gives a string such as "AppParameter=".
std::vector<std::string> Fields(const CSubTask& subTask)
{
    std::vector<std::string> values;
    for (size_t i = 0; i < subTask.GetFieldCount(); ++i)
        values.push_back(std::string(GetFieldTypeName(subTask.GetField(i)->GetType())) + "=" +
                         subTask.GetField(i)->GetValue());
    return values;
}

// Returns the widget that holds focus in the top-level window of the given widget. The editor
// tests read focus from here.
QWidget* Focused(QWidget* widget)
{
    return widget->window()->focusWidget();
}

} // namespace

// Every slot runs with a fresh UiTestEnvironment, made in init and dropped in cleanup, so the
// message counts each test checks are its own.
class RunAfterInstallTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void initTestCase()
    {
        test::UseProgramFolder();
        // The tests compare widget and message texts against GetResourceText, so the resources
        // must load once before any slot runs.
        QVERIFY(LoadTextResources());
    }
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // A new project's template opens with the show box checked, no rows and the hidden X position
    // edit holding "50". Saving it unchanged must write a task whose XML is identical to a second
    // fresh template's task. The save still marks the project unsaved.
    void theTemplatePositionSurvivesASave()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        QVERIFY(dialog->IsShow()->isChecked());
        QCOMPARE(dialog->AppList()->RowCount(), 0);
        // The edit is hidden but still holds the template value, and the save must keep that
        // value.
        QVERIFY(!dialog->PosX()->isVisible());
        QCOMPARE(dialog->PosX()->text(), QStringLiteral("50"));
        // onSaveClicked returns true when the save succeeds, and the dialog then hides itself.
        QVERIFY(dialog->onSaveClicked());
        QVERIFY(!dialog->isVisible());
        // An empty list stores only the top frame, the values and the options, as the
        // template did.
        CInstallProject fresh;
        fresh.NewProject();
        // Compares the task's XML with that of an untouched template project, so any extra or
        // reordered subtask would fail here.
        QCOMPARE(project.FindTask(kTaskFinish2)->ToXml(), fresh.FindTask(kTaskFinish2)->ToXml());
        QVERIFY(!project.IsSaved());
    }

    void browsedFilesBecomeActionsAndAreStored()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        QString caption;
        QWidget* target = nullptr;
        int kind = -1;
        // The hook stands in for the real file browser. It records the caption, the parent widget
        // and the list kind the dialog asks with.
        SetFileBrowserHook([&](const QString& c, QWidget* t, int k) {
            caption = c;
            target = t;
            kind = k;
        });
        // SpeedButton4 is the add button. It must ask with the AppFileSelect caption, the dialog
        // itself as target and kind 0.
        dialog->findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(caption, QString::fromStdString(GetResourceText(ResourceSection::Dialog, "AppFileSelect")));
        QCOMPARE(target, dialog.data());
        QCOMPARE(kind, 0);
        // Simulates the browser's answer: names and folders are paired by index. Each pair becomes
        // a row of description "Run <name>", file, folder and an empty parameter.
        dialog->AddBrowsedFiles({QStringLiteral("setup.exe"), QStringLiteral("readme.txt")},
                                {QStringLiteral("[InstallDir]\\bin"), QStringLiteral("[InstallDir]")});
        QCOMPARE(dialog->AppList()->Row(0),
                 QStringList({QStringLiteral("Run setup.exe"), QStringLiteral("setup.exe"),
                              QStringLiteral("[InstallDir]\\bin"), QString()}));
        QCOMPARE(dialog->AppList()->RowCount(), 2);
        // The unchecked show box must be stored as "0" in the options subtask.
        dialog->IsShow()->setChecked(false);
        QVERIFY(dialog->onSaveClicked());

        const CTask* task = project.FindTask(kTaskFinish2);
        QVERIFY(!task->GetIsExec());
        // Two rows give five subtasks, renumbered 10001 to 10005 in order.
        QCOMPARE(task->GetSubTaskCount(), size_t(5));
        const char* ids[] = {"10001", "10002", "10003", "10004", "10005"};
        for (size_t i = 0; i < 5; ++i)
            QCOMPARE(task->GetSubTask(i)->GetID(), std::string(ids[i]));
        // The run-app subtasks start at 10003, one per row in list order.
        auto runApps = SubTasks(project, stRunApp);
        QCOMPARE(runApps.size(), size_t(2));
        QCOMPARE(runApps[0]->GetID(), std::string("10003")); // after the values subtask
        QCOMPARE(Fields(*runApps[0]),
                 (std::vector<std::string>{"Description=Run setup.exe", "File=setup.exe",
                                           "Folder=[InstallDir]\\bin", "AppParameter="}));
        QCOMPARE(project.GetFieldValue(kTaskFinish2, stOptions, ftIsShow), std::string("0"));

        // Reopened, the rows read back as they were saved.
        QPointer<TShowFinishTwo> again = Open(project);
        QCOMPARE(again->AppList()->RowCount(), 2);
        QCOMPARE(again->AppList()->Row(1),
                 QStringList({QStringLiteral("Run readme.txt"), QStringLiteral("readme.txt"),
                              QStringLiteral("[InstallDir]"), QString()}));
        QVERIFY(!again->IsShow()->isChecked());
    }

    // A name holding a character the project cannot store ('<' here) is dropped from the batch
    // with one message, and the other names are still added.
    void namesTheProjectCannotHoldAreLeftOut()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        dialog->AddBrowsedFiles({QStringLiteral("a<b.exe"), QStringLiteral("ok.exe")},
                                {QStringLiteral("[InstallDir]"), QStringLiteral("[InstallDir]")});
        QCOMPARE(dialog->AppList()->RowCount(), 1);
        QCOMPARE(dialog->AppList()->Cell(0, 1), QStringLiteral("ok.exe"));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
    }

    // A hand-built run-app subtask has only a Description and an AppParameter. Its missing File
    // and Folder load as empty cells, and the save writes all four fields back, with the missing
    // two left empty.
    void aRowMissingFieldsReadsThemAsEmpty()
    {
        CInstallProject project;
        project.NewProject();
        // FindTask gives a const pointer, so the task is copied, extended and put back with
        // ReplaceTask.
        CTask task = *project.FindTask(kTaskFinish2);
        CSubTask partial;
        partial.SetID("10004");
        partial.SetType(stRunApp);
        partial.AddField(ftDescription, "[GotoHomePage]");
        partial.AddField(ftAppParameter, "https://example.org/");
        task.AddSubTask(partial);
        project.ReplaceTask(task);

        QPointer<TShowFinishTwo> dialog = Open(project);
        QCOMPARE(dialog->AppList()->Row(0), QStringList({QStringLiteral("[GotoHomePage]"), QString(),
                                                         QString(), QStringLiteral("https://example.org/")}));
        QVERIFY(dialog->onSaveClicked());
        auto runApps = SubTasks(project, stRunApp);
        QCOMPARE(runApps.size(), size_t(1));
        QCOMPARE(Fields(*runApps[0]),
                 (std::vector<std::string>{"Description=[GotoHomePage]",
                                           "File=", "Folder=", "AppParameter=https://example.org/"}));
    }

    void positionsMustBeNumbers_data()
    {
        // Each row names the position edit by its object name and gives a text that is not a
        // number: an empty one or letters.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty x") << "PosX"
                                 << "";
        QTest::newRow("letters y") << "PosY"
                                   << "ten";
    }
    void positionsMustBeNumbers()
    {
        QFETCH(QString, edit);
        QFETCH(QString, value);
        CInstallProject project;
        project.NewProject();
        // Marking the project saved lets the test show that a refused save changes nothing.
        project.SetSaved(true);
        QPointer<TShowFinishTwo> dialog = Open(project);
        auto* field = dialog->findChild<QLineEdit*>(edit);
        field->setText(value);
        // A non-numeric position refuses the save and keeps the dialog open. The edit is cleared
        // and one NumberValueError message is shown.
        QVERIFY(!dialog->onSaveClicked());
        QVERIFY(dialog->isVisible());
        QVERIFY(field->text().isEmpty());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text,
                 GetResourceText(ResourceSection::Message, "NumberValueError"));
        QVERIFY(project.IsSaved());
    }

    void theRowEditorWritesTheSelectedRow()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        // With no row selected, onEditClicked returns null and opens no editor.
        QVERIFY(!dialog->onEditClicked()); // nothing selected
        dialog->AddBrowsedFiles({QStringLiteral("a.exe"), QStringLiteral("b.exe")},
                                {QStringLiteral("[InstallDir]"), QStringLiteral("[InstallDir]")});
        // The editor fills from the selected row, here the second one, "b.exe".
        dialog->AppList()->SelectRow(1);
        QPointer<TModifyRunAppInfo> editor = dialog->onEditClicked();
        QVERIFY(editor);
        QCOMPARE(editor->OperationDesc()->currentText(), QStringLiteral("Run b.exe"));
        QCOMPARE(editor->AppFile()->text(), QStringLiteral("b.exe"));
        QCOMPARE(editor->WorkDir()->currentText(), QStringLiteral("[InstallDir]"));
        // The folder list offers the bound folders' tokens and one empty entry.
        std::vector<std::string> folders;
        // The editor's folder list holds one entry per token from GetBoundFolders with true, plus
        // one empty entry at the end.
        project.GetBoundFolders(folders, true);
        QCOMPARE(editor->WorkDir()->count(), int(folders.size()) + 1);
        QCOMPARE(editor->WorkDir()->itemText(editor->WorkDir()->count() - 1), QString());

        // Parameters with a double quote are refused; an empty description silently.
        editor->AppParam()->setText(QStringLiteral("--name \"x\""));
        QVERIFY(!editor->onSaveClicked());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text, GetResourceText(ResourceSection::Dialog, "InputError"));
        QCOMPARE(Focused(editor), editor->AppParam());
        editor->AppParam()->setText(QStringLiteral("--quiet"));
        // With valid parameters but an empty description, the save is refused without a second
        // message. Focus goes to the description combo or to its inner line edit, so both are
        // accepted.
        editor->OperationDesc()->setEditText(QString());
        QVERIFY(!editor->onSaveClicked());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QVERIFY(editor->OperationDesc()->isAncestorOf(Focused(editor)) ||
                Focused(editor) == editor->OperationDesc());

        editor->OperationDesc()->setCurrentIndex(0); // [LaunchApplication], stored as it stands
        editor->WorkDir()->setEditText(QStringLiteral("[InstallDir]\\tools"));
        // The save writes only row 1: description, unchanged file, new folder and parameters. Row
        // 0 keeps its text.
        QVERIFY(editor->onSaveClicked());
        QCOMPARE(dialog->AppList()->Row(1),
                 QStringList({QStringLiteral("[LaunchApplication]"), QStringLiteral("b.exe"),
                              QStringLiteral("[InstallDir]\\tools"), QStringLiteral("--quiet")}));
        QCOMPARE(dialog->AppList()->Cell(0, 0), QStringLiteral("Run a.exe"));
        QVERIFY(project.IsSaved()); // the list only; the project changes at the save
    }

    // The Return key walks through the editor. From the file edit it moves to the folder, from the
    // description to the parameters, and from the parameters it saves and closes the editor.
    void enterWalksTheEditorAndSavesFromTheParameters()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        dialog->AddBrowsedFiles({QStringLiteral("a.exe")}, {QStringLiteral("[InstallDir]")});
        dialog->AppList()->SelectRow(0);
        QPointer<TModifyRunAppInfo> editor = dialog->onEditClicked();
        // The editor window is activated so the simulated keys and the focus checks act on it.
        editor->activateWindow();
        QTest::keyClick(editor->AppFile(), Qt::Key_Return);
        QVERIFY(editor->WorkDir()->isAncestorOf(Focused(editor)) || Focused(editor) == editor->WorkDir());
        QTest::keyClick(editor->OperationDesc()->lineEdit(), Qt::Key_Return);
        QCOMPARE(Focused(editor), editor->AppParam());
        editor->AppParam()->setText(QStringLiteral("/s"));
        QTest::keyClick(editor->AppParam(), Qt::Key_Return);
        // The closed editor is deleted later, not at once, so QTRY_VERIFY waits until the QPointer
        // turns null.
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(dialog->AppList()->Cell(0, 3), QStringLiteral("/s"));
    }

    void deleteAndClear()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TShowFinishTwo> dialog = Open(project);
        dialog->AddBrowsedFiles(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
            {QStringLiteral("[X]"), QStringLiteral("[X]"), QStringLiteral("[X]"), QStringLiteral("[X]")});
        dialog->AppList()->SelectRow(0);
        // The second call adds row 2 to the selection, so rows 0 and 2 ("a" and "c") are deleted
        // together, leaving "b" and "d".
        dialog->AppList()->SelectRow(2, true);
        dialog->onDeleteClicked();
        QCOMPARE(dialog->AppList()->RowCount(), 2);
        QCOMPARE(dialog->AppList()->Cell(0, 1), QStringLiteral("b"));
        QCOMPARE(dialog->AppList()->Cell(1, 1), QStringLiteral("d"));
        dialog->onDeleteAllClicked();
        QCOMPARE(dialog->AppList()->RowCount(), 0);
        // Closing without saving leaves the project as it was.
        dialog->onCloseClicked();
        QVERIFY(project.IsSaved());
    }
};

QTEST_MAIN(RunAfterInstallTest)
#include "RunAfterInstallTest.moc"
