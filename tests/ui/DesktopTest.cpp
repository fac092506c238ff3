// The program among the others: one instance, the start without texts, the desktop's file
// association, how programs and documents are started, file dialog filters.
#include "UiTestSupport.h"

#include "platform/DesktopAssociation.h"
#include "platform/SingleInstance.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/main/InstanceChannel.h"
#include "ui/main/Program.h"
#include "ui/widgets/FileChooser.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Runs the program with extra environment; gives false when it did not end within `ms`.
bool RunProgram(QProcess& process, const QStringList& arguments, const QStringList& environment, int ms)
{
    // Starts from the system environment, then applies each "NAME=value" line as an override;
    // section splits only at the first '=', so a value may itself contain '='.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& line : environment)
        env.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    // The program path comes from the QB_PROGRAM_FILE definition.
    process.start(QStringLiteral(QB_PROGRAM_FILE), arguments);
    if (process.waitForFinished(ms))
        return true;
    // On a timeout the process is killed and waited for, so the QProcess is not destroyed while
    // its program is still running.
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void theLockAdmitsOneInstance()
    {
        test::TempDir runtime;
        // SavedEnvironment restores XDG_RUNTIME_DIR afterwards, so the change made below stays
        // inside this test.
        test::SavedEnvironment saved({"XDG_RUNTIME_DIR"});
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
        {
            SingleInstanceLock first;
            SingleInstanceLock second;
            QCOMPARE(first.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::Acquired);
            // The lock file must lie inside the runtime folder.
            QVERIFY(first.LockPath().rfind(runtime.Path(), 0) == 0);
            QCOMPARE(second.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::AlreadyRunning);
            QVERIFY(!second.IsHeld());
            // After the first lock is released, the second one can acquire it.
            first.Release();
            QCOMPARE(second.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::Acquired);
        }
        // When the runtime folder does not exist, Acquire reports Unavailable instead of
        // succeeding somewhere else.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path() + "/missing"));
        SingleInstanceLock lock;
        QCOMPARE(lock.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::Unavailable);
    }

    void aSecondStartEndsSilently()
    {
        test::TempDir runtime;
        // The lock is declared outside the block, so it stays held after the environment is
        // restored, for as long as the child program runs.
        SingleInstanceLock running;
        {
            test::SavedEnvironment saved({"XDG_RUNTIME_DIR"});
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
            QCOMPARE(running.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::Acquired);
        }

        QProcess second;
        // The child gets the runtime folder through its own environment; it must find the lock,
        // exit with code 0, and write nothing to stdout or stderr.
        QVERIFY(RunProgram(second, {}, {QStringLiteral("XDG_RUNTIME_DIR=") + Q(runtime.Path())}, 20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
    }

    void aSecondStartHandsItsProjectToTheRunningProgram()
    {
        // This test is the running program: it holds the lock and listens on the channel.
        test::TempDir runtime;
        test::TempDir projects;
        SingleInstanceLock running;
        // The test itself plays the running program: it holds the lock and listens for files
        // handed over by a second start.
        TInstanceChannel channel;
        {
            test::SavedEnvironment saved({"XDG_RUNTIME_DIR"});
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path()));
            QCOMPARE(running.Acquire("Quillbundle5.0"), SingleInstanceLock::Result::Acquired);
            QVERIFY(channel.Listen());
        }
        QSignalSpy handed(&channel, &TInstanceChannel::FileHanded);

        // A file manager starts the program in the file's folder with a relative name.
        QProcess second;
        second.setWorkingDirectory(Q(projects.Path()));
        // The name with a blank is passed as one argument, the same way a file manager passes it.
        QVERIFY(RunProgram(second, {QStringLiteral("My Demo.QBS")},
                           {QStringLiteral("XDG_RUNTIME_DIR=") + Q(runtime.Path())}, 20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        // The signal may already have arrived while the child ran; otherwise the test waits for
        // it.
        QVERIFY(handed.count() == 1 || handed.wait());
        // The handed path must be absolute, resolved against the child's working folder rather
        // than the test's.
        QCOMPARE(handed[0][0].toString(), Q(projects.File("My Demo.QBS")));
    }

    void withoutTextsTheProgramEndsAtOnce()
    {
        test::TempDir runtime;
        test::TempDir empty;
        QProcess program;
        // An empty program folder leaves the program without its interface texts; it must exit
        // with code 1 and give the reason on stderr.
        QVERIFY(RunProgram(program, {},
                           {QStringLiteral("XDG_RUNTIME_DIR=") + Q(runtime.Path()),
                            QStringLiteral("QUILLBUNDLE_PROGRAM_DIR=") + Q(empty.Path())},
                           20000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("interface texts"));
    }

    void theAssociationFilesAreWrittenOnceAndQuoted()
    {
        test::TempDir data;
        DesktopAssociationFiles files;
        // The path contains a blank, a '$', a '%' and double quotes, all of which need escaping in
        // a desktop entry.
        const std::string program = "/opt/My $Tools/50% \"q\"/quillbundle";
        QVERIFY(WriteDesktopAssociation(data.Path(), program, "/opt/icon.png", files));
        QVERIFY(files.mimeChanged && files.desktopChanged);
        const std::string mime = test::ReadFile(files.mimePackage);
        QVERIFY(mime.find("<glob pattern=\"*.qbs\"/>") != std::string::npos);
        QVERIFY(mime.find("<glob pattern=\"*.qbi\"/>") != std::string::npos);
        QVERIFY(mime.find("case-sensitive") == std::string::npos); // globs match any letter case
        const std::string entry = test::ReadFile(files.desktopEntry);
        // Inside the quoted Exec argument, '$' and '"' each get a backslash, and the entry's
        // string escaping then doubles that backslash; '%' becomes "%%" because a single '%'
        // starts a field code.
        QVERIFY2(entry.find("Exec=\"/opt/My \\\\$Tools/50%% \\\\\"q\\\\\"/quillbundle\" %f\n") !=
                     std::string::npos,
                 entry.c_str());
        QVERIFY(entry.find("MimeType=application/x-quillbundle-project;\n") != std::string::npos);
        QVERIFY(entry.find("Icon=/opt/icon.png\n") != std::string::npos);

        // Writing the same content again must report that neither file changed.
        QVERIFY(WriteDesktopAssociation(data.Path(), program, "/opt/icon.png", files));
        QVERIFY(!files.mimeChanged && !files.desktopChanged);
        // A program path with a line break is refused, because a desktop entry value cannot span
        // lines.
        QVERIFY(!WriteDesktopAssociation(data.Path(), "/opt/two\nlines", "", files));
        // A folder that cannot be created makes the write fail.
        QVERIFY(!WriteDesktopAssociation("/proc/no-such-folder", program, "", files));
    }

    void theMimePackageIsReadByTheDesktopsTool()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (tool.isEmpty())
            QSKIP("update-mime-database is not installed");
        test::TempDir data;
        DesktopAssociationFiles files;
        QVERIFY(WriteDesktopAssociation(data.Path(), "/usr/bin/quillbundle", "", files));
        // The desktop's own tool must accept the package and list both globs in the globs2 file it
        // produces.
        QCOMPARE(QProcess::execute(tool, {Q(data.File("mime"))}), 0);
        const std::string globs = test::ReadFile(data.File("mime/globs2"));
        QVERIFY2(globs.find("application/x-quillbundle-project:*.qbs") != std::string::npos, globs.c_str());
        QVERIFY(globs.find("application/x-quillbundle-project:*.qbi") != std::string::npos);
    }

    void howAProgramIsStarted_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("wine");
        QTest::addColumn<int>("method");
        const QString wine = QStringLiteral("/usr/bin/wine");
        // The literal is split after the "\x7f" escape; otherwise 'E' and 'F', both hex digits,
        // would become part of the escape.
        QTest::newRow("native program") << QByteArray("\x7f"
                                                      "ELF....")
                                        << true << wine << int(StartMethod::Direct);
        QTest::newRow("script") << QByteArray("#!/bin/sh\n") << true << wine << int(StartMethod::Direct);
        // The rows set out the rules: a native header or a script runs directly only if
        // executable; an "MZ" file goes to wine whenever a wine path is given, even without the
        // execute bit; with no wine, or for any other content, the default handler is used.
        QTest::newRow("script, not executable")
            << QByteArray("#!/bin/sh\n") << false << wine << int(StartMethod::DefaultHandler);
        QTest::newRow("windows program, wine")
            << QByteArray("MZ....") << false << wine << int(StartMethod::Wine);
        QTest::newRow("windows program, no wine")
            << QByteArray("MZ....") << true << QString() << int(StartMethod::DefaultHandler);
        QTest::newRow("document") << QByteArray("<html>") << false << wine
                                  << int(StartMethod::DefaultHandler);
    }
    void howAProgramIsStarted()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, wine);
        QFETCH(int, method);
        test::TempDir dir;
        const QString path = Q(dir.File("My Setup.exe"));
        test::WriteFile(path.toStdString(), content.toStdString());
        QFile file(path);
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        // In this test only the file's content, its execute bit and the wine path vary between
        // rows.
        StartPlan plan = PlanProgramStart(path, wine);
        QCOMPARE(int(plan.method), method);
        // For a wine start the program is the wine path and the file is its only argument; for the
        // other methods the file itself is the program and no arguments are given.
        if (plan.method == StartMethod::Wine) {
            QCOMPARE(plan.program, wine);
            QCOMPARE(plan.arguments, QStringList{path}); // one argument: no shell splits the blank
        } else {
            QCOMPARE(plan.program, path);
            QVERIFY(plan.arguments.isEmpty());
        }
    }

    void fileDialogFiltersMatchAnyLetterCase()
    {
        // Each letter of an extension becomes an upper/lower-case character class, and the pattern
        // list is joined by spaces inside the parentheses after the description.
        QCOMPARE(ToQtNameFilters(QStringLiteral("Install projects|*.QBS;*.QBI")),
                 QStringList{QStringLiteral("Install projects (*.[Qq][Bb][Ss] *.[Qq][Bb][Ii])")});
        // A pair with an empty description still yields a filter, so two pairs give two filters.
        QCOMPARE(ToQtNameFilters(QStringLiteral("|*.bmp|Pictures|*.jpg")).size(), 2);
        QVERIFY(ToQtNameFilters(QString()).isEmpty());
    }

    void theCommandLineTailIsOnePath()
    {
        // The tail joins every argument after the program name with single spaces, so a path split
        // at its blank becomes whole again; the program name alone gives an empty string.
        QCOMPARE(CommandLineTail({QStringLiteral("quillbundle")}), QString());
        QCOMPARE(CommandLineTail(
                     {QStringLiteral("quillbundle"), QStringLiteral("My"), QStringLiteral("Setup.QBS")}),
                 QStringLiteral("My Setup.QBS"));
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
