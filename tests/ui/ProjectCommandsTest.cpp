// The project file commands: the save question of every command, open, reopen, save, save as
// and the project on the command line.
#include "UiTestSupport.h"

#include "project/InstallProject.h"
#include "ui/main/InstanceChannel.h"
#include "ui/main/Main.h"
#include "ui/main/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace qb;
using namespace qb::ui;

namespace {

// Converts the std::string paths from the test helpers into the QString that the window's slots
// and the recent list use.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// These are the commands that can discard the current project. They are stored as int in the data
// table, so the enum needs no registration with QMetaType.
enum class Command
{
    New,
    Open,
    Reopen,
    Close,
};

} // namespace

class ProjectCommandsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    // init and cleanup run around every test function and every data row. Each run therefore gets
    // a new temporary folder, empty answer queues and empty request logs.
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void everyCommandAsksOnceAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        // Each of the four commands is paired with three answers, giving twelve rows. Yes and No
        // let the command go on, while Cancel stops it.
        const std::pair<const char*, Command> commands[] = {{"new", Command::New},
                                                            {"open", Command::Open},
                                                            {"reopen", Command::Reopen},
                                                            {"close", Command::Close}};
        for (auto [name, command] : commands) {
            QTest::addRow("%s, yes", name) << int(command) << int(MessageAnswer::Yes) << true;
            QTest::addRow("%s, no", name) << int(command) << int(MessageAnswer::No) << true;
            QTest::addRow("%s, cancel", name) << int(command) << int(MessageAnswer::Cancel) << false;
        }
    }
    void everyCommandAsksOnceAboutUnsavedChanges()
    {
        QFETCH(int, command);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        const std::string first = m_env->dir.File("First.QBS");
        const std::string second = m_env->dir.File("Second.QBS");
        test::WriteProjectFile(first, "First");
        test::WriteProjectFile(second, "Second");
        // The original bytes are kept so the check after a Yes can compare the rewritten file
        // against them.
        const std::string firstBytes = test::ReadFile(first);

        TMain window(first);
        window.show();
        QCOMPARE(window.Project().GetProjectName(), std::string("First"));
        // A change that only a save writes: the project name of the kTaskProperties task is not touched,
        // the whole file is written again.
        window.Project().SetSaved(false);
        // With the file deleted, its reappearance proves that a save happened. The file exists
        // again only after Yes.
        std::remove(first.c_str());
        // Exactly one message answer is queued. The chooser answer is taken only by Open, to pick
        // the second file, while Reopen passes that path directly.
        m_env->messages.answers = {MessageAnswer(answer)};
        m_env->chooser.answers = {{Q(second)}};

        bool closed = false;
        switch (Command(command)) {
        case Command::New:
            window.muNewProjectClick();
            break;
        case Command::Open:
            window.muOpenProjectClick();
            break;
        case Command::Reopen:
            window.RecentFileClick(Q(second));
            break;
        case Command::Close:
            // close() reports whether the window accepted the close, which only the Close rows
            // expect.
            closed = window.close();
            break;
        }

        // Exactly one question is shown, whichever command and answer, so no command asks twice.
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        const MessageRequest& question = m_env->messages.shown[0];
        QCOMPARE(question.text, std::string("The project \"First\" has changed. Save it?"));
        QCOMPARE(question.caption, std::string("Save Project"));
        QCOMPARE(question.buttons, MessageButtons::YesNoCancel);
        QCOMPARE(QFileInfo::exists(Q(first)), answer == int(MessageAnswer::Yes));
        // Only the saved flag was changed, so the rewrite must reproduce the original bytes
        // exactly.
        if (answer == int(MessageAnswer::Yes))
            QCOMPARE(test::ReadFile(first), firstBytes);

        // New clears the file name, Open and Reopen switch to the second file, and Close or any
        // Cancel keeps the first. For example, "open, no" expects Second.QBS and "new, cancel"
        // expects First.QBS.
        std::string expectedFile = first;
        if (goesOn && Command(command) == Command::New)
            expectedFile.clear();
        if (goesOn && (Command(command) == Command::Open || Command(command) == Command::Reopen))
            expectedFile = second;
        QCOMPARE(window.Project().GetFileName(), expectedFile);
        QCOMPARE(closed, goesOn && Command(command) == Command::Close);
        if (!goesOn)
            QVERIFY(!window.Project().IsSaved());
    }

    void yesWithACancelledSaveDialogStopsTheCommand()
    {
        // A window with no file has no name to save under, so a Yes to the save question must ask
        // for one through a Save dialog.
        TMain window;
        window.Project().SetSaved(false);
        m_env->messages.answers = {MessageAnswer::Yes};
        // An empty answer stands for a dialog that was cancelled.
        m_env->chooser.answers = {{}}; // the save dialog is cancelled
        window.muNewProjectClick();
        // Exactly one Save request is made, and the cancelled dialog stops New, so the project
        // stays unsaved.
        QCOMPARE(m_env->chooser.requests.size(), size_t(1));
        QCOMPARE(m_env->chooser.requests[0].kind, FileRequest::Kind::Save);
        QVERIFY(!window.Project().IsSaved());
        // The queues are filled again because the previous answers were used up. Close must be
        // refused in the same way.
        m_env->messages.answers = {MessageAnswer::Yes};
        m_env->chooser.answers = {{}};
        QVERIFY(!window.close());
    }

    void openingAQbiFileSavesItAsQbs()
    {
        const std::string old = m_env->dir.File("Legacy.QBI");
        test::WriteProjectFile(old, "Legacy");
        const std::string oldBytes = test::ReadFile(old);
        TMain window;
        m_env->chooser.answers = {{Q(old)}};
        window.muOpenProjectClick();
        QCOMPARE(m_env->chooser.requests[0].kind, FileRequest::Kind::Open);
        // The Open filter accepts both extensions, with the older one listed first.
        QVERIFY(m_env->chooser.requests[0].filter.endsWith(QStringLiteral("|*.QBI;*.QBS")));
        // The file name is moved to the same folder with a .QBS extension. The recent list records
        // that name, and no message is shown.
        QCOMPARE(window.Project().GetFileName(), m_env->dir.File("Legacy.QBS"));
        QCOMPARE(window.Project().GetProjectName(), std::string("Legacy"));
        QCOMPARE(window.RecentFiles().Paths().front(), Q(m_env->dir.File("Legacy.QBS")));
        QVERIFY(m_env->messages.shown.empty());

        // The save writes Legacy.QBS without asking, and the .QBI file is left byte for byte as it
        // was.
        window.muSaveProjectClick();
        QVERIFY(QFileInfo::exists(Q(m_env->dir.File("Legacy.QBS"))));
        QCOMPARE(test::ReadFile(old), oldBytes);
        QVERIFY(window.Project().IsSaved());
    }

    void aLowerCaseExtensionKeepsItsFile()
    {
        // "a.qbs" and "a.QBS" are two files here: the project is saved back where it came from.
        const std::string path = m_env->dir.File("a.qbs");
        test::WriteProjectFile(path, "Lower");
        TMain window;
        m_env->chooser.answers = {{Q(path)}};
        window.muOpenProjectClick();
        // The name keeps its lower-case extension and is not mapped to .QBS.
        QCOMPARE(window.Project().GetFileName(), path);
    }

    void aMissingOrUnreadableFileChangesNothing()
    {
        // A file that does not exist is skipped silently, and no project name is set.
        TMain window;
        m_env->chooser.answers = {{Q(m_env->dir.File("Missing.QBS"))}};
        window.muOpenProjectClick();
        QVERIFY(window.Project().GetFileName().empty());
        QVERIFY(m_env->messages.shown.empty());

        const std::string bad = m_env->dir.File("Future.QBS");
        // The Version element holds a value the loader refuses, so opening must fail with a
        // message.
        test::WriteFile(
            bad, "<?xml version=\"1.0\"?>\r\n<InstallProject>\r\n<Version>Quillbundle9.99</Version>\r\n"
                 "</InstallProject>\r\n");
        m_env->chooser.answers = {{Q(bad)}};
        window.muOpenProjectClick();
        // Exactly one message is shown, the one from the project file. Neither the file name nor
        // the recent list is changed.
        QCOMPARE(m_env->messages.shown.size(), size_t(1)); // the project file's own message
        QVERIFY(window.Project().GetFileName().empty());
        QVERIFY(window.RecentFiles().Paths().isEmpty());

        // A recent entry whose file is gone leaves the window as it was.
        window.RecentFileClick(Q(m_env->dir.File("Gone.QBS")));
        QVERIFY(window.Project().GetFileName().empty());
    }

    void saveProposesTheProjectNameAndSaveAsLeavesTheRecentList()
    {
        // The project was never saved, so the first save opens a Save dialog. The dialog proposes
        // the default project name with a QBS suffix and puts .QBS first in its filter.
        TMain window;
        const std::string path = m_env->dir.File("Chosen.QBS");
        m_env->chooser.answers = {{Q(path)}};
        window.muSaveProjectClick();
        const FileRequest& request = m_env->chooser.requests.at(0);
        QCOMPARE(request.fileName, QStringLiteral("My Software"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("QBS"));
        QVERIFY(request.filter.endsWith(QStringLiteral("|*.QBS;*.QBI")));
        QVERIFY(QFileInfo::exists(Q(path)));
        // The newly saved file becomes the only entry in the recent list.
        QCOMPARE(window.RecentFiles().Paths(), QStringList{Q(path)});

        // A second save asks nothing.
        window.muSaveProjectClick();
        QCOMPARE(m_env->chooser.requests.size(), size_t(1));

        const std::string copy = m_env->dir.File("Copy.QBS");
        m_env->chooser.answers = {{Q(copy)}};
        // Save As always asks for a name. It moves the project to the copy, but the recent list
        // keeps only the first path.
        window.muSaveAsClick();
        QCOMPARE(m_env->chooser.requests.size(), size_t(2));
        QVERIFY(QFileInfo::exists(Q(copy)));
        QCOMPARE(window.Project().GetFileName(), copy);
        QCOMPARE(window.RecentFiles().Paths(), QStringList{Q(path)});
    }

    void theCommandLineProjectOpensWithoutAQuestion()
    {
        const std::string old = m_env->dir.File("Start.QBI");
        test::WriteProjectFile(old, "Start");
        // A .QBI file given on the command line opens without a question and is moved to .QBS,
        // like the Open command does. The window title joins the program name and the project name
        // with a dash.
        TMain window(old);
        QVERIFY(m_env->messages.shown.empty());
        QCOMPARE(window.Project().GetProjectName(), std::string("Start"));
        QCOMPARE(window.Project().GetFileName(), m_env->dir.File("Start.QBS"));
        QCOMPARE(window.RecentFiles().Paths().front(), Q(m_env->dir.File("Start.QBS")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbundle5.4 - Start"));
    }

    void aMissingCommandLineProjectNamesTheNewProject()
    {
        const std::string path = m_env->dir.File("New.QBS");
        // A command-line path that does not exist gives a new project already named after it. The
        // recent list records the path, and the first save writes there without a dialog.
        TMain window(path);
        QVERIFY(m_env->messages.shown.empty());
        QCOMPARE(window.Project().GetFileName(), path);
        QCOMPARE(window.RecentFiles().Paths().front(), Q(path));
        window.muSaveProjectClick();
        QVERIFY(m_env->chooser.requests.empty());
        QVERIFY(QFileInfo::exists(Q(path)));
    }

    void aDamagedProjectWarnsAndIsSavedUnderANewName()
    {
        const std::string path = m_env->dir.File("Cut.QBS");
        test::WriteProjectFile(path, "Cut");
        std::string bytes = test::ReadFile(path);
        // Halving the file cuts the XML, so the closing InstallProject tag is lost.
        bytes.resize(bytes.size() / 2);
        test::WriteFile(path, bytes);

        TMain window;
        // Opening the cut file shows one warning that starts with its path. The warning includes
        // the loader's detail, which names the missing closing tag, and the project is marked
        // unsaved.
        window.RecentFileClick(Q(path));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        const MessageRequest& warning = m_env->messages.shown[0];
        QCOMPARE(warning.icon, MessageIcon::Warning);
        QVERIFY2(warning.text.rfind("The project file " + path + " is damaged: ", 0) == 0,
                 warning.text.c_str());
        QVERIFY2(warning.text.find("</InstallProject>") != std::string::npos, warning.text.c_str());
        QVERIFY(!window.Project().IsSaved());

        // Save asks for a name, proposing the project's own; the original stays as it was.
        const std::string rescued = m_env->dir.File("Rescued.QBS");
        m_env->chooser.answers = {{Q(rescued)}};
        window.muSaveProjectClick();
        // Save asks for a name even though the project has one, because it must not overwrite the
        // damaged file.
        QCOMPARE(m_env->chooser.requests.size(), size_t(1));
        QCOMPARE(m_env->chooser.requests[0].kind, FileRequest::Kind::Save);
        QCOMPARE(test::ReadFile(path), bytes);
        QVERIFY(QFileInfo::exists(Q(rescued)));
        QVERIFY(window.Project().IsSaved());

        // Cancelling the dialog saves nothing; choosing the damaged file itself is refused.
        window.RecentFileClick(Q(path));
        m_env->chooser.answers = {{}, {Q(path)}};
        window.muSaveProjectClick();
        window.muSaveProjectClick();
        QCOMPARE(test::ReadFile(path), bytes);
        QVERIFY(!window.Project().IsSaved());
    }

    void aFileChangedOnDiskIsOnlyReplacedWhenTheUserSaysSo()
    {
        const std::string path = m_env->dir.File("Shared.QBS");
        test::WriteProjectFile(path, "Shared");
        TMain window(path);
        window.Project().SetSaved(false);
        // Someone else saves the file meanwhile.
        test::WriteProjectFile(path, "Theirs");
        const std::string theirs = test::ReadFile(path);

        m_env->messages.answers = {MessageAnswer::No};
        // Saving over a changed file asks a Yes/No question that names the path and defaults to
        // No. Answering No keeps their contents and leaves the project unsaved.
        window.muSaveProjectClick();
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        const MessageRequest& question = m_env->messages.shown[0];
        QVERIFY2(question.text.find(path) != std::string::npos, question.text.c_str());
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MessageAnswer::No);
        QCOMPARE(test::ReadFile(path), theirs);
        QVERIFY(!window.Project().IsSaved());

        m_env->messages.answers = {MessageAnswer::Yes};
        // Answering Yes overwrites their file with the window's project.
        window.muSaveProjectClick();
        QVERIFY(window.Project().IsSaved());
        QVERIFY(test::ReadFile(path) != theirs);
        // The window's own save is no change by someone else.
        window.Project().SetSaved(false);
        // The window's own write is not taken for a change by someone else, so the count stays at
        // two.
        window.muSaveProjectClick();
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
    }

    void aProjectHandedOverOpensAfterTheSaveQuestion()
    {
        const std::string first = m_env->dir.File("First.QBS");
        const std::string handed = m_env->dir.File("Handed.QBS");
        test::WriteProjectFile(first, "First");
        test::WriteProjectFile(handed, "Handed");
        TMain window(first);
        window.Project().SetSaved(false);
        // A project handed over goes through the same save question. Cancel keeps First, while No
        // opens Handed and puts it first in the recent list.
        m_env->messages.answers = {MessageAnswer::Cancel};
        window.OpenProjectFromElsewhere(Q(handed));
        QCOMPARE(window.Project().GetFileName(), first);
        m_env->messages.answers = {MessageAnswer::No};
        window.OpenProjectFromElsewhere(Q(handed));
        QCOMPARE(m_env->messages.shown.size(), size_t(2));
        QCOMPARE(window.Project().GetProjectName(), std::string("Handed"));
        QCOMPARE(window.RecentFiles().Paths().front(), Q(handed));
    }

    void aLaterStartHandsItsFileThroughThePrivateChannel()
    {
        // A runtime folder of this test alone: no running program shares its channel.
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const QString runtime = Q(m_env->dir.File("run"));
        QVERIFY(QDir().mkpath(runtime));
        // Only the owner keeps rights to the folder, so the channel can be checked for an
        // owner-only folder.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        struct Restore
        {
            QByteArray value;
            ~Restore() { qputenv("XDG_RUNTIME_DIR", value); }
        } restore{runtimeBefore};

        const QString socket = TInstanceChannel::SocketPath();
        QVERIFY(!socket.isEmpty());
        QVERIFY2(socket.startsWith(runtime + QLatin1Char('/')), qPrintable(socket));
        // The socket's folder must give no rights at all to the group or to others.
        QCOMPARE(QFileInfo(QFileInfo(socket).path()).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());

        // Send fails when no channel is listening.
        QVERIFY(!TInstanceChannel::Send(QStringLiteral("/nobody/listens.QBS")));
        TInstanceChannel channel;
        QVERIFY(channel.Listen());
        QSignalSpy handed(&channel, &TInstanceChannel::FileHanded);
        // The path mixes non-ASCII characters, a space and a newline, to show that it arrives
        // unchanged.
        const QString path = Q(m_env->dir.File("两 words\nand a line.QBS"));
        QVERIFY(TInstanceChannel::Send(path));
        // Delivery goes through the event loop, so the spy waits for FileHanded instead of
        // checking at once.
        QVERIFY(handed.wait());
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed[0][0].toString(), path);
    }

    void theRecentListSurvivesTheWindow()
    {
        const std::string a = m_env->dir.File("A.QBS");
        const std::string b = m_env->dir.File("B.QBS");
        test::WriteProjectFile(a, "A");
        test::WriteProjectFile(b, "B");
        {
            TMain window(a);
            window.RecentFileClick(Q(b));
        }
        TMain window;
        // The most recent file comes first: B, which was opened last, then A.
        QCOMPARE(window.RecentFiles().Paths(), (QStringList{Q(b), Q(a)}));
        // The stored count matches the two entries in the recent list.
        QCOMPARE(ReadProgramSetting("FileCount"), std::string("2"));
    }
};

QTEST_MAIN(ProjectCommandsTest)
#include "ProjectCommandsTest.moc"
