// An install with every step after the files and its uninstall, against a package the builder
// makes and the recording system actions: what is made, what is logged, what the uninstall
// removes and what it leaves.
#include "runtime/InstallSession.h"

#include "FakeSystemActions.h"
#include "PackageFixture.h"
#include "package/CompressSettings.h"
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

void AddRegistry(CInstallProject& project, const std::string& root, const std::string& subKey,
                 const std::string& name, const std::string& value, int dataType, int operation,
                 bool onlyToKey, bool toDelete)
{
    CRegistryInfo info;
    info.SetKey(root, subKey);
    info.SetValueName(name);
    info.SetValueText(value);
    info.SetDataType(dataType);
    info.SetOperationType(operation);
    info.SetFlags(onlyToKey, toDelete);
    project.FindTask(kTaskRegistry)->AddSubTask(info.ToSubTask());
}

void AddShortcut(CInstallProject& project, const std::string& description, const std::string& parameter,
                 bool desktop, bool optional)
{
    CSubTask subTask;
    subTask.SetID("10002");
    subTask.SetType(stCreateShortcutMenu);
    const std::pair<std::uint8_t, std::string> fields[] = {
        {ftDescription, description},
        {ftFile, "app.exe"},
        {ftFolder, "[InstallDir]\\bin"},
        {ftParameter, parameter},
        {ftIconFile, ""},
        {ftIsToFileLinkGroup, "1"},
        {ftIsToDesktop, desktop ? "1" : "0"},
        {ftIsToStartup, "0"},
        {ftIsToQuickLaunch, "0"},
        {ftIsSpecExec, optional ? "1" : "0"},
        {ftSpecExecDesc, optional ? "[CreateToDesktop]" : ""},
    };
    for (const auto& [type, value] : fields)
        subTask.AddField(type, value);
    project.FindTask(kTaskShortcuts)->AddSubTask(subTask);
}

class InstallSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        f.WritePayload("bin/app.exe", "application");
        f.WritePayload("bin/post.exe", "post-install program");
        f.WritePayload("bin/comp.dll", "component");
        f.WritePayload("fonts/Face.ttf", "font bytes");
        f.WritePayload("readme.txt", "as installed");
        f.WritePayload("temp.txt", "scratch");
        f.WritePayload("settings.ini", "packed settings");
        CInstallProject& p = f.project;
        test::SetProjectValue(p, kTaskProperties, stGetAllVar, ftInstallPath, "[Program Files]\\Demo");
        test::SetProjectValue(p, kTaskProperties, stGetAllVar, ftProductVersion, "2.5");
        test::SetProjectValue(p, kTaskProperties, stGetAllVar, ftCompanyDesc, "Example Co");
        test::SetProjectValue(p, kTaskShortcuts, stGetValue, ftDescription, "Demo Apps");
        test::SetProjectValue(p, kTaskUninstall, stGetValue, ftCreateUnInstall2, "1");
        AddShortcut(p, "Demo App", "--home [InstallDir]", true, false);
        AddShortcut(p, "Demo Later", "", false, true);
        AddRegistry(p, "HKEY_LOCAL_MACHINE", "Software\\Acme\\Demo", "Path", "[InstallDir]\\bin\\app.exe", 0,
                    0, false, true);
        AddRegistry(p, "HKLM", "Software\\Acme\\Demo", "Count", "0x10", 1, 0, false, true);
        AddRegistry(p, "HKEY_CURRENT_USER", "Software\\Acme\\KeyOnly", "", "", 0, 0, true, true);
        AddRegistry(p, "HKEY_LOCAL_MACHINE", "Software\\Acme\\Stays", "Value", "kept", 0, 0, false, false);
        AddRegistry(p, "HKEY_LOCAL_MACHINE", "Software\\Acme\\Old", "Gone", "", 0, 1, false, true);
        test::AddListValue(p, kTaskFonts, "[InstallDir]\\fonts\\Face.ttf");
        test::AddListValue(p, kTaskRegisterComponents, "[InstallDir]\\bin\\comp.dll/1");
        test::AddListValue(p, kTaskRunAfterInstall, "[InstallDir]\\bin\\post.exe");
        test::AddListValue(p, kTaskCleanUp, "[InstallDir]\\temp.txt");
        test::AddListValue(p, kTaskKeptFiles, "[InstallDir]\\settings.ini");

        root = f.dir.File("target");
        const std::pair<int, const char*> folders[] = {
            {sfWindowsDirectory, "Windows"}, {sfProgramFiles, "Program Files"}, {sfTempFileDir, "Temp"},
            {sfStartMenu, "Start Menu"},     {sfDesktopDirectory, "Desktop"},   {sfStartup, "Startup"},
            {sfSystemDirectory, "System"},
        };
        for (const auto& [token, name] : folders) {
            targets.SetFolder(SpecialFolderToken(token), root + "/" + name);
            fs::create_directories(root + "/" + name);
        }
        fs::create_directories(root + "/Windows/Fonts");
        installDir = root + "/Program Files/Demo";
        system.keys = {"HKEY_LOCAL_MACHINE\\Software", "HKEY_LOCAL_MACHINE\\Software\\Acme",
                       "HKEY_LOCAL_MACHINE\\Software\\Acme\\Old", "HKEY_CURRENT_USER\\Software"};
        system.values["HKEY_LOCAL_MACHINE\\Software\\Acme\\Old|Gone"] = RegistryData();
    }

    // Builds, plans and installs with every step; false with `error` on the first failure.
    bool Install(CInstallSession& session)
    {
        EXPECT_EQ(f.Build(nullptr, buildOptions), BuildOutcome::Succeeded) << f.Messages();
        InstallChoices choices;
        choices.silent = true;
        choices.language = "409";
        if (session.Open(f.Installer(), kDefaultCompressPassword) && session.Plan(choices, targets, {}) &&
            session.RunPreInstallProgram() && session.InstallFiles() && session.ApplyAfterFileSteps())
            return true;
        error = session.LastError();
        return false;
    }

    std::string In(const std::string& relative) const { return installDir + kPathSeparator + relative; }

    // The steps of ProgramBeforeInstallingStopsWithExitCodeZero, with the package built by
    // `buildOptions`.
    void ProgramBeforeInstalling();

    BuildOptions buildOptions; // of the package Install builds

    test::BuildFixture f;
    test::FakeSystemActions system;
    CInstallTargets targets;
    std::string root, installDir, error;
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
              uninstaller + " /S \"" + In("Quil-Install.log") + "\""); // quoted where it holds a blank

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
    ASSERT_TRUE(uninstaller.Open(In("Quil-Install.log"))) << uninstaller.LastError();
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
    EXPECT_FALSE(fs::exists(In("Quil-Install.log")));
    std::vector<std::string> left;
    for (const LeftBehind& item : uninstaller.GetLeftBehind())
        left.push_back(fs::path(item.path).filename().string() + ": " + item.reason);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Demo: the folder is not empty", "bin: the folder is not empty",
                                              "post.exe: changed since the install",
                                              "readme.txt: changed since the install"}));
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
    ASSERT_TRUE(uninstaller1.Open(In("Quil-Install.log")));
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
    ASSERT_TRUE(uninstall.Open(In("Quil-Install.log")));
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
    CInstallSession session(system);
    EXPECT_FALSE(Install(session));
    EXPECT_EQ(session.LastExitCode(), kExitPreInstallStop);
    EXPECT_EQ(error, "Close Demo first.");
    ASSERT_EQ(system.programs.size(), 1u);
    EXPECT_NE(system.programs[0].find("~Quillbundle-ProvideForInstall.exe||"), std::string::npos);
    EXPECT_FALSE(fs::exists(installDir));
    EXPECT_FALSE(fs::exists(root + "/Temp/~Quillbundle-ProvideForInstall.exe"));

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
    EXPECT_FALSE(fs::exists(In("temp.txt")));        // the clean-up list still ran
    EXPECT_TRUE(fs::exists(In("Quil-Install.log"))); // and the product can be uninstalled
}

} // namespace
} // namespace qb
