// The keyboard of the main window: the command keys shown in the menus, the Alt mnemonics, and
// the unsaved-changes marker of the title.
#include "UiTestSupport.h"

#include "common/ProgramDir.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/main/Main.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void theMenusShowTheCommandKeysAndKeepTheirMnemonics()
    {
        TMain window;
        struct Case
        {
            const char* action;
            const char* keys;
        };
        const Case kCases[] = {
            {"muNewProject", "Ctrl+N"},   {"muOpenProject", "Ctrl+O"}, {"muSaveProject", "Ctrl+S"},
            {"muSaveAs", "Ctrl+Shift+S"}, {"muCompileProject", "F7"},  {"muRunSrcInstall", "F5"},
            {"muExit", "Ctrl+Q"},         {"muSoftwareReadme", "F1"},
        };
        for (const Case& c : kCases) {
            QAction* action = window.Action(c.action);
            QVERIFY2(action, c.action);
            QCOMPARE(action->shortcut(), QKeySequence(QLatin1String(c.keys)));
            QVERIFY2(action->text().contains(QLatin1Char('&')), c.action);
        }
        // Every key is used once, and the test and build-settings items sit beside the build commands.
        QList<QKeySequence> seen;
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->objectName()));
            seen << action->shortcut();
        }
        QCOMPARE(seen.size(), qsizetype(std::size(kCases)));
        QMenu* project = window.findChild<QMenu*>(QStringLiteral("muProject"));
        QList<QAction*> items = project->actions();
        items.removeIf([](QAction* item) { return item->isSeparator(); });
        const qsizetype run = items.indexOf(window.Action("muRunSrcInstall"));
        QCOMPARE(items.indexOf(window.Action("muTestInstaller")), run + 1);
        QCOMPARE(items.indexOf(window.Action("muBuildSettings")), run + 2);
        QCOMPARE(window.Action("muBuildSettings")->text(),
                 Q(GetResourceText(ResourceSection::Menu, "BuildSettings")));
    }

    // The keys reach their commands in the shown window.
    void theKeysRunTheirCommands()
    {
        TMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(m_env->launcher.opened.size(), size_t(1));
        QVERIFY(m_env->launcher.opened[0].toLocalFile().endsWith(QLatin1String(kHelpPage)));

        // Ctrl+S on a project without a file asks for its name: the save dialog.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_env->chooser.requests.size(), size_t(1));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_env->chooser.requests.size(), size_t(2));

        // Ctrl+N on a changed project asks the save question first (Cancel keeps it).
        window.Project().SetSaved(false);
        m_env->messages.answers = {MessageAnswer::Cancel};
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].caption, GetResourceText(ResourceSection::Message, "ProjectSave"));

        // Ctrl+Q closes the window after the same question.
        m_env->messages.answers = {MessageAnswer::No};
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        QTRY_VERIFY(!window.isVisible());
    }

    // "*" follows the project's saved state through editing, saving, new and open.
    void theTitleMarksUnsavedChanges()
    {
        const std::string path = m_env->dir.File("Marked.QBS");
        test::WriteProjectFile(path, "Marked");
        TMain window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - My Software"));

        // A page written back, or a dialog's save, changes the project.
        CTask task;
        task.CopyFrom(*window.Project().FindTask(kTaskProperties));
        QVERIFY(window.Project().ReplaceTask(task));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - My Software*"));

        m_env->messages.answers = {MessageAnswer::No};
        window.RecentFileClick(Q(path));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - Marked"));
        window.Project().SetSaved(false);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - Marked*"));
        window.muSaveProjectClick();
        QVERIFY(window.Project().IsSaved());
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - Marked"));

        window.Project().SetSaved(false);
        m_env->messages.answers = {MessageAnswer::No};
        window.muNewProjectClick();
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - My Software"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
