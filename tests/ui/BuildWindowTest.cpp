// A build through the window: the command's checks, the worker thread, the progress window,
// cancelling, what the window refuses during a build, and the test run.
#include "UiTestSupport.h"

#include "package/PackageLayout.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace qb;
using namespace qb::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Holds a message of the build thread until released, so a test can act while the build runs.
class BlockingSink : public IMessageSink
{
public:
    // The sink registers itself globally when constructed; the destructor releases any waiting
    // thread before unregistering, so no build thread stays blocked inside a sink that is being
    // destroyed.
    BlockingSink() { SetMessageSink(this); }
    ~BlockingSink() override
    {
        Release();
        SetMessageSink(nullptr);
    }
    // Every request is recorded. On the GUI thread the default answer returns at once, because
    // blocking there would stop the event loop the test depends on; on any other thread the call
    // waits until Release.
    MessageAnswer Show(const MessageRequest& request) override
    {
        std::unique_lock lock(m_mutex);
        shown.push_back(request);
        if (std::this_thread::get_id() == m_gui)
            return request.defaultAnswer;
        m_entered = true;
        // The predicate handles spurious wakeups and also a Release that came before this wait;
        // m_open never goes back to false, so later calls pass straight through.
        m_released.wait(lock, [this] { return m_open; });
        return request.defaultAnswer;
    }
    // The flag is set under the lock and the notification is sent after unlocking, so a woken
    // thread can take the mutex at once.
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }
    // The build thread writes m_entered, so it is read under the same mutex.
    bool Entered()
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    std::vector<MessageRequest> shown;

private:
    // Set in the thread that constructs the sink, so the sink must be made on the GUI thread for
    // the check in Show to recognise it.
    std::thread::id m_gui = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_entered = false;
    bool m_open = false;
};

} // namespace

class BuildWindowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    // Filled in init with the paths of the two stubs and an empty third member.
    BuildOptions m_options;

    // A project Demo.QBS with a publisher and a language; with `bound`, its install folder is
    // bound to a folder of three files.
    std::string MakeProject(bool bound, const std::string& company = "Marrowby")
    {
        const std::string source = m_env->dir.File("src");
        test::WriteFile(source + "/readme.txt", "read me\n");
        test::WriteFile(source + "/data.bin", std::string(300000, 'x'));
        test::WriteFile(source + "/sub/more.txt", "more\n");
        const std::string path = m_env->dir.File("proj/Demo.QBS");
        test::WriteProjectFile(path, "Demo", [&](CInstallProject& project) {
            test::SetFirstField(project, kTaskProperties, ftCompanyDesc, company);
            test::SetFirstField(project, kTaskProperties, ftLanguage, "409");
            if (bound)
                test::SetFirstField(project, kTaskBoundFolders, ftPathValue, source);
        });
        return path;
    }

    // Where the build writes the installer: Release/Demo.exe, next to the project file.
    QString Installer() const { return Q(m_env->dir.File("proj/Release/Demo.exe")); }

private slots:
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
        m_options =
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}};
    }
    void cleanup() { m_env.reset(); }

    void aWholeBuildEndsWithTheRunButton()
    {
        test::RecordingMessageSink messages;
        TMain window(MakeProject(true));
        window.SetBuildOptions(m_options);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.muCompileProjectClick();
        // Messages shown while the command runs are logged, so a failure in the next checks shows
        // why the build did not start.
        for (const MessageRequest& m : messages.shown)
            qWarning("message: %s", m.text.c_str());
        // The build is still active right after the command returns, because the work runs on a
        // separate thread.
        QVERIFY(window.BuildRunner().IsActive());
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QVERIFY(messages.shown.empty());
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Succeeded);
        QVERIFY(!window.BuildRunner().IsBuilding());
        TBuildingFileProcessWnd* progress = window.BuildWindow();
        QVERIFY(progress->isVisible());
        QVERIFY(progress->IsFinished());
        QCOMPARE(progress->Button()->text(), QStringLiteral("&Run Installer"));
        QCOMPARE(progress->StatusLabel()->text(), QStringLiteral("Status: the installer has been built."));
        QCOMPARE(progress->ProgressBar()->value(), progress->ProgressBar()->maximum());

        // The package: the stub, the data and a trailer that points at the build script.
        QCOMPARE(Q(window.BuildRunner().LastInstallerPath()), Installer());
        const std::string bytes = test::ReadFile(window.BuildRunner().LastInstallerPath());
        // The file must be larger than the 4096-byte stub plus the trailer, since both are present
        // along with the data.
        QVERIFY(bytes.size() > 4096 + kTrailerSize);
        QCOMPARE(bytes.substr(0, 2), std::string("MZ"));
        PackageTrailer trailer;
        // The trailer is decoded from the last kTrailerSize bytes of the file.
        QVERIFY(DecodeTrailer(
            reinterpret_cast<const std::uint8_t*>(bytes.data() + bytes.size() - kTrailerSize), trailer));
        // The offset must point past the stub and still inside the file, which is where the script
        // is stored.
        QVERIFY(trailer.offset > 4096 && trailer.offset < bytes.size());

        // The edited project is untouched; the build copy holds the records.
        QVERIFY(window.Project().IsSaved());
        std::vector<std::string> records;
        window.BuildCopy().GetFieldValues(kTaskExtractFiles, stFileList, ftFile, records);
        QVERIFY(records.size() >= 3);
        QVERIFY(!QFileInfo::exists(Q(window.Project().GetTempFileName())));

        // In the finished state the button runs the installer; it may be started as a program or
        // opened through the desktop, so either one is accepted.
        progress->onCancelOrRunClicked();
        QVERIFY(!progress->isVisible());
        const bool started =
            !m_env->launcher.started.empty() && m_env->launcher.started.back().contains(Installer());
        const bool opened =
            !m_env->launcher.opened.empty() && m_env->launcher.opened.back().toLocalFile() == Installer();
        QVERIFY(started || opened);

        m_env->launcher.started.clear();
        m_env->launcher.opened.clear();
        // After the first run, the menu's test run must launch the built installer exactly once.
        window.muRunSrcInstallClick();
        QCOMPARE(m_env->launcher.started.size() + m_env->launcher.opened.size(), size_t(1));
    }

    void aNewBuildTakesTheRunButtonAwayBeforeItWrites()
    {
        test::RecordingMessageSink messages;
        TMain window(MakeProject(true));
        window.SetBuildOptions(m_options);
        window.show();
        window.muCompileProjectClick();
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        TBuildingFileProcessWnd* progress = window.BuildWindow();
        QVERIFY(progress->IsFinished());

        // The second build has copied its stub over the installer when the command returns;
        // no event has run yet, and the button must already be the cancel button.
        window.muCompileProjectClick();
        // The second build starts with no event processed yet, so the window must have switched to
        // cancel in the command itself; a run button at this point would start a half-written
        // installer.
        QVERIFY(window.BuildRunner().IsActive());
        QVERIFY(!progress->IsFinished());
        QCOMPARE(progress->Button()->text(), Text(ResourceSection::Message, "CancelBuild"));
        progress->onCancelOrRunClicked();
        // The click cancels the build and launches nothing.
        QVERIFY(m_env->launcher.started.empty() && m_env->launcher.opened.empty());
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Cancelled);

        // A build that its checks refuse leaves no run button behind either.
        window.muCompileProjectClick();
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QVERIFY(progress->IsFinished());
        // Clearing the company name makes the build's checks refuse the next start.
        test::SetFirstField(window.Project(), kTaskProperties, ftCompanyDesc, "");
        window.muCompileProjectClick();
        // The refusal happens before any thread starts: nothing is active, one message is shown,
        // and the finished window with its run button is gone.
        QVERIFY(!window.BuildRunner().IsActive());
        QCOMPARE(messages.shown.size(), size_t(1));
        QVERIFY(!progress->IsFinished());
        QVERIFY(!progress->isVisible());
    }

    void cancellingHidesTheWindowAndRemovesTheInstaller()
    {
        test::RecordingMessageSink messages;
        TMain window(MakeProject(true));
        window.SetBuildOptions(m_options);
        window.show();
        window.muCompileProjectClick();
        // The cancel is sent right after the command returns, before the build thread reaches its
        // first cancel point.
        window.BuildWindow()->onCancelOrRunClicked(); // before the thread's first cancel point
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Cancelled);
        QVERIFY(messages.shown.empty());
        QTRY_VERIFY(!window.BuildWindow()->isVisible());
        // A cancelled build must remove the installer it had started to write.
        QVERIFY(!QFileInfo::exists(Installer()));
        QVERIFY(!window.BuildRunner().IsBuilding());
    }

    void whileABuildRunsTheWindowRefusesAndStillSaves()
    {
        BlockingSink messages;
        // With no folder bound, the build thread stops on a message, and BlockingSink holds it
        // there so the test can act while the build is still running.
        TMain window(MakeProject(false)); // nothing bound: the build thread stops with a message
        window.SetBuildOptions(m_options);
        window.show();
        window.muCompileProjectClick();
        // Waits until the build thread is blocked inside Show; from here on the build stays in
        // progress until Release.
        QTRY_VERIFY_WITH_TIMEOUT(messages.Entered(), 30000);
        QVERIFY(window.BuildRunner().IsBuilding());

        TBuildingFileProcessWnd* progress = window.BuildWindow();
        QTRY_VERIFY(progress->isVisible());
        // The progress window refuses to close while the build runs.
        QVERIFY(!progress->close());
        QVERIFY(progress->isVisible());
        // The project is marked unsaved so that closing would normally ask a question; the close
        // must still be refused.
        window.Project().SetSaved(false);
        QVERIFY(!window.close());
        window.muNewProjectClick();
        window.muCompileProjectClick();
        // Any question or second-build message would come from the GUI thread and return at once,
        // leaving a second entry here; one entry means the new-project and build commands both did
        // nothing.
        QCOMPARE(messages.shown.size(), size_t(1)); // no question, no second build
        QCOMPARE(window.Project().GetFileName(), m_env->dir.File("proj/Demo.QBS"));
        // Saving is still allowed during a build and must leave the project saved.
        window.muSaveProjectClick();
        QVERIFY(window.Project().IsSaved());

        // Releasing the sink lets the thread go on, and the build ends Failed with the NeedBindDir
        // message.
        messages.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 30000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Failed);
        QCOMPARE(messages.shown[0].text, GetResourceText(ResourceSection::Message, "NeedBindDir"));
        QTRY_VERIFY(!progress->isVisible());
        QVERIFY(!QFileInfo::exists(Installer()));
        // Once the build is over, the main window closes normally.
        QVERIFY(window.close());
    }

    void theChecksStopABuildBeforeItsThread()
    {
        test::RecordingMessageSink messages;
        TMain window(MakeProject(true, ""));
        window.SetBuildOptions(m_options);
        window.muCompileProjectClick();
        // The company check runs before any thread starts, so nothing is active and exactly one
        // message is shown.
        QVERIFY(!window.BuildRunner().IsActive());
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text, GetResourceText(ResourceSection::Message, "NeedInputCompanyName"));
        QVERIFY(!window.BuildWindow()->isVisible());
        // The Release folder is made before the checks.
        QVERIFY(QFileInfo(Q(m_env->dir.File("proj/Release"))).isDir());
    }

    void anUnsavedProjectAsksForAFileNameFirst()
    {
        test::RecordingMessageSink messages;
        // A window with no project file, so the build must first ask for a file name.
        TMain window;
        window.SetBuildOptions(m_options);
        // The chooser is asked once; the cancelled dialog stops everything with no build and no
        // message.
        window.muCompileProjectClick(); // the save dialog is cancelled
        QCOMPARE(m_env->chooser.requests.size(), size_t(1));
        QVERIFY(!window.BuildRunner().IsActive());
        QVERIFY(messages.shown.empty());

        // A test run without a file name goes the build's way, so the chooser is asked a second
        // time and nothing is launched.
        window.muRunSrcInstallClick(); // without a file name the test run is a build
        QCOMPARE(m_env->chooser.requests.size(), size_t(2));
        QVERIFY(m_env->launcher.started.empty() && m_env->launcher.opened.empty());
    }

    void theTestRunStartsTheInstallerOfTheProject()
    {
        test::RecordingMessageSink messages;
        TMain window(MakeProject(true));
        // With no installer on disk, the test run does nothing and says nothing.
        window.muRunSrcInstallClick(); // not built yet: nothing happens, nothing is said
        QVERIFY(m_env->launcher.started.empty() && m_env->launcher.opened.empty());
        QVERIFY(messages.shown.empty());

        // A small file with an "MZ" start is enough for the test run to find and launch it.
        test::WriteFile(Installer().toStdString(), "MZ installer");
        window.muRunSrcInstallClick();
        QCOMPARE(m_env->launcher.started.size() + m_env->launcher.opened.size(), size_t(1));
        QVERIFY(messages.shown.empty());

        // No program could start it (no wine, no desktop handler): the message says what to install.
        m_env->launcher.succeed = false;
        // With the launcher set to fail, exactly one message is shown: the InstallerStartError
        // text with "[1]" replaced by the installer path.
        window.muRunSrcInstallClick();
        QCOMPARE(messages.shown.size(), size_t(1));
        const std::string text = GetResourceText(ResourceSection::Message, "InstallerStartError");
        QVERIFY(text.find("wine") != std::string::npos);
        QCOMPARE(messages.shown[0].text, ReplaceAll(text, "[1]", Installer().toStdString()));
    }
};

QTEST_MAIN(BuildWindowTest)
#include "BuildWindowTest.moc"
