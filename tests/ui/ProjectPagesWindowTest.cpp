// The properties, bound folders and registry pages inside the window: set through the tree,
// saved, reopened and built into a package that carries them.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/PathRegistrySetting.h"
#include "ui/dialogs/RegistryOperation.h"
#include "ui/main/BoundFoldersPage.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "ui/main/PropertiesPage.h"
#include "ui/main/RegistryPage.h"
#include "ui/widgets/ValueListEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace qb;
using namespace qb::ui;

namespace {

// Converts a std::string from the test directory into the QString that widgets hold and that the
// checks compare against.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Selects a top-level tree node with a real mouse click, so the window switches pages as it would
// for a user. It matches the task id stored under Qt::UserRole in column 0, and nested items are
// never searched.
void ClickNode(TMain& window, int taskId)
{
    QTreeWidget* tree = window.ProjectView();
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->data(0, Qt::UserRole).toInt() == taskId) {
            // The click goes to the viewport because visualItemRect gives rectangles in viewport
            // coordinates.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(tree->topLevelItem(row)).center());
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only, so the calling test goes on
    // with whichever page was already active.
    QFAIL("no such node");
}

// qobject_cast yields null when the window's page at that index is not a Page.
template <typename Page> Page* ShownPage(TMain& window, int index)
{
    return qobject_cast<Page*>(window.Page(index));
}

} // namespace

// Each test slot gets a fresh UiTestEnvironment in init and drops it in cleanup, so recorded
// messages and queued chooser answers never carry over from one test to the next.
class ProjectPagesWindowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // Building the window alone must create all three pages and both shared dialogs. The entry
    // dialog must be parented to the window and must not delete itself on close, so Instance()
    // still points at a live object after the dialog is dismissed.
    void theWindowMakesItsPagesAndLongLivedDialogs()
    {
        TMain window;
        QVERIFY(qobject_cast<TPropertiesPage*>(window.Page(kPropertiesPage)));
        QVERIFY(qobject_cast<TBoundFoldersPage*>(window.Page(kBoundFoldersPage)));
        QVERIFY(qobject_cast<TRegistryPage*>(window.Page(kRegistryPage)));
        QVERIFY(TRegistryOperation::Instance());
        QCOMPARE(TRegistryOperation::Instance()->parentWidget(), static_cast<QWidget*>(&window));
        QVERIFY(TPathRegistrySetting::Instance());
        QVERIFY(!TRegistryOperation::Instance()->testAttribute(Qt::WA_DeleteOnClose));
    }

    // Edits the three pages in a live window and saves under a new name. It then reopens that file
    // in a second window, checks each page reloaded, builds, and inspects the build copy of the
    // project.
    void pagesSetInTheWindowAreSavedReopenedAndBuilt()
    {
        test::WriteFile(m_env->dir.File("src/app.exe"), "MZ app");
        // A file in a subfolder of the bound folder; the final check looks for it as
        // [InstallDir]\lib\data.bin.
        test::WriteFile(m_env->dir.File("src/lib/data.bin"), std::string(5000, 'd'));
        const std::string projectPath = m_env->dir.File("proj/Demo.QBS");
        test::WriteFile(m_env->dir.File("proj/notes.txt"), "the project's folder");
        {
            // The scope destroys the first window before the file is reopened, so the second
            // window can only see what was saved.
            TMain window;
            window.show();
            // The clicks in ClickNode need the window shown and exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            ClickNode(window, 2401);
            auto* properties = ShownPage<TPropertiesPage>(window, kPropertiesPage);
            QCOMPARE(window.ActivePageIndex(), int(kPropertiesPage));
            properties->Edit("ProjectName")->setText(QStringLiteral("Demo"));
            properties->Edit("CompanyDesc")->setText(QStringLiteral("Acme"));
            properties->Edit("DiskSize")->setText(QStringLiteral("1048576"));
            // Opens the install-path registry dialog through the page; saving it writes its values
            // back into the page's settings.
            properties->btnReadPathFromRegistryClick();
            TPathRegistrySetting* pathDialog = TPathRegistrySetting::Instance();
            pathDialog->IsLoadFromRegistry()->setChecked(true);
            pathDialog->VarName()->setText(QStringLiteral("Folder"));
            pathDialog->btnSaveSettingClick();

            ClickNode(window, 2402);
            QCOMPARE(window.ActivePageIndex(), int(kBoundFoldersPage));
            auto* folders = ShownPage<TBoundFoldersPage>(window, kBoundFoldersPage);
            // The double-click on the selected cell opens the chooser, which takes this queued
            // answer. The chosen folder then becomes the list's first value.
            m_env->chooser.answers = {{Q(m_env->dir.File("src"))}};
            folders->DirListSelectCell(1, 0);
            folders->DirListDblClick();
            QCOMPARE(folders->DirList()->Value(0), Q(m_env->dir.File("src")));

            ClickNode(window, 2406);
            auto* registry = ShownPage<TRegistryPage>(window, kRegistryPage);
            // The add button shows the single shared entry dialog; saving it adds one row to the
            // registry table.
            registry->onAddClicked();
            TRegistryOperation* entry = TRegistryOperation::Instance();
            QVERIFY(entry->isVisible());
            entry->KeyName()->setText(QStringLiteral("Software\\Acme\\Demo"));
            entry->VarName()->setText(QStringLiteral("Path"));
            // Value is a combo box, so the text goes into its editable line instead of choosing an
            // item.
            entry->Value()->setEditText(QStringLiteral("[InstallDir]"));
            entry->onSaveClicked();
            QCOMPARE(registry->RegistryList()->rowCount(), 1);

            // Save As asks the chooser for the target file and takes this queued path.
            m_env->chooser.answers = {{Q(projectPath)}};
            window.muSaveAsClick();
            // Any shown message is logged before the check below fails, so the log tells which
            // refusal stopped the save.
            for (const MessageRequest& m : m_env->messages.shown)
                qWarning("message: %s", m.text.c_str());
            QVERIFY(m_env->messages.shown.empty());
            QVERIFY(window.Project().IsSaved());
            QCOMPARE(window.ActivePageIndex(), int(TMain::BlankPageIndex));
        }

        // A new window opened on the saved file, so every value checked below must have come from
        // disk.
        TMain window(projectPath);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ClickNode(window, 2401);
        auto* properties = ShownPage<TPropertiesPage>(window, kPropertiesPage);
        QCOMPARE(properties->Edit("CompanyDesc")->text(), QStringLiteral("Acme"));
        QCOMPARE(properties->Edit("DiskSize")->text(), QStringLiteral("1048576"));
        QVERIFY(properties->RegistrySettings().loadFromRegistry);
        QCOMPARE(properties->RegistrySettings().valueName, QStringLiteral("Folder"));
        ClickNode(window, 2402);
        QCOMPARE(ShownPage<TBoundFoldersPage>(window, kBoundFoldersPage)->DirList()->Value(0),
                 Q(m_env->dir.File("src")));
        ClickNode(window, 2406);
        auto* registry = ShownPage<TRegistryPage>(window, kRegistryPage);
        QCOMPARE(registry->RegistryList()->rowCount(), 1);
        // The table shows the root key joined to the subkey. The root was never set in the entry
        // dialog, so this one is the dialog's default.
        QCOMPARE(registry->RegistryList()->item(0, 0)->text(),
                 QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo"));

        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
        // Points the build at the two stub files; the third member is left empty.
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        window.muCompileProjectClick();
        // The build runs in the background; this polls until the runner is no longer active, for
        // up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        for (const MessageRequest& m : m_env->messages.shown)
            qWarning("message: %s", m.text.c_str());
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Succeeded);

        // The build script carries the registry entry, the settings and the bound files.
        const CInstallProject& built = window.BuildCopy();
        // In the build script the subkey gains a leading backslash that was not in the text typed
        // into the entry dialog.
        QCOMPARE(built.GetFieldValue(kTaskRegistry, stRegistry, ftRegSubKey),
                 std::string("\\Software\\Acme\\Demo"));
        QCOMPARE(built.GetFieldValue(kTaskRegistry, stRegistry, ftRegVarValue), std::string("[InstallDir]"));
        QCOMPARE(built.GetFieldValue(kTaskProperties, stGetAllVar, ftRegVarName), std::string("Folder"));
        QCOMPARE(built.GetFieldValue(kTaskProperties, stGetAllVar, ftDiskSize), std::string("1048576"));
        std::vector<std::string> records;
        built.GetFieldValues(kTaskExtractFiles, stFileList, ftFile, records);
        // The check passes if any file record contains the packed file's target path.
        bool packed = false;
        for (const std::string& record : records)
            packed = packed || record.find("[InstallDir]\\lib\\data.bin") != std::string::npos;
        QVERIFY(packed);
    }
};

QTEST_MAIN(ProjectPagesWindowTest)
#include "ProjectPagesWindowTest.moc"
