// The installer pages, components, shortcuts and file lists set in the window alone: saved,
// reopened and built into a package whose build script carries them.
#include "UiTestSupport.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/dialogs/FileLinkModify.h"
#include "ui/dialogs/FilePageForm.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/ShowFinishTwo.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/ComponentsPage.h"
#include "ui/main/FileListPage.h"
#include "ui/main/Main.h"
#include "ui/main/ShortcutsPage.h"
#include "ui/main/UninstallPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qb;
using namespace qb::ui;

namespace {

// Walks only the top-level rows for the one whose user-role data equals taskId and clicks its
// centre, so the page switch goes through the same mouse handling as a user's click. An id not
// found in the tree fails the test.
void ClickNode(TMain& window, int taskId)
{
    QTreeWidget* tree = window.ProjectView();
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->data(0, Qt::UserRole).toInt() == taskId) {
            // The click goes to the viewport because visualItemRect gives rectangles in viewport
            // coordinates, not in the tree widget's own.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(tree->topLevelItem(row)).center());
            return;
        }
    }
    QFAIL("no such node");
}

// Searches all of the window's descendants by object name. It returns null when no child of type T
// has that name, so each caller first triggers the command that creates the dialog.
template <typename T> T* Dialog(TMain& window, const char* name)
{
    return window.findChild<T*>(QLatin1String(name));
}

// Turns the out-parameter of GetFieldValues into a returned vector, so a whole list of values can
// be compared against an expected vector in one QCOMPARE.
std::vector<std::string> Values(const CInstallProject& project, const char* taskId, std::uint8_t subTask,
                                std::uint8_t field)
{
    std::vector<std::string> values;
    project.GetFieldValues(taskId, subTask, field, values);
    return values;
}

// Checks the settings that the test makes, in the edited project or in the build script.
void CheckSettings(const CInstallProject& p, const std::string& licence)
{
    // The licence page keeps the full path that the chooser answered, and ticking its show box
    // leaves the licence task marked for execution.
    QCOMPARE(p.GetFieldValue(kTaskLicence, stShowSoftDoc, ftFile), licence);
    QVERIFY(p.FindTask(kTaskLicence)->GetIsExec());
    QCOMPARE(Values(p, kTaskFinish2, stRunApp, ftDescription), (std::vector<std::string>{"Run app.exe"}));
    QCOMPARE(p.GetFieldValue(kTaskComponents, stGetValue, ftComList), std::string("Font Pack"));
    QCOMPARE(p.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription), std::string("Demo Tools"));
    QCOMPARE(Values(p, kTaskShortcuts, stCreateShortcutMenu, ftDescription),
             (std::vector<std::string>{"Demo", "tool"}));
    // Desktop flags are stored as "1"/"0" text, one per shortcut in list order. The first shortcut
    // was edited onto the desktop; the second kept the default.
    QCOMPARE(Values(p, kTaskShortcuts, stCreateShortcutMenu, ftIsToDesktop),
             (std::vector<std::string>{"1", "0"}));
    // The registered library keeps a "/1" after its install path; the check only compares that
    // text as the window writes it.
    QCOMPARE(Values(p, kTaskRegisterComponents, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\bin\\comp.dll/1"}));
    QCOMPARE(Values(p, kTaskFonts, stGetValue, ftFile), (std::vector<std::string>{"[InstallDir]\\font.ttf"}));
    QCOMPARE(Values(p, kTaskFileFilter, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\bin\\tool.exe"}));
    QCOMPARE(Values(p, kTaskKeptFiles, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\settings.ini"}));
    QCOMPARE(Values(p, kTaskNoCompress, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\app.exe"}));
    QCOMPARE(Values(p, kTaskCleanUp, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\old.log"}));
    QCOMPARE(Values(p, kTaskRunAfterInstall, stGetValue, ftFile),
             (std::vector<std::string>{"[InstallDir]\\app.exe"}));
    // Unticking the first uninstall box and ticking the second are stored as "0" and "1".
    QCOMPARE(p.GetFieldValue(kTaskUninstall, stGetValue, ftCreateUnInstall1), std::string("0"));
    QCOMPARE(p.GetFieldValue(kTaskUninstall, stGetValue, ftCreateUnInstall2), std::string("1"));
}

} // namespace

// init gives each slot a fresh UiTestEnvironment and cleanup drops it, so chooser answers, message
// logs and the temporary folder never carry over from one slot to the next.
class InstallerSettingsWindowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void settingsMadeInTheWindowReachTheBuildScript()
    {
        // The build reads real files under src, the folder bound below. Writing the readme creates
        // the proj folder before the save-as targets it.
        test::WriteFile(m_env->dir.File("src/app.exe"), "MZ app");
        test::WriteFile(m_env->dir.File("src/bin/tool.exe"), "MZ tool");
        test::WriteFile(m_env->dir.File("src/bin/comp.dll"), "MZ dll");
        const std::string licence = m_env->dir.File("docs/licence.htm");
        test::WriteFile(licence, "<html><body>Licence</body></html>");
        const std::string projectPath = m_env->dir.File("proj/Demo.QBS");
        test::WriteFile(m_env->dir.File("proj/readme.txt"), "the project's folder");
        {
            TMain window;
            window.show();
            // Tree items only get usable rectangles once the window is exposed, and ClickNode
            // depends on those rectangles.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // What the properties and bound folders pages would set: publisher, language, folder.
            QVERIFY(test::SetFirstField(window.Project(), kTaskProperties, ftCompanyDesc, "Acme"));
            QVERIFY(test::SetFirstField(window.Project(), kTaskProperties, ftLanguage, "409"));
            QVERIFY(test::SetFirstField(window.Project(), kTaskBoundFolders, ftPathValue,
                                        m_env->dir.File("src")));

            window.Action("muLicenseDialog")->trigger();
            auto* licenceDialog = Dialog<TFilePageForm>(window, "ReadSoftDoc");
            licenceDialog->IsShow()->setChecked(true);
            // The scripted chooser answers the next file request with the licence path, so
            // BrowseClick fills the field without a real dialog.
            m_env->chooser.answers = {{QString::fromStdString(licence)}};
            licenceDialog->BrowseClick();
            QVERIFY(licenceDialog->onSaveClicked());

            // Node 2001 is the third tree row, the installer pages list. Row 6 of its dialog list
            // is selected before the settings button opens the ShowFinishTwo dialog used next.
            ClickNode(window, 2001);
            auto* dialogList = window.Page(kDialogsPage)->findChild<TReportList*>(QStringLiteral("DlgList"));
            dialogList->SelectRow(6);
            window.Page(kDialogsPage)->findChild<QToolButton*>(QStringLiteral("btnSettingBrowse"))->click();
            auto* finish = Dialog<TShowFinishTwo>(window, "ShowFinishTwo");
            finish->AddBrowsedFiles({QStringLiteral("app.exe")}, {QStringLiteral("[InstallDir]")});
            QVERIFY(finish->onSaveClicked());

            ClickNode(window, 2403);
            auto* components = qobject_cast<TComponentsPage*>(window.Page(kComponentsPage));
            // The list is expected to hold two components; checking the second one gives the "Font
            // Pack" value that CheckSettings expects.
            QCOMPARE(components->ComList()->count(), 2);
            components->ComList()->item(1)->setCheckState(Qt::Checked);

            ClickNode(window, 2404);
            auto* shortcuts = qobject_cast<TShortcutsPage*>(window.Page(kShortcutsPage));
            shortcuts->FileLinkGroupDesc()->setText(QStringLiteral("Demo Tools"));
            // Two files are added with kind 1 as the two shortcut rows. Row 0, the app, is renamed
            // "Demo" and put on the desktop in the editor; the tool row keeps the description
            // "tool".
            window.AddBrowsedFiles({QStringLiteral("app.exe")}, {QStringLiteral("[InstallDir]")}, 1);
            window.AddBrowsedFiles({QStringLiteral("tool.exe")}, {QStringLiteral("[InstallDir]\\bin")}, 1);
            shortcuts->FileLinkList()->SelectRow(0);
            TFileLinkModify* editor = shortcuts->btnModifyInfoClick();
            editor->FileLinkDesc()->setText(QStringLiteral("Demo"));
            editor->IsToDesktop()->setChecked(true);
            QVERIFY(editor->btnSaveSettingClick());

            // Each case gives a tree node, the kind passed to AddBrowsedFiles for that node's
            // list, and the file and install folder to add. Each entry must match what
            // CheckSettings reads back for that task.
            struct ListCase
            {
                int taskId;
                int kind;
                const char* name;
                const char* folder;
            };
            const ListCase lists[] = {
                {2405, 2, "comp.dll", "[InstallDir]\\bin"}, {2407, 3, "font.ttf", "[InstallDir]"},
                {2414, 4, "tool.exe", "[InstallDir]\\bin"}, {2413, 5, "settings.ini", "[InstallDir]"},
                {2408, 6, "app.exe", "[InstallDir]"},       {2409, 7, "old.log", "[InstallDir]"},
                {2415, 8, "app.exe", "[InstallDir]"},
            };
            for (const ListCase& l : lists) {
                ClickNode(window, l.taskId);
                window.AddBrowsedFiles({QLatin1String(l.name)}, {QLatin1String(l.folder)}, l.kind);
            }
            ClickNode(window, 2410);
            auto* uninstall = qobject_cast<TUninstallPage*>(window.Page(kUninstallPage));
            uninstall->CreateUnInstall1()->setChecked(false);
            uninstall->CreateUnInstall2()->setChecked(true);

            // The save-as request is answered with the project path. Any message shown is logged
            // before the assertion, so a failed save reports its text.
            m_env->chooser.answers = {{QString::fromStdString(projectPath)}};
            window.muSaveAsClick();
            for (const MessageRequest& m : m_env->messages.shown)
                qWarning("message: %s", m.text.c_str());
            QVERIFY(m_env->messages.shown.empty());
            QVERIFY(window.Project().IsSaved());
            CheckSettings(window.Project(), licence);
        }

        // Reopening from the saved file and checking again shows that the settings survived the
        // file round trip, not only the in-memory project.
        TMain window(projectPath);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CheckSettings(window.Project(), licence);
        ClickNode(window, 2404);
        auto* shortcuts = qobject_cast<TShortcutsPage*>(window.Page(kShortcutsPage));
        // Both shortcuts come back as rows, and the first shows BoolText(true) in its desktop
        // column.
        QCOMPARE(shortcuts->FileLinkList()->RowCount(), 2);
        QCOMPARE(shortcuts->FileLinkList()->Cell(0, kLinkToDesktop), QString::fromStdString(BoolText(true)));
        ClickNode(window, 2403);
        QCOMPARE(
            qobject_cast<TComponentsPage*>(window.Page(kComponentsPage))->ComList()->item(1)->checkState(),
            Qt::Checked);

        // The setup library is written as 4096 bytes, "MZ" followed by 4094 zero bytes. Its path
        // and the uninstaller's path go into the build options before the build starts.
        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        window.muCompileProjectClick();
        // QTRY polls for up to 60000 ms until the runner is no longer active; only then is the
        // outcome read.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        for (const MessageRequest& m : m_env->messages.shown)
            qWarning("message: %s", m.text.c_str());
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Succeeded);

        // BuildCopy is the project as handed to the build, so running the same checks on it shows
        // that the window's settings reached the script.
        const CInstallProject& built = window.BuildCopy();
        CheckSettings(built, licence);
        // Joins every extract-files record into one newline-separated string, so the checks below
        // can search all records at once.
        const std::string records = [&built] {
            std::string all;
            for (const std::string& r : Values(built, kTaskExtractFiles, stFileList, ftFile))
                all += r + "\n";
            return all;
        }();
        QVERIFY(records.find("[InstallDir]\\app.exe") != std::string::npos);
        // tool.exe was added to the filter list on node 2414, so no extract record may name it,
        // while app.exe and comp.dll must still appear.
        QVERIFY(records.find("tool.exe") == std::string::npos); // left out by the filter
        QVERIFY(records.find("comp.dll") != std::string::npos);
    }
};

QTEST_MAIN(InstallerSettingsWindowTest)
#include "InstallerSettingsWindowTest.moc"
