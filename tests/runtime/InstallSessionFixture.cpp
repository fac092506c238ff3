// The install-session fixture.
#include "InstallSessionFixture.h"

#include "package/codec/CompressSettings.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/RegistryInfo.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/ProductRecord.h"

#include <filesystem>

namespace qb::test {

namespace fs = std::filesystem;

// Builds one registry item for root\subKey, with a value name, text, data type, operation and the
// two flags, and appends its sub task to the project's registry task, which the project must
// already hold.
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

// Adds a shortcut to app.exe in [InstallDir]\bin, always in the link group and never in startup or
// quick launch. `desktop` sets the desktop copy. `optional` sets IsSpecExec to "1" with the
// description [CreateToDesktop`]`; otherwise IsSpecExec is "0" and the description is empty.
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

void InstallSessionFixture::SetUp()
{
    // Each payload file serves one step after the files: post.exe is run, comp.dll is registered,
    // Face.ttf is installed as a font, temp.txt is cleaned up and settings.ini is kept.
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
    // The registry cases are: a value whose text holds [InstallDir]; the same key spelt with the
    // short root "HKLM" and data type 1; a key-only item; an item with toDelete false; and an item
    // with operation 1 on Old\Gone.
    AddRegistry(p, "HKEY_LOCAL_MACHINE", "Software\\Acme\\Demo", "Path", "[InstallDir]\\bin\\app.exe", 0, 0,
                false, true);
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
    // Each system folder token points at a folder under `root`, and each folder is created, so
    // every write of the install stays inside the test folder.
    const std::pair<int, const char*> folders[] = {
        {sfWindowsDirectory, "Windows"}, {sfProgramFiles, "Program Files"}, {sfTempFileDir, "Temp"},
        {sfStartMenu, "Start Menu"},     {sfDesktopDirectory, "Desktop"},   {sfStartup, "Startup"},
        {sfSystemDirectory, "System"},
    };
    for (const auto& [token, name] : folders) {
        targets.SetFolder(SpecialFolderToken(token), root + "/" + name);
        fs::create_directories(root + "/" + name);
    }
    // Windows\Fonts is not among the tokens above, so it is made here.
    fs::create_directories(root + "/Windows/Fonts");
    installDir = root + "/Program Files/Demo";
    // The fake registry starts with Software and Acme, but not Acme\Demo or Acme\KeyOnly. Old and
    // its value Gone exist, so the operation-1 item at 696 finds them.
    system.keys = {"HKEY_LOCAL_MACHINE\\Software", "HKEY_LOCAL_MACHINE\\Software\\Acme",
                   "HKEY_LOCAL_MACHINE\\Software\\Acme\\Old", "HKEY_CURRENT_USER\\Software"};
    system.values["HKEY_LOCAL_MACHINE\\Software\\Acme\\Old|Gone"] = RegistryData();
}

// Rebuilds the package with `buildOptions` on every call, then runs it silently in language 409.
// Open, plan, pre-install program, files and the steps after them run in that order, and && stops
// at the first that fails. A failed build is only reported, and the run still goes on.
bool InstallSessionFixture::Install(CInstallSession& session, const std::string& folder)
{
    EXPECT_EQ(f.Build(nullptr, buildOptions), BuildOutcome::Succeeded) << f.Messages();
    InstallChoices choices;
    choices.silent = true;
    choices.language = "409";
    choices.installDir = folder;
    session.SetTexts(&EnglishTexts());
    if (session.Open(f.Installer(), kDefaultCompressPassword) && session.Plan(choices, targets, {}) &&
        session.RunPreInstallProgram() && session.InstallFiles() && session.ApplyAfterFileSteps())
        return true;
    error = session.LastError();
    return false;
}

bool InstallSessionFixture::Install(const std::string& folder)
{
    // Each call uses a new session over the shared `system`, so registry state from earlier
    // installs carries over.
    CInstallSession session(system);
    return Install(session, folder);
}

std::string InstallSessionFixture::LogPath(const std::string& product) const
{
    return In(InstallLogFileName(product));
}

} // namespace qb::test
