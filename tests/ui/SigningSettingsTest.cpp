// Signing in the window: the program settings, the password asked once per run, a password
// file, and a failed signing that fails the build.
#include "UiTestSupport.h"

#include "package/build/BuildTexts.h"
#include "package/build/CodeSigning.h"
#include "platform/SettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"

#include <QFileInfo>
#include <QTest>

using namespace qb;
using namespace qb::ui;

class SigningSettingsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

    // Writes a source folder holding one file and a project file "Demo.QBS" whose bound folder
    // points at it. Returns the project's path for TMain to open.
    std::string MakeProject()
    {
        const std::string source = m_env->dir.File("src");
        test::WriteFile(source + "/readme.txt", "read me\n");
        const std::string path = m_env->dir.File("proj/Demo.QBS");
        test::WriteProjectFile(path, "Demo", [&](CInstallProject& project) {
            test::SetFirstField(project, kTaskProperties, ftCompanyDesc, "Marrowby");
            test::SetFirstField(project, kTaskProperties, ftLanguage, "409");
            test::SetFirstField(project, kTaskBoundFolders, ftPathValue, source);
        });
        return path;
    }

    // True when any value in the environment's settings store contains the text anywhere. The test
    // uses it to check that no part of the password was written there.
    bool StoreHolds(const std::string& text) const
    {
        for (const auto& [name, value] : m_env->settings.values)
            if (value.find(text) != std::string::npos)
                return true;
        return false;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        // The setup stub is "MZ" followed by 4094 zero bytes, 4096 bytes in all.
        test::WriteFile(m_env->dir.File("stub/Setup.dll"), "MZ" + std::string(4094, '\0'));
        test::WriteFile(m_env->dir.File("stub/Quil-UnInstall.exe"), "MZ uninstaller");
    }
    void cleanup() { m_env.reset(); }

    void signingIsOffByDefault()
    {
        TMain window;
        BuildOptions options;
        // With no certificate setting, AddSigningOptions still succeeds, leaves signing disabled
        // and asks for no password.
        QVERIFY(window.AddSigningOptions(options));
        QVERIFY(!options.signing.Enabled());
        QVERIFY(m_env->messages.secretsAsked.empty());
    }

    void thePasswordIsAskedOnceAndNeverStored()
    {
        WriteProgramSetting(kSignCertificateSetting, "/keys/release.pfx");
        WriteProgramSetting(kSignTimestampSetting, "http://timestamp.example.org");
        TMain window;
        // Scripted answers for password questions, used in order. When none are left, a question
        // counts as cancelled.
        m_env->messages.secrets = {"s3cret pass"};
        BuildOptions first;
        QVERIFY(window.AddSigningOptions(first));
        QCOMPARE(first.signing.certificate, std::string("/keys/release.pfx"));
        QCOMPARE(first.signing.timestampUrl, std::string("http://timestamp.example.org"));
        QVERIFY(first.signing.hasPassword);
        QCOMPARE(first.signing.password, std::string("s3cret pass"));
        QCOMPARE(m_env->messages.secretsAsked.size(), size_t(1));
        // The password question names the certificate path.
        QVERIFY(m_env->messages.secretsAsked[0].text.find("/keys/release.pfx") != std::string::npos);

        BuildOptions second;
        // A second call on the same window reuses the password without asking again.
        QVERIFY(window.AddSigningOptions(second));
        QCOMPARE(second.signing.password, std::string("s3cret pass"));
        QCOMPARE(m_env->messages.secretsAsked.size(), size_t(1));
        QVERIFY(!StoreHolds("s3cret"));

        // Another run of the program asks again.
        TMain next;
        BuildOptions third;
        QVERIFY(!next.AddSigningOptions(third)); // no answer scripted: cancelled
        QCOMPARE(m_env->messages.secretsAsked.size(), size_t(2));
    }

    void aCancelledQuestionStartsNoBuild()
    {
        WriteProgramSetting(kSignCertificateSetting, "/keys/release.pfx");
        TMain window(MakeProject());
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        // A cancelled password question stops the compile before anything runs, so no installer is
        // written.
        window.muCompileProjectClick();
        QCOMPARE(m_env->messages.secretsAsked.size(), size_t(1));
        QVERIFY(!window.BuildRunner().IsActive());
        QVERIFY(!window.BuildRunner().IsBuilding());
        QVERIFY(!QFileInfo::exists(QString::fromStdString(m_env->dir.File("proj/Release/Demo.exe"))));
    }

    void aPasswordFileIsReadInsteadOfAsking()
    {
        WriteProgramSetting(kSignCertificateSetting, "/keys/release.pfx");
        WriteProgramSetting(kSignPasswordFileSetting, m_env->dir.File("pass.txt"));
        TMain window;
        BuildOptions missing;
        // A configured password file that does not exist fails with one message naming the file.
        QVERIFY(!window.AddSigningOptions(missing));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QVERIFY(m_env->messages.shown[0].text.find("pass.txt") != std::string::npos);

        test::WriteFile(m_env->dir.File("pass.txt"), "from the file\r\nsecond line\r\n");
        BuildOptions options;
        QVERIFY(window.AddSigningOptions(options));
        // Only the first line of the file is used, without its CR LF ending.
        QCOMPARE(options.signing.password, std::string("from the file"));
        QVERIFY(m_env->messages.secretsAsked.empty());
    }

    // A signing failure fails the build, leaves no installer and asks for the password again.
    void aFailedSigningFailsTheBuildAndForgetsThePassword()
    {
        // The certificate path points at a file that does not exist, so signing fails after the
        // password is given.
        WriteProgramSetting(kSignCertificateSetting, m_env->dir.File("missing.pfx"));
        TMain window(MakeProject());
        window.SetBuildOptions(
            BuildOptions{m_env->dir.File("stub/Setup.dll"), m_env->dir.File("stub/Quil-UnInstall.exe"), {}});
        m_env->messages.secrets = {"wrong"};
        window.muCompileProjectClick();
        // Waits up to 60 seconds for the background build to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!window.BuildRunner().IsActive(), 60000);
        QCOMPARE(window.BuildRunner().LastOutcome(), BuildOutcome::Failed);
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        // The message starts with the signing error text and must not contain the password.
        QVERIFY(m_env->messages.shown[0].text.find(BuildText(kMsgSignError, "")) == 0);
        QVERIFY(m_env->messages.shown[0].text.find("wrong") == std::string::npos);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(m_env->dir.File("proj/Release/Demo.exe"))));

        BuildOptions options;
        // The failure forgot the password, so a second question is asked. With no answer left, it
        // counts as cancelled.
        QVERIFY(!window.AddSigningOptions(options));
        QCOMPARE(m_env->messages.secretsAsked.size(), size_t(2));
    }
};

QTEST_MAIN(SigningSettingsTest)
#include "SigningSettingsTest.moc"
