// "Test Installer": the runner reads quillbundle-cli try's events, the dialog shows the report,
// and the window's command in English and Chinese.
#include "UiTestSupport.h"

#include "texts/TextResources.h"
#include "ui/dialogs/TryReportDialog.h"
#include "ui/main/Main.h"
#include "ui/main/TryInstallerCommand.h"
#include "ui/main/TryInstallerRunner.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

// A damaged run as the command prints it (docs/cli.md), cut at odd places by the pipe.
const QByteArray kEvents =
    "{\"event\":\"start\",\"command\":\"try\",\"version\":\"5.4\"}\n"
    "{\"event\":\"progress\",\"step\":\"install\",\"text\":\"installing: C:\\\\quillbundle-try\\\\Demo.exe "
    "/S\"}\n"
    "not json\n"
    "{\"event\":\"file\",\"target\":\"[InstallDir]\\\\a.txt\",\"path\":\"C:\\\\Demo\\\\a.txt\",\"check\":"
    "\"differs\","
    "\"expected_size\":5,\"expected_crc32\":\"00000001\",\"size\":5,\"crc32\":\"00000002\"}\n"
    "{\"event\":\"registry\",\"key\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Demo\",\"name\":\"Path\",\"data\":"
    "\"C:\\\\Demo\"}\n"
    "{\"event\":\"shortcut\",\"path\":\"C:\\\\users\\\\Public\\\\Desktop\\\\Demo.lnk\",\"target\":\"C:"
    "\\\\Demo\\\\demo.exe\","
    "\"arguments\":\"\",\"readable\":true}\n"
    "{\"event\":\"leftover\",\"kind\":\"file\",\"path\":\"C:\\\\Demo\\\\a.txt\"}\n"
    "{\"event\":\"end\",\"command\":\"try\",\"outcome\":\"failed\",\"exit_code\":1}\n";

// Reads a text of the message section as a QString, so the compares follow whatever texts were
// loaded instead of fixed English.
QString Message(const char* key)
{
    return ToQt(GetResourceText(ResourceSection::Message, key));
}

} // namespace

class TryInstallerTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    // init runs before every test and cleanup after it, so each test gets a fresh environment with
    // its seams installed, and the texts are loaded again each time.
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        QVERIFY(LoadTextResources());
    }
    // Resetting the environment removes the file browser hook and closes forms the test left open.
    void cleanup() { m_env.reset(); }

    void theReportShowsEverySection()
    {
        TTryInstallerRunner runner;
        TTryReportDialog dialog;
        connect(&runner, &TTryInstallerRunner::Progress, &dialog, &TTryReportDialog::SetProgress);
        connect(&runner, &TTryInstallerRunner::Finished, &dialog, &TTryReportDialog::ShowReport);
        // ShowRunning puts the dialog into its running state, whose button cancels.
        dialog.ShowRunning(QStringLiteral("/out/Demo.exe"));
        QVERIFY(dialog.IsRunning());
        QCOMPARE(dialog.Button()->text(), Message("TestInstallerCancel"));
        // The events arrive in 7-byte pieces that split lines and JSON values in the middle, so
        // the runner must keep incomplete lines until their rest arrives.
        for (qsizetype at = 0; at < kEvents.size(); at += 7)
            runner.TakeOutput(kEvents.mid(at, 7));
        QCOMPARE(dialog.ProgressLabel()->text(),
                 QStringLiteral("installing: C:\\quillbundle-try\\Demo.exe /S"));
        // kEvents has eight lines; dropping the one that is not JSON leaves 7 events.
        QCOMPARE(runner.Events().size(), qsizetype(7)); // the line that is not JSON is left out
        // End(1) passes the exit code 1; the dialog leaves its running state and its button
        // becomes Close.
        runner.End(1);
        QVERIFY(!dialog.IsRunning());
        QCOMPARE(dialog.Button()->text(), Message("TestInstallerClose"));
        // If the failure text were empty, the startsWith check below would always pass, so
        // emptiness is ruled out first.
        QVERIFY(!Message("TestInstallerFailed").isEmpty());
        QVERIFY(dialog.ResultLabel()->text().startsWith(Message("TestInstallerFailed")));
        // A file row shows the check, the path, and the found size and crc32: 5 and 00000002, not
        // the expected 00000001.
        QCOMPARE(dialog.SectionRows("TestInstallerFiles"),
                 QStringList{QStringLiteral("differs  C:\\Demo\\a.txt  5 00000002")});
        QCOMPARE(dialog.SectionRows("TestInstallerRegistry"),
                 QStringList{QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Demo | Path = C:\\Demo")});
        // The trailing space comes from the empty arguments that follow the target.
        QCOMPARE(dialog.SectionRows("TestInstallerShortcuts"),
                 QStringList{QStringLiteral("C:\\users\\Public\\Desktop\\Demo.lnk -> C:\\Demo\\demo.exe ")});
        QCOMPARE(dialog.SectionRows("TestInstallerLeftovers"),
                 QStringList{QStringLiteral("file  C:\\Demo\\a.txt")});
    }

    void theRunnerRunsTheCommandInTheBackground()
    {
        // A stand-in for quillbundle-cli that prints the events and ends with their code.
        const QString script = QString::fromStdString(m_env->dir.File("fake-cli.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script exits with 2 unless its first argument is try and its third is --json, so a
        // wrong command line fails the test; the quoted EOF makes the shell print the events
        // without expanding anything, and the script then exits with 1.
        file.write("#!/bin/sh\n[ \"$1\" = try ] && [ \"$3\" = --json ] || exit 2\ncat <<'EOF'\n" + kEvents +
                   "EOF\nexit 1\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QUILLBUNDLE_CLI names the program the runner starts, here the script.
        qputenv("QUILLBUNDLE_CLI", script.toUtf8());
        TTryInstallerRunner runner;
        QSignalSpy finished(&runner, &TTryInstallerRunner::Finished);
        QSignalSpy progress(&runner, &TTryInstallerRunner::Progress);
        QVERIFY(runner.Start(QStringLiteral("/out/Demo.exe")));
        // A second Start while a run is going is refused.
        QVERIFY(!runner.Start(QStringLiteral("/out/Demo.exe"))); // one run at a time
        QVERIFY(finished.wait(60000));
        // The variable is removed again so that later tests are not affected.
        qunsetenv("QUILLBUNDLE_CLI");
        // Finished carries the exit code first and the list of events second.
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QCOMPARE(finished.at(0).at(1).value<QList<QJsonObject>>().size(), qsizetype(7));
        // The events hold exactly one progress line, so exactly one Progress signal is expected.
        QCOMPARE(progress.size(), qsizetype(1));
    }

    void theWindowsCommandNeedsAnInstaller()
    {
        TMain window;
        QAction* action = window.Action("muTestInstaller");
        QVERIFY(action);
        QCOMPARE(action->text(), ToQt(GetResourceText(ResourceSection::Menu, "TestInstaller")));
        QCOMPARE(action->text(), QStringLiteral("Test &Installer"));
        // No installer exists at this point, so triggering the action shows a message instead of
        // starting a run.
        action->trigger();
        // The message goes to the environment's recording sink, not to a real box.
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text,
                 GetResourceText(ResourceSection::Message, "TestInstallerNoInstaller"));
        // The report dialog and the runner both exist, but the dialog stays hidden and the runner
        // stays idle.
        QVERIFY(FindTryReportDialog(window) && !FindTryReportDialog(window)->isVisible());
        QVERIFY(FindTryRunner(window) && !FindTryRunner(window)->IsRunning());
    }

    void theCommandSpeaksChinese()
    {
        const QByteArray before = qgetenv("QUILLBUNDLE_LOCALE");
        // Each locale gets a new main window, created after the variable has been set.
        for (const char* locale : {"804", "404"}) {
            qputenv("QUILLBUNDLE_LOCALE", locale);
            TMain window;
            QVERIFY(window.IsCreated());
            const QString text = window.Action("muTestInstaller")->text();
            // The Chinese caption keeps the T accelerator in the form "(&T)" and holds no English
            // "Test".
            QVERIFY2(text.contains(QStringLiteral("(&T)")) && !text.contains(QStringLiteral("Test")),
                     qPrintable(text));
            TTryReportDialog dialog;
            QVERIFY(!dialog.windowTitle().isEmpty() &&
                    !dialog.windowTitle().contains(QStringLiteral("Test")));
        }
        // The value saved before the loop is put back.
        qputenv("QUILLBUNDLE_LOCALE", before);
    }
};

QTEST_MAIN(TryInstallerTest)
#include "TryInstallerTest.moc"
