// The summary of a successful build in the progress window: its figures are the package's, and
// its buttons open the output folder through the desktop and copy the installer's path.
#include "UiTestSupport.h"

#include "package/PackageLayout.h"
#include "package/codec/CompressSettings.h"
#include "package/reader/PackageReader.h"
#include "platform/FileIO.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "xml/TextReplace.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QToolButton>

using namespace qb;
using namespace qb::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Bytes that do not compress, so a small volume size gives volume files.
std::string NoiseBytes(std::size_t count)
{
    // The string starts as zeros and every byte is overwritten in the loop, so `count` alone fixes
    // the length.
    std::string bytes(count, '\0');
    // A fixed seed makes every run write the same bytes, so the input to each build is identical
    // from run to run.
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        // One linear congruential step on 32 bits; unsigned arithmetic wraps modulo 2^32 by the
        // language's rules, so the overflow is defined.
        state = state * 1103515245u + 12345u;
        // Takes the top eight bits of the state, which change more from step to step than the low
        // bits of this kind of generator.
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

// init gives each test slot a new environment and cleanup drops it, so files, settings, launches
// and messages from one test never reach the next.
class BuildSummaryTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

    // Demo.QBS: three files, one of 2.5 MB of noise, and volumes of 900 KB.
    std::string MakeProject()
    {
        const std::string source = m_env->dir.File("src");
        test::WriteFile(source + "/readme.txt", "read me\n");
        // 2,500,000 noise bytes stay about that large after compression, which is what forces the
        // package into several volumes.
        test::WriteFile(source + "/noise.bin", NoiseBytes(2500000));
        test::WriteFile(source + "/sub/more.txt", "more\n");
        const std::string path = m_env->dir.File("proj/Demo.QBS");
        test::WriteProjectFile(path, "Demo", [&](CInstallProject& project) {
            test::SetFirstField(project, kTaskProperties, ftCompanyDesc, "Marrowby");
            test::SetFirstField(project, kTaskProperties, ftLanguage, "409");
            // A volume size of 921600 bytes is 900 × 1024; 2,500,000 / 921,600 is about 2.7, so
            // the noise alone needs at least two volume files.
            test::SetFirstField(project, kTaskProperties, ftDiskSize, "921600");
            // Binding the source folder gives the build the three files written above.
            test::SetFirstField(project, kTaskBoundFolders, ftPathValue, source);
        });
        return path;
    }

    // Builds the project in `window` and waits for the end.
    bool Build(TMain& window)
    {
        // The options point at the two stub files that init writes; the third member stays empty.
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        window.muCompileProjectClick();
        // qWaitFor keeps processing events while it polls, so results from the build thread reach
        // the window; after 60 seconds it gives up and Build returns false.
        if (!QTest::qWaitFor([&] { return !window.BuildRunner().IsActive(); }, 60000))
            return false;
        // A timeout or any outcome other than Succeeded both give false, so one QVERIFY on Build
        // covers both cases.
        return window.BuildRunner().LastOutcome() == BuildOutcome::Succeeded;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        // "MZ" followed by 4094 zero bytes makes the stub exactly 4096 bytes long.
        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
    }
    void cleanup() { m_env.reset(); }

    void theFiguresAreThePackages()
    {
        // The summary must report this level, 4, at the end of the test.
        WriteProgramSetting(kCompressLevelSetting, "4");
        TMain window(MakeProject());
        QVERIFY(Build(window));
        TBuildingFileProcessWnd* progress = window.BuildWindow();
        QVERIFY(progress->IsFinished());
        QVERIFY(progress->HasSummary());
        const BuildSummary& summary = progress->Summary();
        const std::string installer = m_env->dir.File("proj/Release/Demo.exe");
        QCOMPARE(summary.installerPath, installer);

        // Reads the built package back on its own: open it, read the script with the compression
        // password, then parse the file records that the file count is checked against.
        CPackageReader reader;
        std::string error;
        QVERIFY2(reader.Open(installer, &error), error.c_str());
        std::string script;
        QVERIFY2(reader.ReadScript(script, GetCompressPassword(), &error), error.c_str());
        CInstallProject parsed(true);
        std::vector<FileRecord> records;
        QVERIFY2(ParseBuildScript(script, parsed, records, &error), error.c_str());

        // The expected total is the installer's size plus the size of every Setup*.Cab file in
        // Release; the summary's totalBytes must equal this sum exactly.
        std::uint64_t total = static_cast<std::uint64_t>(GetFileSize(installer));
        const QStringList volumes =
            QDir(Q(m_env->dir.File("proj/Release"))).entryList({QStringLiteral("Setup*.Cab")}, QDir::Files);
        for (const QString& volume : volumes)
            total += static_cast<std::uint64_t>(
                GetFileSize(m_env->dir.File("proj/Release/" + volume.toStdString())));
        // At least two volumes are required here, so the volume count below is tested on a real
        // multi-volume build.
        QVERIFY(volumes.size() >= 2);
        QCOMPARE(summary.volumes, static_cast<std::uint32_t>(volumes.size()));
        QCOMPARE(summary.totalBytes, total);
        QCOMPARE(summary.files, static_cast<std::uint64_t>(records.size()));
        // The noise file alone is 2,500,000 bytes and the two text files add a few more, so this
        // is a lower bound and not an equality.
        QVERIFY(summary.inputBytes >= 2500000);
        QCOMPARE(summary.method, CompressMethod::Deflate);
        QCOMPARE(summary.level, 4);
        QVERIFY(!summary.isSigned);
        QVERIFY(summary.seconds > 0);

        // The lines name the whole path, the exact size and the count in the interface's form.
        const QStringList lines = progress->SummaryLines();
        QVERIFY(lines[0].contains(Q(installer)));
        // Figures are formatted by the current QLocale, so the digit grouping in the summary text
        // must match what the locale produces for the same number.
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QLocale().toString(static_cast<qulonglong>(total))));
        QVERIFY(lines.join(QLatin1Char('\n'))
                    .contains(QLocale().toString(static_cast<qulonglong>(records.size()))));
        QVERIFY(lines.join(QLatin1Char('\n'))
                    .contains(Q(GetResourceText(ResourceSection::Message, "BuildSummaryUnsigned"))));
        QVERIFY(progress->SummaryLabel()->isVisibleTo(progress));
        QVERIFY(progress->OpenFolderButton()->isVisibleTo(progress));
        // The label must end above the button and must not be squeezed below its size hint, so no
        // summary line is clipped.
        QVERIFY(progress->SummaryLabel()->geometry().bottom() < progress->Button()->geometry().top());
        QVERIFY(progress->SummaryLabel()->height() >= progress->SummaryLabel()->sizeHint().height());
        // The window widened for the summary: the title strip and the bottom line follow it.
        for (const char* line : {"TitleLine", "BottomLine"})
            QCOMPARE(progress->findChild<QWidget*>(QLatin1String(line))->width(), progress->width() - 6);
    }

    void theButtonsOpenTheFolderAndCopyThePath()
    {
        TMain window(MakeProject());
        QVERIFY(Build(window));
        TBuildingFileProcessWnd* progress = window.BuildWindow();
        const QString folder = Q(m_env->dir.File("proj/Release"));

        // Clicking the button must open the Release folder exactly once, as a local-file URL, and
        // must show no message.
        progress->OpenFolderButton()->click();
        QCOMPARE(m_env->launcher.opened.size(), size_t(1));
        QCOMPARE(m_env->launcher.opened[0], QUrl::fromLocalFile(folder));
        QVERIFY(m_env->messages.shown.empty());

        // No file manager: the message names what to install, as the other launchers do.
        m_env->launcher.succeed = false;
        // With the launcher set to fail, the slot is called directly; the expected text is the
        // DocumentOpenError resource with "[1]" replaced by the folder path.
        progress->onOpenFolderClicked();
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_env->messages.shown[0].text,
                 ReplaceAll(GetResourceText(ResourceSection::Message, "DocumentOpenError"), "[1]",
                            folder.toStdString()));

        progress->CopyPathButton()->click();
        // Copying must put the installer's full path on the system clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), Q(m_env->dir.File("proj/Release/Demo.exe")));

        // The next build starts without the old summary.
        progress->BeginBuild();
        // BeginBuild alone must drop the summary and hide both the label and the open-folder
        // button.
        QVERIFY(!progress->HasSummary());
        QVERIFY(!progress->OpenFolderButton()->isVisibleTo(progress));
        QVERIFY(!progress->SummaryLabel()->isVisibleTo(progress));
    }

    // A failed build shows no summary.
    void aFailedBuildHasNone()
    {
        TMain window(MakeProject());
        QVERIFY(Build(window));
        // The colon in this file name is what makes the second build end Failed, as asserted
        // below; the first build succeeded, so a summary existed before this one.
        test::WriteFile(m_env->dir.File("src/bad:name.txt"), "x");
        window.muCompileProjectClick();
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Failed);
        // The earlier successful summary must be gone after the failure, and the progress window
        // must be hidden.
        QVERIFY(!window.BuildWindow()->HasSummary());
        QVERIFY(!window.BuildWindow()->isVisible());
    }
};

QTEST_MAIN(BuildSummaryTest)
#include "BuildSummaryTest.moc"
