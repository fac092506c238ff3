// The build-settings dialog: compression and signing go to the program settings the command line
// reads, so both build the same package; the typed password stays in memory; the signing trial.
#include "UiTestSupport.h"

#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/build/CodeSigning.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SettingsStore.h"
#include "platform/posix/FileSettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BuildSettings.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"
#include "xml/TextReplace.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

using namespace qb;
using namespace qb::ui;

namespace {

// Converts UTF-8 std::string text to QString.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Takes a Message-section text and fills in "[1]". The default empty insert just removes the
// placeholder, which leaves the fixed start of a text whose rest varies.
std::string Message(const char* key, const std::string& insert = {})
{
    return ReplaceAll(GetResourceText(ResourceSection::Message, key), "[1]", insert);
}

// Runs openssl quietly; true when it succeeded.
bool RunOpenssl(const QStringList& arguments)
{
    // Starts openssl from PATH and waits up to 60000 ms. A program that cannot start, times out,
    // crashes or exits non-zero gives false in every case.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

// Gives an empty array when the file cannot be opened, and callers treat that as missing.
QByteArray ReadBytes(const std::string& path)
{
    QFile file(Q(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each item carries the method's setting name as data. findData gives -1 for no match, and that
// clears the selection.
void SelectMethod(TBuildSettings& dialog, CompressMethod method)
{
    dialog.MethodBox()->setCurrentIndex(dialog.MethodBox()->findData(
        QLatin1String(method == CompressMethod::Solid ? kMethodSolidName : kMethodDeflateName)));
}

// Levels are stored as int item data, so the level number itself is looked up, not an index.
void SelectLevel(TBuildSettings& dialog, int level)
{
    dialog.LevelBox()->setCurrentIndex(dialog.LevelBox()->findData(level));
}

} // namespace

// Each test gets a fresh environment with texts loaded and an empty session password. Tests that
// need the on-disk settings call UseSettingsFile.
class BuildSettingsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    std::unique_ptr<FileSettingsStore> m_file;
    // Passed to every dialog and reset in init, so no typed password carries over between tests.
    SessionPassword m_password;

    // A settings file of the program's own format, as the command line reads it.
    void UseSettingsFile()
    {
        // The file store lives in the environment's temporary folder and replaces the in-memory
        // store until cleanup.
        m_file = std::make_unique<FileSettingsStore>(m_env->dir.File("settings.ini"));
        SetSettingsStore(m_file.get());
    }

    std::string MakeProject()
    {
        const std::string source = m_env->dir.File("src");
        test::WriteFile(source + "/readme.txt", "read me\n");
        std::string data;
        // Writes 200000 letters from ('a' + (i*7 + i/13) % 26): i=0 gives 'a', i=1 gives 'h', and
        // i=13 gives (91+1)%26 = 14, which is 'o'. The result is a long, patterned file for the
        // compressor to work on.
        for (int i = 0; i < 200000; ++i)
            data += static_cast<char>('a' + (i * 7 + i / 13) % 26);
        test::WriteFile(source + "/data.txt", data);
        test::WriteFile(source + "/sub/more.txt", "more\n");
        const std::string path = m_env->dir.File("proj/Demo.QBS");
        test::WriteProjectFile(path, "Demo", [&](CInstallProject& project) {
            test::SetFirstField(project, kTaskProperties, ftCompanyDesc, "Marrowby");
            test::SetFirstField(project, kTaskProperties, ftLanguage, "409");
            // The bound folder's source points at the files just written.
            test::SetFirstField(project, kTaskBoundFolders, ftPathValue, source);
        });
        return path;
    }

    // A PKCS#12 file of a new self-signed certificate with the password "secret" and the
    // extended key usage `usage`; empty when openssl is missing.
    std::string MakeCertificate(const char* name, const char* usage)
    {
        // Two openssl runs do the work: req makes a key and a self-signed certificate valid for 30
        // days, then pkcs12 packs both into the .pfx under "secret". If either fails, the result
        // is empty.
        const QString key = Q(m_env->dir.File(std::string(name) + ".key"));
        const QString pem = Q(m_env->dir.File(std::string(name) + ".pem"));
        const std::string pfx = m_env->dir.File(std::string(name) + ".pfx");
        if (!RunOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                         QStringLiteral("30"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=Quillbundle Test/O=Marrowby"), QStringLiteral("-addext"),
                         QStringLiteral("extendedKeyUsage=") + QLatin1String(usage),
                         QStringLiteral("-keyout"), key, QStringLiteral("-out"), pem}) ||
            !RunOpenssl({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                         QStringLiteral("-in"), pem, QStringLiteral("-out"), Q(pfx),
                         QStringLiteral("-passout"), QStringLiteral("pass:secret")}))
            return {};
        return pfx;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        // Texts are loaded per test, after the environment exists.
        QVERIFY(LoadTextResources());
        m_password = SessionPassword{};
    }
    void cleanup()
    {
        // The environment's store is reinstalled before the file store is destroyed, so the
        // installed store never points at a freed object.
        SetSettingsStore(&m_env->settings);
        m_file.reset();
        m_env.reset();
        // The last test sets this variable for the window's build.
        qunsetenv("SOURCE_DATE_EPOCH");
    }

    // The defaults come from the core: the default method and level are the ones marked.
    void theDefaultsAreTheCoresAndMarked()
    {
        TBuildSettings dialog(m_password, {});
        QCOMPARE(dialog.SelectedMethod(), kDefaultCompressMethod);
        QCOMPARE(dialog.SelectedLevel(), DefaultCompressLevel(kDefaultCompressMethod));
        // The mark is the DefaultMark text with its "[1]" removed and trimmed, which is what gets
        // added to the default entry. An empty mark would make the checks below prove nothing.
        const QString mark = Q(GetResourceText(ResourceSection::Dialog, "DefaultMark"))
                                 .remove(QStringLiteral("[1]"))
                                 .trimmed();
        QVERIFY2(!mark.isEmpty(), "no default mark");
        for (CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
            SelectMethod(dialog, method);
            // One entry per level, from the minimum to the maximum inclusive.
            QCOMPARE(dialog.LevelBox()->count(), MaxCompressLevel(method) - MinCompressLevel(method) + 1);
            QCOMPARE(dialog.LevelBox()->itemData(0).toInt(), MinCompressLevel(method));
            QCOMPARE(dialog.SelectedLevel(), DefaultCompressLevel(method));
            // Only the default level's entry carries the mark.
            for (int i = 0; i < dialog.LevelBox()->count(); ++i)
                QCOMPARE(dialog.LevelBox()->itemText(i).contains(mark),
                         dialog.LevelBox()->itemData(i).toInt() == DefaultCompressLevel(method));
            QCOMPARE(dialog.MethodBox()->currentText().contains(mark), method == kDefaultCompressMethod);
        }
    }

    // What the dialog saves is what the command line reads; a default is not stored, so that a
    // later default of the program applies.
    void savedValuesReachTheSettingsTheCommandLineReads()
    {
        // Two non-default pairs come first, then each method at its default level.
        struct Case
        {
            CompressMethod method;
            int level;
        };
        const Case kCases[] = {
            {CompressMethod::Solid, 7},
            {CompressMethod::Deflate, 9},
            {CompressMethod::Deflate, DefaultCompressLevel(CompressMethod::Deflate)},
            {CompressMethod::Solid, DefaultCompressLevel(CompressMethod::Solid)},
        };
        UseSettingsFile();
        for (const Case& c : kCases) {
            TBuildSettings dialog(m_password, {});
            SelectMethod(dialog, c.method);
            SelectLevel(dialog, c.level);
            QVERIFY(dialog.Check());
            QVERIFY(dialog.Save());
            QCOMPARE(GetCompressMethod(), c.method);
            QCOMPARE(GetCompressLevel(c.method), c.level);
            // A value equal to the default leaves its setting empty.
            QCOMPARE(ReadProgramSetting(kCompressMethodSetting).empty(), c.method == kDefaultCompressMethod);
            QCOMPARE(ReadProgramSetting(kCompressLevelSetting).empty(),
                     c.level == DefaultCompressLevel(c.method));
            // A new dialog reads the settings back.
            TBuildSettings again(m_password, {});
            QCOMPARE(again.SelectedMethod(), c.method);
            QCOMPARE(again.SelectedLevel(), c.level);
        }
    }

    // The certificate, password file and time-stamp address are program settings; the typed
    // password is not: it lives in the window's memory, and a build uses it without asking.
    void theTypedPasswordIsKeptInMemoryOnly()
    {
        UseSettingsFile();
        test::WriteFile(m_env->dir.File("release.pfx"), "not checked here");
        // Here the dialog belongs to the main window, which keeps the session password.
        TMain window;
        window.muBuildSettingsClick();
        TBuildSettings* dialog = window.BuildSettingsDialog();
        QVERIFY(dialog);
        dialog->CertificateEdit()->setText(Q(m_env->dir.File("release.pfx")));
        dialog->TimestampEdit()->setText(QStringLiteral("http://timestamp.example.org"));
        dialog->PasswordEdit()->setText(QStringLiteral("typed-s3cret"));
        dialog->onSaveClicked();
        // The dialog closes through the event loop, so the test polls until it is gone.
        QTRY_VERIFY(!window.BuildSettingsDialog());
        QVERIFY(m_env->messages.shown.empty());

        const QByteArray file = ReadBytes(m_file->GetPath());
        QVERIFY(file.contains("release.pfx"));
        QVERIFY(file.contains("http://timestamp.example.org"));
        // The typed password does not reach the settings file.
        QVERIFY(!file.contains("typed-s3cret"));
        QCOMPARE(window.SigningPassword().text, std::string("typed-s3cret"));

        BuildOptions options;
        // The options take the certificate and time stamp from the settings and the password from
        // memory, and no secret prompt is recorded.
        QVERIFY(window.AddSigningOptions(options));
        QCOMPARE(options.signing.certificate, m_env->dir.File("release.pfx"));
        QCOMPARE(options.signing.timestampUrl, std::string("http://timestamp.example.org"));
        QCOMPARE(options.signing.password, std::string("typed-s3cret"));
        QVERIFY(m_env->messages.secretsAsked.empty());

        // Opened again, the dialog holds the run's password; emptied and saved, it is forgotten.
        window.muBuildSettingsClick();
        dialog = window.BuildSettingsDialog();
        QCOMPARE(dialog->PasswordEdit()->text(), QStringLiteral("typed-s3cret"));
        // Clearing and saving makes the password unknown again.
        dialog->PasswordEdit()->clear();
        dialog->onSaveClicked();
        QVERIFY(!window.SigningPassword().known);
        QVERIFY(!ReadBytes(m_file->GetPath()).contains("typed-s3cret"));
    }

    void theChecksRefuseUnusableSigningValues()
    {
        // The password file exists, so in the last case only the missing certificate is at fault.
        test::WriteFile(m_env->dir.File("pass.txt"), "secret\n");
        struct Case
        {
            const char* name;
            std::string certificate;
            std::string passwordFile;
            const char* timestamp;
            std::string message;
        };
        // missing and noFile are never created.
        const std::string missing = m_env->dir.File("missing.pfx");
        const std::string noFile = m_env->dir.File("nothing.txt");
        test::WriteFile(m_env->dir.File("cert.pfx"), "x");
        const std::string cert = m_env->dir.File("cert.pfx");
        // Each case has exactly one bad value, and its message names that value, except the last,
        // which has no insert.
        const Case kCases[] = {
            {"a certificate that is no file", missing, "", "", Message("FileNotRegularError", missing)},
            {"a password file that is no file", cert, noFile, "", Message("PasswordFileError", noFile)},
            {"a time stamp not over http", cert, "", "ftp://ts.example.org",
             Message("TimestampUrlError", "ftp://ts.example.org")},
            {"a password file without a certificate", "", m_env->dir.File("pass.txt"), "",
             Message("SigningNeedsCertificate")},
        };
        for (const Case& c : kCases) {
            m_env->messages.shown.clear();
            // Guards against a missing resource key, which would leave the expected text empty.
            QVERIFY(!c.message.empty());
            TBuildSettings dialog(m_password, {});
            dialog.CertificateEdit()->setText(Q(c.certificate));
            dialog.PasswordFileEdit()->setText(Q(c.passwordFile));
            dialog.TimestampEdit()->setText(QLatin1String(c.timestamp));
            dialog.onSaveClicked();
            QVERIFY2(m_env->messages.shown.size() == 1, c.name);
            QCOMPARE(m_env->messages.shown[0].text, c.message);
            // This test keeps the in-memory store, and a refused save stores no certificate.
            QVERIFY2(ReadProgramSetting(kSignCertificateSetting).empty(), c.name);
        }
    }

    // The trial signs a copy of the stub and reports the certificate with the build's checks;
    // the stub itself is left as it was.
    void theSigningTrialReportsTheCertificate()
    {
        // Skipped without a built stub or without osslsigncode.
        const std::string stub = JoinPath(GetProgramDir(), kStubFileName);
        if (GetFileKind(stub) != FileKind::Regular)
            QSKIP("no installer runtime (mingw-w64)");
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/osslsigncode")))
            QSKIP("osslsigncode is not installed");
        const QByteArray stubBefore = ReadBytes(stub);
        struct Case
        {
            const char* name;
            const char* usage;
            const char* password;
            bool signs;
            const char* usageKey;
        };
        // The cases are a code-signing certificate, one for server use only, and a wrong password.
        const Case kCases[] = {
            {"code", "codeSigning", "secret", true, "CertificateForCode"},
            {"server", "serverAuth", "secret", true, "CertificateNotForCodeUse"},
            {"badpass", "codeSigning", "n0tIt", false, nullptr},
        };
        for (const Case& c : kCases) {
            const std::string pfx = MakeCertificate(c.name, c.usage);
            if (pfx.empty())
                QSKIP("openssl could not make a certificate");
            TBuildSettings dialog(m_password, {});
            bool shown = false;
            dialog.onTrialShown = [&] { shown = true; };
            dialog.CertificateEdit()->setText(Q(pfx));
            dialog.PasswordEdit()->setText(QLatin1String(c.password));
            // The trial runs in the background, so it stays running with the button disabled until
            // onTrialShown fires.
            dialog.onTestSigningClicked();
            QVERIFY(dialog.IsTrialRunning());
            QVERIFY(!dialog.TestSigningButton()->isEnabled());
            // Waits up to 60 s for the report.
            QTRY_VERIFY_WITH_TIMEOUT(shown, 60000);
            const QString report = dialog.TrialLabel()->text();
            // Message with an empty insert gives the fixed start of the passed or failed text.
            QVERIFY2(report.startsWith(Q(Message(c.signs ? "SigningTrialPassed" : "SigningTrialFailed", ""))),
                     qPrintable(report));
            QCOMPARE(report.contains(QStringLiteral("CN=Quillbundle Test")), c.signs);
            if (c.usageKey) {
                QVERIFY2(report.contains(Q(Message(c.usageKey))), qPrintable(report));
                // The text is split at the inserted '\x01', and only the part before it, which
                // does not depend on the date, is looked for.
                const std::string validUntil = Message("CertificateValidUntil", "\x01");
                QVERIFY2(report.contains(Q(validUntil.substr(0, validUntil.find('\x01')))),
                         qPrintable(report));
            }
            // The typed wrong password never appears in the report.
            QVERIFY(!report.contains(QStringLiteral("n0tIt")));
            QVERIFY(dialog.TestSigningButton()->isEnabled());
        }
        // The trial leaves the stub unchanged and stores no certificate.
        QCOMPARE(ReadBytes(stub), stubBefore);
        QVERIFY(ReadProgramSetting(kSignCertificateSetting).empty());
    }

    // The window builds with the settings the dialog saved, and the command line with the same
    // settings file builds the same bytes.
    void theWindowAndTheCommandLineBuildTheSameBytes()
    {
        UseSettingsFile();
        // SOURCE_DATE_EPOCH is set to the same value for both builds so that their time stamps
        // agree.
        qputenv("SOURCE_DATE_EPOCH", "1700000000");
        // The stub is "MZ" followed by 4094 zero bytes, 4096 bytes in all.
        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
        const std::string project = MakeProject();
        TMain window(project);
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        window.muBuildSettingsClick();
        TBuildSettings* dialog = window.BuildSettingsDialog();
        SelectMethod(*dialog, CompressMethod::Solid);
        // Solid at level 3 is saved only to the settings file, and that file is the command line's
        // sole source for it.
        SelectLevel(*dialog, 3);
        dialog->onSaveClicked();

        window.muCompileProjectClick();
        // Polls for up to 60 s until the build runner is idle.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Succeeded);
        QCOMPARE(window.BuildRunner().LastSummary().method, CompressMethod::Solid);
        QCOMPARE(window.BuildRunner().LastSummary().level, 3);
        const std::string installer = m_env->dir.File("proj/Release/Demo.exe");
        const QByteArray fromWindow = ReadBytes(installer);
        QVERIFY(!fromWindow.isEmpty());
        // Removed so the command line must write the installer anew.
        QVERIFY(QFile::remove(Q(installer)));

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QUILLBUNDLE_SETTINGS points the command line at the same settings file.
        environment.insert(QStringLiteral("QUILLBUNDLE_SETTINGS"), Q(m_file->GetPath()));
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        cli.setProcessEnvironment(environment);
        // QB_CLI_FILE names the command-line program, and the stub and uninstaller are passed as
        // in SetBuildOptions.
        cli.start(QStringLiteral(QB_CLI_FILE),
                  {QStringLiteral("build"), Q(project), QStringLiteral("--stub"),
                   Q(m_env->dir.File("stub/Setup.dll")), QStringLiteral("--uninstaller"),
                   Q(m_env->dir.File("stub/Quil-UnInstall.exe"))});
        QVERIFY(cli.waitForFinished(60000));
        // Standard error becomes the failure text.
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // Both builds must produce a byte-for-byte identical installer.
        QVERIFY(ReadBytes(installer) == fromWindow);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BuildSettingsTest)
#include "BuildSettingsTest.moc"
