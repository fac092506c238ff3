// An install with every step after the files and its uninstall, against a package the builder
// makes and the recording system actions: what is made, what is logged, what the uninstall
// removes and what it leaves.
#include "runtime/InstallSession.h"

#include "FontFixture.h"
#include "InstallSessionFixture.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/RegistryInfo.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/UnInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

using test::AddRegistry;
using test::AddShortcut;

class InstallSessionTest : public test::InstallSessionFixture
{
protected:
    // The steps of ProgramBeforeInstallingStopsWithExitCodeZero, with the package built by
    // `buildOptions`.
    void ProgramBeforeInstalling();
};

TEST_F(InstallSessionTest, AppliesEveryStepAndLogsWhatItMade)
{
    fs::create_directories(installDir);
    test::WriteFile(In("settings.ini"), "the user's settings");
    CInstallSession session(system);
    ASSERT_TRUE(Install(session)) << error;

    // Registry: tokens resolved, integers read, the delete entry applied, keys made level by level.
    ASSERT_TRUE(system.values.count("HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo|Path"));
    EXPECT_EQ(system.values["HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo|Path"].text,
              installDir + "\\bin\\app.exe");
    EXPECT_EQ(system.values["HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo|Count"].number, 16u);
    EXPECT_TRUE(system.keys.count("HKEY_CURRENT_USER\\Software\\Acme\\KeyOnly"));
    EXPECT_FALSE(system.values.count("HKEY_LOCAL_MACHINE\\Software\\Acme\\Old|Gone"));

    // Shortcuts: in the Start-menu folder and on the desktop, not the optional one.
    ASSERT_EQ(system.shortcuts.size(), 3u); // two of Demo App, the uninstall shortcut
    EXPECT_EQ(system.shortcuts[0].linkPath,
              root + "/Start Menu" + kPathSeparator + "Demo Apps" + kPathSeparator + "Demo App.lnk");
    EXPECT_EQ(system.shortcuts[0].target, In("bin") + kPathSeparator + "app.exe");
    EXPECT_EQ(system.shortcuts[0].arguments, "--home " + installDir);
    EXPECT_EQ(system.shortcuts[0].workingFolder, In("bin"));
    EXPECT_EQ(system.shortcuts[1].linkPath, root + "/Desktop" + kPathSeparator + "Demo App.lnk");
    ASSERT_EQ(session.ListOptionalShortcuts().size(), 1u);
    EXPECT_EQ(session.ListOptionalShortcuts()[0].prompt, "[CreateToDesktop]");

    // Fonts, components, programs, the clean-up list, the kept file.
    const std::string fontCopy = root + "/Windows" + kPathSeparator + "Fonts" + kPathSeparator + "Face.ttf";
    EXPECT_EQ(test::ReadFile(fontCopy), "font bytes");
    EXPECT_EQ(system.fonts["Face (TrueType)"], fontCopy);
    EXPECT_EQ(system.sharedCounts[fontCopy], 1);
    EXPECT_TRUE(system.components.count(In("bin") + kPathSeparator + "comp.dll"));
    ASSERT_EQ(system.programs.size(), 1u);
    EXPECT_EQ(system.programs[0], In("bin") + kPathSeparator + "post.exe||" + In("bin"));
    EXPECT_FALSE(fs::exists(In("temp.txt")));
    EXPECT_EQ(test::ReadFile(In("settings.ini")), "the user's settings");

    // The uninstall entry and the uninstaller's use count.
    const std::string uninstaller = root + "/Windows" + kPathSeparator + "Quil-UnInstall.exe";
    EXPECT_EQ(system.sharedCounts[uninstaller], 1);
    const std::string entry =
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo|";
    EXPECT_EQ(system.values[entry + "DisplayVersion"].text, "2.5");
    EXPECT_EQ(system.values[entry + "Publisher"].text, "Example Co");
    EXPECT_EQ(system.values[entry + "QuietUninstallString"].text,
              uninstaller + " /S \"" + LogPath() + "\""); // quoted where it holds a blank

    // The optional shortcut when chosen later.
    ASSERT_TRUE(session.CreateOptionalShortcuts({session.ListOptionalShortcuts()[0].index}));
    EXPECT_EQ(system.shortcuts.back().description, "Demo Later");
}

TEST_F(InstallSessionTest, UninstallRemovesWhatWasMadeAndKeepsChangedFiles)
{
    const auto keysBefore = system.keys;
    {
        CInstallSession session(system);
        ASSERT_TRUE(Install(session)) << error;
    }
    test::WriteFile(In("readme.txt"), "changed by the user");
    test::WriteFile(In("bin/post.exe"), "POST-install program"); // the same size
    test::WriteFile(In("bin/mine.txt"), "made by the user");
    CUnInstaller uninstaller(system);
    uninstaller.SetTexts(&test::EnglishTexts());
    ASSERT_TRUE(uninstaller.Open(LogPath())) << uninstaller.LastError();
    ASSERT_TRUE(uninstaller.Run()) << uninstaller.LastError();

    // Only the entry not marked for removal stays in the registry; the rest is as before.
    auto keys = system.keys;
    keys.erase("HKEY_LOCAL_MACHINE\\Software\\Acme\\Stays");
    EXPECT_EQ(keys, keysBefore);
    ASSERT_EQ(system.values.size(), 1u);
    EXPECT_EQ(system.values.begin()->first, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Stays|Value");
    EXPECT_TRUE(system.fonts.empty());
    EXPECT_TRUE(system.components.empty());
    EXPECT_TRUE(system.sharedCounts.empty());
    EXPECT_FALSE(fs::exists(root + "/Windows/Quil-UnInstall.exe"));
    EXPECT_FALSE(fs::exists(root + "/Windows/Fonts/Face.ttf"));
    EXPECT_FALSE(fs::exists(root + "/Start Menu/Demo Apps"));
    EXPECT_FALSE(fs::exists(root + "/Desktop/Demo App.lnk"));

    // What the user changed or made stays, with the folders that hold it, and is reported.
    EXPECT_EQ(test::ReadFile(In("readme.txt")), "changed by the user");
    EXPECT_EQ(test::ReadFile(In("bin/mine.txt")), "made by the user");
    EXPECT_FALSE(fs::exists(In("bin/app.exe")));
    EXPECT_FALSE(fs::exists(LogPath()));
    std::vector<std::string> left;
    for (const LeftBehind& item : uninstaller.GetLeftBehind())
        left.push_back(fs::path(item.path).filename().string() + ": " + item.reason);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Demo: the folder is not empty", "bin: the folder is not empty",
                                              "post.exe: changed since the install",
                                              "readme.txt: changed since the install"}));
}

TEST_F(InstallSessionTest, FontsAreListedByTheirOwnNameAndOnlyThatValueRemoved)
{
    f.WritePayload("fonts/Face.ttf", test::MakeFont({{3, 1, 0x0409, 4, test::Utf16Be(u"Demo Face Bold")}}));
    {
        CInstallSession session(system);
        ASSERT_TRUE(Install(session)) << error;
    }
    const std::string fontCopy = root + "/Windows" + kPathSeparator + "Fonts" + kPathSeparator + "Face.ttf";
    EXPECT_EQ(system.fonts, (std::map<std::string, std::string>{{"Demo Face Bold (TrueType)", fontCopy}}));
    EXPECT_NE(test::ReadFile(LogPath()).find("Font=" + fontCopy + "|Demo Face Bold (TrueType)\r\n"),
              std::string::npos);

    // Another font took the name over since; a value of another name the install never wrote.
    system.fonts["Demo Face Bold (TrueType)"] = "Other.ttf";
    system.fonts["Face (TrueType)"] = "Face.ttf";
    CUnInstaller uninstaller(system);
    ASSERT_TRUE(uninstaller.Open(LogPath())) << uninstaller.LastError();
    ASSERT_TRUE(uninstaller.Run()) << uninstaller.LastError();
    EXPECT_FALSE(fs::exists(fontCopy));
    EXPECT_EQ(system.fonts, (std::map<std::string, std::string>{{"Demo Face Bold (TrueType)", "Other.ttf"},
                                                                {"Face (TrueType)", "Face.ttf"}}));
}

TEST_F(InstallSessionTest, SharedFilesStayUntilTheirLastProduct)
{
    // Another product counts the uninstaller and the font already.
    const std::string uninstaller = root + "/Windows" + kPathSeparator + "Quil-UnInstall.exe";
    const std::string fontCopy = root + "/Windows" + kPathSeparator + "Fonts" + kPathSeparator + "Face.ttf";
    test::WriteFile(fontCopy, "their font");
    system.sharedCounts = {{uninstaller, 1}, {fontCopy, 1}};
    {
        CInstallSession session(system);
        ASSERT_TRUE(Install(session)) << error;
    }
    EXPECT_EQ(test::ReadFile(fontCopy), "their font"); // an existing font is not replaced
    EXPECT_EQ(system.sharedCounts[uninstaller], 2);
    EXPECT_EQ(system.sharedCounts[fontCopy], 2);
    CUnInstaller uninstaller1(system);
    ASSERT_TRUE(uninstaller1.Open(LogPath()));
    ASSERT_TRUE(uninstaller1.Run()) << uninstaller1.LastError();
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_TRUE(fs::exists(fontCopy));
    EXPECT_EQ(system.sharedCounts[uninstaller], 1);
    EXPECT_EQ(system.sharedCounts[fontCopy], 1);
}

TEST_F(InstallSessionTest, InstallingAgainDoesNotCountTwice)
{
    for (int run = 0; run < 2; ++run) {
        CInstallSession session(system);
        ASSERT_TRUE(Install(session)) << error;
    }
    const std::string uninstaller = root + "/Windows" + kPathSeparator + "Quil-UnInstall.exe";
    EXPECT_EQ(system.sharedCounts[uninstaller], 1);
    CUnInstaller uninstall(system);
    ASSERT_TRUE(uninstall.Open(LogPath()));
    ASSERT_TRUE(uninstall.Run()) << uninstall.LastError();
    EXPECT_TRUE(system.sharedCounts.empty());
    EXPECT_FALSE(fs::exists(uninstaller));
}

TEST_F(InstallSessionTest, RefusesBadEntriesBeforeWritingAnything)
{
    struct Case
    {
        const char* root;
        const char* value;
        int dataType;
        const char* message;
    };
    const Case kCases[] = {
        {"HKEY_NOWHERE", "x", 0, "unknown root key"},
        {"HKEY_LOCAL_MACHINE", "12.5", 1, "not a 32-bit integer"},
        {"HKEY_LOCAL_MACHINE", "0A0", 2, "not binary data"},
        {"HKEY_LOCAL_MACHINE", "x", 7, "data type 7 is unknown"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        f.project.FindTask(kTaskRegistry)->Clear();
        AddRegistry(f.project, c.root, "Software\\Bad", "Name", c.value, c.dataType, 0, false, true);
        CInstallSession session(system);
        EXPECT_FALSE(Install(session));
        EXPECT_EQ(session.LastExitCode(), kExitTargetRefused);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(installDir));
    }
}

TEST_F(InstallSessionTest, ProgramBeforeInstallingStopsWithExitCodeZero)
{
    // The program is read out of its block too when the files are packed in solid blocks.
    for (CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
        SCOPED_TRACE(method == CompressMethod::Solid ? "solid" : "deflate");
        buildOptions.method = method;
        ProgramBeforeInstalling();
    }
}

void InstallSessionTest::ProgramBeforeInstalling()
{
    fs::remove_all(installDir);
    system.programs.clear();
    f.WritePayload("../pre.exe", "pre-install program");
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftProvideForInstall,
                          f.PayloadPath("../pre.exe"));
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftInstallStopDesc, "Close Demo first.");
    system.programExitCode = 0;
    // Another program of the user planted a link under the fixed name of the shared temporary
    // folder: the elevated installer must neither write through it nor start what it names.
    const std::string planted = root + "/Temp/~Quillbundle-ProvideForInstall.exe";
    test::WriteFile(root + "/victim.ini", "victim");
    fs::remove(planted);
    fs::create_symlink(root + "/victim.ini", planted);
    std::string privateFolder;
    {
        CInstallSession session(system);
        EXPECT_FALSE(Install(session));
        EXPECT_EQ(session.LastExitCode(), kExitPreInstallStop);
        EXPECT_EQ(error, "Close Demo first.");
        privateFolder = session.GetPrivateFolder().Get();
        ASSERT_EQ(system.programs.size(), 1u);
        const std::string program = JoinPath(privateFolder, "ProvideForInstall.exe");
        EXPECT_EQ(system.programs[0], program + "||" + privateFolder);
        EXPECT_FALSE(fs::exists(program)); // removed once it ended
        EXPECT_FALSE(fs::exists(installDir));
    }
    EXPECT_FALSE(fs::exists(privateFolder)); // removed with the session
    EXPECT_EQ(test::ReadFile(root + "/victim.ini"), "victim");

    system.programExitCode = 1;
    CInstallSession again(system);
    EXPECT_TRUE(Install(again)) << error;
}

TEST_F(InstallSessionTest, FailedStepsAreReportedAndTheRestApplied)
{
    system.failPrograms = true;
    CInstallSession session(system);
    EXPECT_FALSE(Install(session));
    EXPECT_EQ(session.LastExitCode(), kExitStepFailed);
    EXPECT_NE(error.find("post.exe cannot be started"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(In("temp.txt"))); // the clean-up list still ran
    EXPECT_TRUE(fs::exists(LogPath()));       // and the product can be uninstalled
    // The wizard names what failed: only the programs did.
    EXPECT_EQ(session.GetFailedSteps(), std::vector<std::string>{kStepPrograms});
}

// Failures and the uninstall shortcut's name are in the language of the texts the session is
// given, not in English.
TEST_F(InstallSessionTest, FailuresAndTheUninstallShortcutAreInTheTextsLanguage)
{
    CInstallerTexts chinese;
    ASSERT_TRUE(chinese.Parse(test::ReadFile(std::string(QB_SOURCE_DIR) + "data/Config/Installer-804.ini")));
    chinese.SetValue("ProjectName", "星光办公软件");
    system.failPrograms = true;
    // No clean-up list: a kind of step with nothing to do is not named as failed.
    f.project.FindTask(kTaskCleanUp)->Clear();
    EXPECT_EQ(f.Build(nullptr, buildOptions), BuildOutcome::Succeeded) << f.Messages();
    CInstallSession session(system);
    session.SetTexts(&chinese);
    InstallChoices choices;
    choices.silent = true;
    ASSERT_TRUE(session.Open(f.Installer(), kDefaultCompressPassword) && session.Plan(choices, targets, {}) &&
                session.InstallFiles())
        << session.LastError();
    EXPECT_FALSE(session.ApplyAfterFileSteps());
    EXPECT_EQ(session.LastExitCode(), kExitStepFailed);
    EXPECT_TRUE(session.LastError().starts_with("无法启动程序")) << session.LastError();
    EXPECT_EQ(session.GetFailedSteps(), std::vector<std::string>{kStepPrograms});
    // The sentence is the language file's; only the system's reason (the fake's) is inserted.
    EXPECT_EQ(session.LastError().find(" cannot be started"), std::string::npos) << session.LastError();
    std::vector<std::string> names;
    for (const ShortcutData& link : system.shortcuts)
        names.push_back(fs::path(link.linkPath).filename().string());
    EXPECT_NE(std::find(names.begin(), names.end(), "卸载星光办公软件.lnk"), names.end());
}

TEST_F(InstallSessionTest, TraceNamesEveryStepAndTheFailure)
{
    system.failPrograms = true;
    CInstallSession session(system);
    std::vector<std::string> lines;
    session.SetTrace([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(Install(session));
    const std::string bin = In("bin") + kPathSeparator;
    const std::string kExpected[] = {
        "Product: Demo, not installed",
        "Install folder: " + installDir,
        "File: " + bin + "app.exe",
        "Registry: HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo\\Path",
        "Registry, delete: HKEY_LOCAL_MACHINE\\Software\\Acme\\Old\\Gone",
        "Component: " + bin + "comp.dll",
        "Program: \"" + bin + "post.exe\"", // quoted as on its command line
        "Clean-up: " + In("temp.txt"),
        "Failed with exit code 8:\nThe program " + bin + "post.exe cannot be started: ",
    };
    for (const std::string& expected : kExpected) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, expected.size(), expected) == 0;
        }));
    }
    // In the order they were done.
    const auto file = std::find(lines.begin(), lines.end(), "File: " + bin + "app.exe");
    const auto done = std::find(lines.begin(), lines.end(), "The files are installed");
    EXPECT_LT(file, done);
    EXPECT_NE(done, lines.end());
}

} // namespace
} // namespace qb
