// The shortcuts page, the shortcut editor and the icon list dialog.
#include "UiTestSupport.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/FileLinkModify.h"
#include "ui/dialogs/IconListSetting.h"
#include "ui/dialogs/ReportList.h"
#include "ui/main/ShortcutsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace qb;
using namespace qb::ui;

namespace {

// The text the list shows for a true flag, as BoolText gives it; No gives the text for false.
QString Yes()
{
    return QString::fromStdString(BoolText(true));
}
QString No()
{
    return QString::fromStdString(BoolText(false));
}

// The fields of every subtask of a task, "Name=value", one list per subtask.
std::vector<std::vector<std::string>> Stored(const CInstallProject& project, const char* taskId)
{
    std::vector<std::vector<std::string>> subTasks;
    const CTask* task = project.FindTask(taskId);
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask* subTask = task->GetSubTask(s);
        // The first entry is the subtask's type name and ID, such as "GetValue 10001", and each
        // field follows as "Name=value".
        std::vector<std::string> fields{std::string(GetSubTaskTypeName(subTask->GetType())) + " " +
                                        subTask->GetID()};
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f)
            fields.push_back(std::string(GetFieldTypeName(subTask->GetField(f)->GetType())) + "=" +
                             subTask->GetField(f)->GetValue());
        subTasks.push_back(fields);
    }
    return subTasks;
}

// A shortcut subtask with the given fields, appended to the kTaskShortcuts task.
void AddShortcut(CInstallProject& project, const std::vector<std::pair<std::uint8_t, std::string>>& fields)
{
    // Every subtask appended here gets ID 10002. The write renumbers them, so a second one comes
    // back as 10003.
    CTask task = *project.FindTask(kTaskShortcuts);
    CSubTask subTask;
    subTask.SetID("10002");
    subTask.SetType(stCreateShortcutMenu);
    for (const auto& [type, value] : fields)
        subTask.AddField(type, value);
    task.AddSubTask(subTask);
    project.ReplaceTask(task);
}

// Keeps a template project and a shortcuts page loaded from it. Reload and Write reset the counter
// they pass by reference to 10000, so every pass numbers subtasks from the same start and written
// IDs begin at 10001.
struct Fixture
{
    Fixture()
    {
        project.NewProject();
        page.LoadFromProject(project, counter);
    }
    void Reload()
    {
        counter = 10000;
        page.LoadFromProject(project, counter);
    }
    bool Write()
    {
        counter = 10000;
        return page.WriteToProject(project, counter);
    }
    CInstallProject project;
    TShortcutsPage page;
    int counter = 10000;
};

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void browsedFilesBecomeShortcuts_data()
    {
        // The expected description is the file name with its last extension cut off.
        // "setup.ex.exe" gives "setup.ex", "app.exe" gives "app", and "README" stays as it is.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("two dots") << "setup.ex.exe"
                                  << "setup.ex";
        QTest::newRow("no extension") << "README"
                                      << "README";
        QTest::newRow("plain") << "app.exe"
                               << "app";
    }
    void browsedFilesBecomeShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        Fixture f;
        // Kind 2 belongs to another list, so the page adds no row for it.
        f.page.AddBrowsedFiles({name}, {QStringLiteral("[InstallDir]\\bin")}, 2); // another list's kind
        QCOMPARE(f.page.FileLinkList()->RowCount(), 0);
        f.page.AddBrowsedFiles({name}, {QStringLiteral("[InstallDir]\\bin")}, 1);
        // A new row has eleven columns: description, file, folder, parameter and icon, then five
        // flags with only the first set, then an empty prompt.
        QCOMPARE(f.page.FileLinkList()->Row(0),
                 QStringList({description, name, QStringLiteral("[InstallDir]\\bin"), QString(), QString(),
                              Yes(), No(), No(), No(), No(), QString()}));
        QVERIFY(f.Write());
        // The write stores a GetValue subtask holding the group name first (empty here). One
        // CreateShortcutMenu subtask follows with all eleven fields, and each flag is written as
        // "1" or "0".
        QCOMPARE(Stored(f.project, kTaskShortcuts),
                 (std::vector<std::vector<std::string>>{
                     {"GetValue 10001", "Description="},
                     {"CreateShortcutMenu 10002", "Description=" + description.toStdString(),
                      "File=" + name.toStdString(), "Folder=[InstallDir]\\bin",
                      "Parameter=", "IconFile=", "IsToFileLinkGroup=1", "IsToDesktop=0", "IsToStartup=0",
                      "IsToQuickLaunch=0", "IsSpecExec=0", "SpecExecDesc="}}));
    }

    void theAddButtonOpensTheBrowserForListKindOne()
    {
        Fixture f;
        int kind = -1;
        QString caption;
        QWidget* target = nullptr;
        SetFileBrowserHook([&](const QString& c, QWidget* t, int k) {
            caption = c;
            target = t;
            kind = k;
        });
        // btnCreateNewInfo asks the browser with kind 1, the page's top-level window and the
        // AppFileSelect caption.
        f.page.findChild<QToolButton*>(QStringLiteral("btnCreateNewInfo"))->click();
        QCOMPARE(kind, 1);
        QCOMPARE(target, f.page.window());
        QCOMPARE(caption, QString::fromStdString(GetResourceText(ResourceSection::Dialog, "AppFileSelect")));
    }

    void rowsOfOlderProjectsGetTheMissingColumns()
    {
        Fixture f;
        // Gives the shortcuts task its GetValue subtask, whose Description is the group name the
        // page shows.
        SetFirstFieldOrAdd(f.project, "Start Menu Name");
        // Seven columns after the description (an old project), then eight.
        AddShortcut(f.project, {{ftDescription, "Old"},
                                {ftFile, "old.exe"},
                                {ftFolder, "[InstallDir]"},
                                {ftParameter, "-x"},
                                {ftIconFile, "[InstallDir]\\old.ico"},
                                {ftIsToFileLinkGroup, "1"},
                                {ftIsToDesktop, "2"},
                                {ftIsToStartup, "abc"}});
        AddShortcut(f.project, {{ftDescription, "Newer"},
                                {ftFile, "n.exe"},
                                {ftFolder, "[InstallDir]"},
                                {ftParameter, ""},
                                {ftIconFile, ""},
                                {ftIsToFileLinkGroup, "0"},
                                {ftIsToDesktop, "0"},
                                {ftIsToStartup, "1"},
                                {ftIsToQuickLaunch, "1"}});
        f.Reload();
        QCOMPARE(f.page.FileLinkGroupDesc()->text(), QStringLiteral("Start Menu Name"));
        QCOMPARE(
            f.page.FileLinkList()->Row(0),
            QStringList({QStringLiteral("Old"), QStringLiteral("old.exe"), QStringLiteral("[InstallDir]"),
                         QStringLiteral("-x"), QStringLiteral("[InstallDir]\\old.ico"), Yes(), Yes(), No(),
                         No(), No(), QString()}));
        // From column 5 on, the newer row shows its stored startup and quick-launch flags as yes.
        // The absent IsSpecExec reads as no and the prompt as empty.
        QCOMPARE(f.page.FileLinkList()->Row(1).mid(5),
                 QStringList({No(), No(), Yes(), Yes(), No(), QString()}));
        QVERIFY(f.Write());
        const auto stored = Stored(f.project, kTaskShortcuts);
        QCOMPARE(stored.size(), size_t(3));
        QCOMPARE(stored[0], (std::vector<std::string>{"GetValue 10001", "Description=Start Menu Name"}));
        QCOMPARE(stored[1], (std::vector<std::string>{"CreateShortcutMenu 10002", "Description=Old",
                                                      "File=old.exe", "Folder=[InstallDir]", "Parameter=-x",
                                                      "IconFile=[InstallDir]\\old.ico", "IsToFileLinkGroup=1",
                                                      "IsToDesktop=1", "IsToStartup=0", "IsToQuickLaunch=0",
                                                      "IsSpecExec=0", "SpecExecDesc="}));
        // The newer row is also written with all eleven fields, twelve entries with its header,
        // under the renumbered ID 10003.
        QCOMPARE(stored[2].size(), size_t(12));
        QCOMPARE(stored[2][0], std::string("CreateShortcutMenu 10003"));
    }

    // Loading a task with no subtasks must clear the group name and the rows left from a previous
    // project. Writing it back then stores an empty group name.
    void aTaskWithoutNameClearsTheNameShownBefore()
    {
        Fixture f;
        f.page.FileLinkGroupDesc()->setText(QStringLiteral("Earlier Project"));
        f.page.AddBrowsedFiles({QStringLiteral("a.exe")}, {QStringLiteral("[InstallDir]")}, 1);
        CInstallProject fresh;
        fresh.NewProject(); // the kTaskShortcuts task without subtasks
        int counter = 10000;
        f.page.LoadFromProject(fresh, counter);
        QVERIFY(f.page.FileLinkGroupDesc()->text().isEmpty());
        QCOMPARE(f.page.FileLinkList()->RowCount(), 0);
        QVERIFY(f.page.WriteToProject(fresh, counter));
        QCOMPARE(fresh.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription), std::string());
    }

    void deleteSelectedAndClearAll()
    {
        Fixture f;
        f.page.AddBrowsedFiles({QStringLiteral("a.exe"), QStringLiteral("b.exe"), QStringLiteral("c.exe")},
                               {QStringLiteral("[X]"), QStringLiteral("[X]"), QStringLiteral("[X]")}, 1);
        f.page.FileLinkList()->SelectRow(0);
        f.page.FileLinkList()->SelectRow(2, true);
        // Rows 0 and 2 are removed together, so the row left is "b", the description made from
        // "b.exe".
        f.page.btnDeleteSelectClick();
        QCOMPARE(f.page.FileLinkList()->RowCount(), 1);
        QCOMPARE(f.page.FileLinkList()->Cell(0, 0), QStringLiteral("b"));
        f.page.btnDeleteAllClick();
        QCOMPARE(f.page.FileLinkList()->RowCount(), 0);
    }

    void theEditorFillsFromTheRowAndWritesItBack()
    {
        Fixture f;
        // Builds an icon-list task whose GetValue subtask lists two icon files as File fields. The
        // editor's icon combo offers these after an empty item.
        CTask icons = *f.project.FindTask(kTaskIconList);
        CSubTask list;
        list.SetID("10001");
        list.SetType(stGetValue);
        list.AddField(ftFile, "[InstallDir]\\a.ico");
        list.AddField(ftFile, "[InstallDir]\\b.ico");
        icons.AddSubTask(list);
        f.project.ReplaceTask(icons);
        // With no row selected, btnModifyInfoClick returns null.
        QVERIFY(!f.page.btnModifyInfoClick()); // no row selected

        f.page.AddBrowsedFiles({QStringLiteral("a.exe"), QStringLiteral("b.exe")},
                               {QStringLiteral("[InstallDir]"), QStringLiteral("[InstallDir]\\bin")}, 1);
        // Only row 1 gets an icon. The edited row 0 has an empty icon cell, so its combo shows the
        // empty item.
        f.page.FileLinkList()->SetCell(1, kLinkIconFile, QStringLiteral("[InstallDir]\\b.ico"));
        f.page.FileLinkList()->SelectRow(1);
        f.page.FileLinkList()->SelectRow(0, true); // the first selected row is edited
        QPointer<TFileLinkModify> editor = f.page.btnModifyInfoClick();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "FileLinkPropertySetting")));
        QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("lbOptionCreate"))->text(),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "OptionCreate2")));
        QCOMPARE(editor->FileLinkDesc()->text(), QStringLiteral("a"));
        QCOMPARE(editor->FolderName()->currentText(), QStringLiteral("[InstallDir]"));
        QCOMPARE(editor->IconFile()->count(), 3); // the empty item and the two icons
        QCOMPARE(editor->IconFile()->currentText(), QString());
        std::vector<std::string> folders;
        f.project.GetBoundFolders(folders, true);
        // The folder combo holds one entry per bound-folder token plus one extra entry.
        QCOMPARE(editor->FolderName()->count(), int(folders.size()) + 1);
        QVERIFY(editor->IsToFileLinkGroup()->isChecked());
        QVERIFY(!editor->IsToDesktop()->isChecked());

        // Only the program folder, a prompt picked from the list, another icon.
        QTest::mouseClick(editor->FlagLabel(1), Qt::LeftButton);
        QTest::mouseClick(editor->FlagLabel(1), Qt::LeftButton);
        editor->IsSpecExec()->setChecked(false);
        // Index 2 is the second icon, because index 0 is the empty item. Prompt index 1 is stored
        // as "[CreateToDesktop]" even though IsSpecExec is unchecked.
        editor->IconFile()->setCurrentIndex(2);
        editor->SpecExecDesc()->setCurrentIndex(1);
        editor->Param()->setText(QStringLiteral("/min"));
        QVERIFY(editor->btnSaveSettingClick());
        QCOMPARE(f.page.FileLinkList()->Row(0),
                 QStringList({QStringLiteral("a"), QStringLiteral("a.exe"), QStringLiteral("[InstallDir]"),
                              QStringLiteral("/min"), QStringLiteral("[InstallDir]\\b.ico"), Yes(), No(),
                              No(), No(), No(), QStringLiteral("[CreateToDesktop]")}));
        QVERIFY(f.Write());
        // The prompt is the last field written for the row.
        QCOMPARE(Stored(f.project, kTaskShortcuts)[1].back(), std::string("SpecExecDesc=[CreateToDesktop]"));

        // An icon that is no longer offered leaves the empty item selected.
        f.page.FileLinkList()->SelectRow(1);
        // Row 1's icon is not in the icon list, so the combo falls back to index 0. The folder
        // combo shows the row's own folder.
        f.page.FileLinkList()->SetCell(1, kLinkIconFile, QStringLiteral("[InstallDir]\\gone.ico"));
        editor = f.page.btnModifyInfoClick();
        QCOMPARE(editor->IconFile()->currentIndex(), 0);
        QCOMPARE(editor->FolderName()->currentText(), QStringLiteral("[InstallDir]\\bin"));
    }

    void theEditorRefusesBadInput_data()
    {
        // An empty description is refused without a message. A '|' in the description or the
        // parameters, or a '?' in the prompt, is refused with one message.
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("message");
        QTest::newRow("empty description") << ""
                                           << ""
                                           << "" << false;
        QTest::newRow("bar in description") << "a|b"
                                            << ""
                                            << "" << true;
        QTest::newRow("bar in parameters") << "a"
                                           << "x|y"
                                           << "" << true;
        QTest::newRow("question mark in prompt") << "a"
                                                 << ""
                                                 << "Create?" << true;
    }
    void theEditorRefusesBadInput()
    {
        QFETCH(QString, description);
        QFETCH(QString, param);
        QFETCH(QString, prompt);
        QFETCH(bool, message);
        Fixture f;
        f.page.AddBrowsedFiles({QStringLiteral("a.exe")}, {QStringLiteral("[InstallDir]")}, 1);
        f.page.FileLinkList()->SelectRow(0);
        const QStringList before = f.page.FileLinkList()->Row(0);
        QPointer<TFileLinkModify> editor = f.page.btnModifyInfoClick();
        editor->FileLinkDesc()->setText(description);
        editor->Param()->setText(param);
        editor->SpecExecDesc()->setEditText(prompt);
        // Focus is set on the file name first, so the test can check that a refused save does not
        // move it.
        editor->FileName()->setFocus();
        QVERIFY(!editor->btnSaveSettingClick());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->focusWidget(), editor->FileName()); // the focus stays
        // A refused save leaves the list row exactly as it was.
        QCOMPARE(f.page.FileLinkList()->Row(0), before);
        QCOMPARE(m_env->messages.shown.size(), size_t(message ? 1 : 0));
    }

    void theIconListKeepsTask2411()
    {
        Fixture f;
        int kind = -1;
        QWidget* target = nullptr;
        SetFileBrowserHook([&](const QString&, QWidget* t, int k) {
            target = t;
            kind = k;
        });
        // Opens the icon list dialog. Its title and its column header come from the
        // IconListSetting and FilePath texts.
        QPointer<TIconListSetting> icons = f.page.btnImportIconFileClick();
        QVERIFY(icons && icons->isVisible());
        QCOMPARE(icons->windowTitle(),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "IconListSetting")));
        QCOMPARE(icons->FileList()->headerItem()->text(0),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "FilePath")));
        icons->findChild<QToolButton*>(QStringLiteral("btnAddNewInfo"))->click();
        QCOMPARE(target, icons.data());
        // The icon list's add button asks the browser with kind 0 and the icon dialog as target.
        QCOMPARE(kind, 0);
        icons->AddBrowsedFiles({QStringLiteral("app.ico"), QStringLiteral("doc.ico")},
                               {QStringLiteral("[InstallDir]\\bin"), QStringLiteral("[InstallDir]")});
        // Each added icon is shown as its folder, a backslash and the file name.
        QCOMPARE(icons->FileList()->Cell(0, 0), QStringLiteral("[InstallDir]\\bin\\app.ico"));
        icons->btnSaveSettingClick();
        QVERIFY(!icons->isVisible());
        // The save closes the dialog and writes one GetValue subtask with ID 10001, one File field
        // per row, in a task of type ttDataSetting.
        QCOMPARE(Stored(f.project, kTaskIconList),
                 (std::vector<std::vector<std::string>>{
                     {"GetValue 10001", "File=[InstallDir]\\bin\\app.ico", "File=[InstallDir]\\doc.ico"}}));
        QCOMPARE(f.project.FindTask(kTaskIconList)->GetType(), std::uint8_t(ttDataSetting));

        // An editor opened now offers the new icons.
        f.page.AddBrowsedFiles({QStringLiteral("a.exe")}, {QStringLiteral("[InstallDir]")}, 1);
        f.page.FileLinkList()->SelectRow(0);
        // An editor opened afterwards offers the empty item plus the two new icons.
        QCOMPARE(f.page.btnModifyInfoClick()->IconFile()->count(), 3);

        // Saved with no rows: one GetValue subtask without fields.
        icons = f.page.btnImportIconFileClick();
        // The reopened dialog lists the two stored icons. Deleting the selected row leaves one,
        // and deleting all leaves none.
        QCOMPARE(icons->FileList()->RowCount(), 2);
        icons->FileList()->SelectRow(1);
        icons->btnDeleteSelectClick();
        QCOMPARE(icons->FileList()->RowCount(), 1);
        icons->btnDeleteAllClick();
        icons->btnSaveSettingClick();
        // An empty list still writes one GetValue subtask, with no fields.
        QCOMPARE(Stored(f.project, kTaskIconList),
                 (std::vector<std::vector<std::string>>{{"GetValue 10001"}}));
    }

    void withoutAnIconTaskTheEditorOffersOnlyTheEmptyIcon()
    {
        CInstallProject project;
        project.NewProject();
        // With every task cleared, the editor's icon combo still holds its empty item. The folder
        // combo stays empty, without even the empty entry.
        project.ClearTasks();
        TReportList list(nullptr, "FileLinkList", true);
        // The editor is built on a standalone list and deleted by hand at the end.
        QPointer<TFileLinkModify> editor = new TFileLinkModify(project, &list);
        QCOMPARE(editor->IconFile()->count(), 1);
        QCOMPARE(editor->FolderName()->count(), 0);
        delete editor;
    }

private:
    // Appends a GetValue subtask with ID 10001 that holds the name as its Description. It does not
    // look for an existing one, so it expects a shortcuts task without that subtask.
    static void SetFirstFieldOrAdd(CInstallProject& project, const std::string& name)
    {
        CTask task = *project.FindTask(kTaskShortcuts);
        CSubTask group;
        group.SetID("10001");
        group.SetType(stGetValue);
        group.AddField(ftDescription, name);
        task.AddSubTask(group);
        project.ReplaceTask(task);
    }
};

QTEST_MAIN(ShortcutsTest)
#include "ShortcutsTest.moc"
