// The installer against packages the builder makes: every file in place and identical, the
// install rules, the log, and a damaged package that leaves the computer as it was.
#include "runtime/PackageInstaller.h"
#include "runtime/ProductRecord.h"

#include "EnglishTexts.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/RawInflater.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "support/PackageEditing.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace qb {
namespace {

namespace fs = std::filesystem;

// Every file below a folder with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    // A missing folder gives an empty map, so a folder made by a failed install shows up as a
    // difference.
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        // Folders are recorded as "<folder>", so an empty folder left behind also changes the
        // snapshot.
        files[relative] = entry.is_regular_file() ? test::ReadFile(entry.path().string()) : "<folder>";
    }
    return files;
}

class PackageInstallerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The payload has a file that does not compress, 300000 bytes of noise, and 200000
        // repeated bytes. It also has a name with a comma, an empty file, a name starting with a
        // dot, and a file made read-only with chmod 0444 so its installed copy can be checked for
        // write bits.
        f.WritePayload("readme.txt", "read me\r\n");
        f.WritePayload("bin/app.exe", test::NoiseBytes(300000, 7));
        f.WritePayload("bin/data, with comma.bin", std::string(200000, 'z'));
        f.WritePayload("docs/empty.txt", "");
        f.WritePayload(".hidden.cfg", "hidden");
        f.WritePayload("settings.ini", "packed settings");
        f.WritePayload("locked.txt", "read only");
        ::chmod(f.PayloadPath("locked.txt").c_str(), 0444);
        // The install path is written in Windows form, with a special-folder token and a trailing
        // backslash. It resolves through the Program Files folder set below.
        test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftInstallPath,
                              "[Program Files]\\Demo\\");
        root = f.dir.File("target");
        installDir = root + "/Program Files/Demo";
        // The special folders are sent below the fixture's target folder. Windows and Program
        // Files are created, but Temp is not, so its absence after an install shows that nothing
        // was left there.
        targets.SetFolder(SpecialFolderToken(sfWindowsDirectory), root + "/Windows");
        targets.SetFolder(SpecialFolderToken(sfProgramFiles), root + "/Program Files");
        targets.SetFolder(SpecialFolderToken(sfTempFileDir), root + "/Temp");
        fs::create_directories(root + "/Windows");
        fs::create_directories(root + "/Program Files");
    }

    void Build() { ASSERT_EQ(f.Build(), BuildOutcome::Succeeded) << f.Messages(); }

    // Opens, chooses the folder, plans and installs; the exit code (0 on success).
    int Install(CInstallLog& log, const std::string& chosen = {}, const RegistryValueReader& registry = {})
    {
        // The steps run in order, and the first failure stops the rest, keeping that step's error
        // text and exit code. An empty `chosen` means no folder came from the command line.
        CPackageInstaller installer;
        installer.SetTexts(&test::EnglishTexts());
        // An empty path means the installer was not started by the loader.
        installer.SetCarriedUninstaller(carried);
        if (!installer.Open(f.Installer(), kDefaultCompressPassword) ||
            !installer.ChooseInstallDir(targets, chosen, registry) || !installer.Plan(targets) ||
            !installer.Install(log)) {
            error = installer.LastError();
            return installer.LastExitCode();
        }
        return kExitInstalled;
    }

    test::BuildFixture f;
    CInstallTargets targets;
    std::string root, installDir, error;
    std::string carried; // where the loader put the uninstaller the stub carries
};

TEST_F(PackageInstallerTest, InstallsEveryFileIdenticalWithMarksTimesAndLog)
{
    Build();
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;

    // Names use forward slashes and are joined below the install folder, so the two nested folders
    // and the comma name are checked as real paths.
    for (const char* name : {"readme.txt", "bin/app.exe", "bin/data, with comma.bin", "docs/empty.txt",
                             ".hidden.cfg", "settings.ini", "locked.txt"}) {
        SCOPED_TRACE(name);
        const std::string installed = installDir + "/" + name;
        ASSERT_EQ(GetFileKind(installed), FileKind::Regular);
        EXPECT_EQ(test::ReadFile(installed), test::ReadFile(f.PayloadPath(name)));
        // Records keep whole seconds.
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(fs::last_write_time(installed)),
                  std::chrono::floor<std::chrono::seconds>(fs::last_write_time(f.PayloadPath(name))));
    }
    EXPECT_EQ(test::ReadFile(root + "/Windows/Quil-UnInstall.exe"), "uninstaller stand-in");
    struct stat st
    {
    };
    ASSERT_EQ(::stat((installDir + "/locked.txt").c_str(), &st), 0);
    // No write bit is set for anyone on the installed copy, as on the read-only payload file.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // No temporary file is left, and side files are not installed.
    for (const auto& [name, bytes] : Snapshot(root))
        EXPECT_EQ(name.find(".~qb"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(root + "/Temp"));

    CInstallLog written;
    // The log lies in the install folder under a name made from the product name, and is read back
    // from disk rather than from the CInstallLog passed in.
    ASSERT_TRUE(written.Parse(test::ReadFile(installDir + "/" + InstallLogFileName("Demo"))));
    EXPECT_EQ(written.GetProduct(), "Demo");
    EXPECT_EQ(written.GetInstallDir(), installDir);
    std::map<std::string, CInstallLog::Entry> files;
    std::vector<std::string> folders;
    for (const CInstallLog::Entry& entry : written.GetEntries()) {
        if (entry.kind == CInstallLog::Kind::File)
            files[entry.path] = entry;
        else if (entry.kind == CInstallLog::Kind::Folder)
            folders.push_back(entry.path);
    }
    // The seven payload files and the uninstaller make eight File entries.
    EXPECT_EQ(files.size(), 8u);
    EXPECT_EQ(files[installDir + "/bin/app.exe"].size, 300000u);
    const std::string app = test::ReadFile(f.PayloadPath("bin/app.exe"));
    // The CRC is of the original payload bytes, so the log records what was written, not what the
    // package held compressed.
    EXPECT_EQ(files[installDir + "/bin/app.exe"].crc32,
              ComputeCrc32(reinterpret_cast<const std::uint8_t*>(app.data()), app.size()));
    // Only folders this install made, parents first.
    EXPECT_EQ(folders.front(), installDir);
    // Program Files existed before the install, so it must not be logged as made, or an uninstall
    // could remove it.
    EXPECT_EQ(std::count(folders.begin(), folders.end(), root + "/Program Files"), 0);
}

TEST_F(PackageInstallerTest, TheCarriedUninstallerIsInstalledOnlyWhenItIsTheOneNamed)
{
    const std::string uninstaller = "uninstaller stand-in";
    f.CarryUninstaller(uninstaller);
    Build();
    struct Case
    {
        const char* name;
        std::optional<std::string> bytes; // the carried copy; none: no file
        bool startedByLoader;
        bool installs;
    };
    // A carried copy is accepted only when it is byte for byte the one the package names. A
    // changed byte, a copy one character short, a copy one longer, a missing file and an empty
    // carried path are all refused with kExitPackageDamaged.
    const Case kCases[] = {
        {"the copy the package names", uninstaller, true, true},
        {"a copy changed in one byte", std::string("uninstaller stand-IN"), true, false},
        {"a copy cut short", uninstaller.substr(0, 19), true, false},
        {"a copy grown", uninstaller + "!", true, false},
        {"no copy", std::nullopt, true, false},
        {"not started by the loader", uninstaller, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh target folder, so an uninstaller written by an earlier
        // case cannot make the snapshot comparison pass.
        fs::remove_all(root);
        fs::create_directories(root + "/Windows");
        fs::create_directories(root + "/Program Files");
        // Each case has its own loader folder, numbered by the case's index in the array.
        const std::string folder = f.dir.File("loader-" + std::to_string(&c - kCases));
        fs::create_directories(folder);
        carried = c.startedByLoader ? folder + "/Quil-UnInstall.exe" : std::string();
        if (c.bytes)
            test::WriteFile(folder + "/Quil-UnInstall.exe", *c.bytes);
        const auto before = Snapshot(root);
        CInstallLog log;
        const int exitCode = Install(log);
        if (!c.installs) {
            // Refused before anything is written, naming the uninstaller.
            EXPECT_EQ(exitCode, kExitPackageDamaged);
            EXPECT_NE(error.find("Quil-UnInstall.exe"), std::string::npos) << error;
            EXPECT_EQ(Snapshot(root), before);
            continue;
        }
        ASSERT_EQ(exitCode, kExitInstalled) << error;
        EXPECT_EQ(test::ReadFile(root + "/Windows/Quil-UnInstall.exe"), uninstaller);
        EXPECT_EQ(test::ReadFile(installDir + "/readme.txt"), "read me\r\n");
        CInstallLog written;
        ASSERT_TRUE(written.Parse(test::ReadFile(installDir + "/" + InstallLogFileName("Demo"))));
        bool logged = false;
        for (const CInstallLog::Entry& entry : written.GetEntries())
            if (entry.kind == CInstallLog::Kind::File && entry.path == root + "/Windows/Quil-UnInstall.exe") {
                logged = true;
                EXPECT_EQ(entry.size, uninstaller.size());
                EXPECT_EQ(entry.crc32, ComputeCrc32(reinterpret_cast<const std::uint8_t*>(uninstaller.data()),
                                                    uninstaller.size()));
            }
        EXPECT_TRUE(logged);
    }
}

TEST_F(PackageInstallerTest, KeptFilesStayWhenTheyExistAndOthersAreReplaced)
{
    // The kept-file target is spelt in upper case while the payload name is lower case; the two
    // must still match.
    test::AddListValue(f.project, kTaskKeptFiles, "[InstallDir]\\SETTINGS.INI"); // case does not matter
    Build();
    // These files are written before the install as if left by an earlier one. Only the kept file
    // survives; the readme is replaced.
    test::WriteFile(installDir + "/settings.ini", "the user's settings");
    test::WriteFile(installDir + "/readme.txt", "an older readme");
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;
    EXPECT_EQ(test::ReadFile(installDir + "/settings.ini"), "the user's settings");
    EXPECT_EQ(test::ReadFile(installDir + "/readme.txt"), "read me\r\n");
    bool keptLogged = false;
    // A kept file that is left in place gets a Kept entry in the log.
    for (const CInstallLog::Entry& entry : log.GetEntries())
        keptLogged |= entry.kind == CInstallLog::Kind::Kept && entry.path == installDir + "/settings.ini";
    EXPECT_TRUE(keptLogged);

    // Without the file there, a kept file is installed like any other.
    fs::remove_all(installDir);
    // With the folder removed, the kept file is absent and is installed from the package.
    CInstallLog again;
    ASSERT_EQ(Install(again), kExitInstalled) << error;
    EXPECT_EQ(test::ReadFile(installDir + "/settings.ini"), "packed settings");
}

TEST_F(PackageInstallerTest, KeptFilesMatchAsWindowsComparesNames)
{
    // Ä and ä differ beyond ASCII, so this checks case folding of Unicode names, not only of A to
    // Z.
    f.WritePayload("\u00E4pfel.ini", "packed apples");
    test::AddListValue(f.project, kTaskKeptFiles, "[InstallDir]\\\u00C4PFEL.INI");
    Build();
    test::WriteFile(installDir + "/\u00E4pfel.ini", "the user's apples");
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;
    EXPECT_EQ(test::ReadFile(installDir + "/\u00E4pfel.ini"), "the user's apples");
}

// Replaces `from` by `to` (UTF-8) in the first File record of the script that holds `from` in
// its target; with `time`, that record's time becomes `to`.
void EditRecord(const std::string& installer, const std::string& from, const std::string& to,
                bool time = false)
{
    // The script's records are in GB18030, so both texts are converted before searching and
    // replacing bytes.
    std::string gbFrom, gbTo;
    ASSERT_TRUE(Utf8ToGb18030(from, gbFrom));
    ASSERT_TRUE(Utf8ToGb18030(to, gbTo));
    std::vector<std::string> lines = test::ScriptLines(test::ReadScriptBytes(installer));
    bool edited = false;
    for (std::string& line : lines) {
        const std::size_t at = line.find(gbFrom);
        // Only File records under the install folder that contain `from` are edited, and `edited`
        // limits the change to the first one.
        if (edited || line.rfind("<File>[InstallDir]", 0) != 0 || at == std::string::npos)
            continue;
        if (time)
            line = line.substr(0, line.rfind(',') + 1) + gbTo + "</File>";
        else
            line.replace(at, gbFrom.size(), gbTo);
        edited = true;
    }
    ASSERT_TRUE(edited) << from;
    ASSERT_TRUE(test::WriteScriptBytes(installer, test::JoinScriptLines(lines)));
}

TEST_F(PackageInstallerTest, RecordsWindowsCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& installer)> edit;
        int exitCode;
    };
    // 2023 has no 29 February, so the time cannot be read and the package counts as damaged. A
    // 256-character name is beyond the 255 characters a Windows name can hold, so the target is
    // refused.
    const Case kCases[] = {
        {"a date that does not exist",
         [](const std::string& installer) { EditRecord(installer, "readme.txt", "2023-2-29 1:1:1", true); },
         kExitPackageDamaged},
        {"a name of 256 characters",
         [](const std::string& installer) { EditRecord(installer, "readme.txt", std::string(256, 'r')); },
         kExitTargetRefused},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The install folder is removed first, so its absence after the install shows that this
        // case wrote nothing.
        fs::remove_all(installDir);
        // The package is built again for each case, so the previous case's edit does not carry
        // over.
        Build();
        c.edit(f.Installer());
        CInstallLog log;
        EXPECT_EQ(Install(log), c.exitCode) << error;
        EXPECT_FALSE(fs::exists(installDir)) << "nothing is written";
    }
}

TEST_F(PackageInstallerTest, NamesThatDifferInCaseBeyondAsciiAreOnePlace)
{
    // Windows takes them for one file: the later record's takes the place, and the decoding
    // beside it does not meet itself.
    Build();
    EditRecord(f.Installer(), "readme.txt", "\u00C4.txt");
    EditRecord(f.Installer(), "settings.ini", "\u00E4.txt");
    CInstallLog log;
    ASSERT_EQ(Install(log), kExitInstalled) << error;
    // On a file system that tells the two names apart, only the later record's name exists, so the
    // installer treated them as one place.
    EXPECT_FALSE(fs::exists(installDir + "/\u00C4.txt"));
    EXPECT_EQ(test::ReadFile(installDir + "/\u00E4.txt"), "packed settings");
}

TEST(RecordTimeTest, TimesOfTheWholeRangeOfWindowsFileTimes)
{
    std::int64_t seconds = 0;
    // Times run from 1601-1-1 to the end of 30827, including five-digit years. Each part is
    // written without leading zeros, and the time has exactly three parts with nothing after them.
    for (const char* good : {"1601-1-1 0:0:0", "2006-5-9 8:3:7", "9999-12-31 23:59:59", "10000-1-1 0:0:0",
                             "30827-12-31 23:59:59"})
        EXPECT_TRUE(RecordTimeToSeconds(good, seconds)) << good;
    for (const char* bad : {"30828-1-1 0:0:0", "1600-12-31 23:59:59", "2023-2-29 1:1:1", "2006-05-09 8:3:7",
                            "2006-5-9 8:3", "2006-5-9 8:3:7 "})
        EXPECT_FALSE(RecordTimeToSeconds(bad, seconds)) << bad;
    std::int64_t before = 0, after = 0;
    ASSERT_TRUE(RecordTimeToSeconds("9999-12-31 23:59:59", before));
    ASSERT_TRUE(RecordTimeToSeconds("10000-1-1 0:0:0", after));
    // The step from year 9999 to 10000 is one second, so five-digit years are counted on the same
    // scale.
    EXPECT_EQ(after - before, 1);
}

TEST_F(PackageInstallerTest, ADamagedOrMissingVolumeLeavesEverythingAsItWas)
{
    // A disk size of 100000 splits the package into volumes, and the third must exist for the
    // damage below.
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftDiskSize, "100000");
    Build();
    const std::string volume2 = f.output + "/Setup2.Cab", volume3 = f.output + "/Setup3.Cab";
    ASSERT_TRUE(fs::exists(volume3));
    // An older readme exists before the snapshot, so replacing it would show as a difference.
    test::WriteFile(installDir + "/readme.txt", "an older readme");
    const auto before = Snapshot(root);

    {
        CInstallLog log;
        ASSERT_EQ(Install(log), kExitInstalled) << error; // all volumes sound
        // The successful install is undone by hand so the target folder matches the snapshot again
        // before the damaged runs.
        fs::remove_all(installDir);
        fs::remove(root + "/Windows/Quil-UnInstall.exe");
        test::WriteFile(installDir + "/readme.txt", "an older readme");
    }
    std::string bytes = test::ReadFile(volume3);
    std::string damaged = bytes;
    // XOR with 0x55 always changes the byte, so volume 3 is damaged in its middle while its size
    // stays the same.
    damaged[damaged.size() / 2] ^= 0x55;
    test::WriteFile(volume3, damaged);
    CInstallLog log;
    EXPECT_EQ(Install(log), kExitPackageDamaged);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // The damage is in the last volume, after earlier volumes decode cleanly, yet the target
    // folder must be exactly as before.
    EXPECT_EQ(Snapshot(root), before);

    fs::remove(volume3);
    // Without the volume file, the error must name the volume that is missing.
    EXPECT_EQ(Install(log), kExitPackageDamaged);
    EXPECT_NE(error.find("Setup3.Cab"), std::string::npos) << error;
    EXPECT_EQ(Snapshot(root), before);
}

TEST_F(PackageInstallerTest, ReportsBytesAndNamesUpToTheTotal)
{
    Build();
    CPackageInstaller installer;
    ASSERT_TRUE(installer.Open(f.Installer(), kDefaultCompressPassword));
    ASSERT_TRUE(installer.ChooseInstallDir(targets, {}, {}) && installer.Plan(targets));
    std::uint64_t last = 0, total = 0;
    std::vector<std::string> paths;
    CInstallLog log;
    // The second argument is left empty, and the callback gets the current path, the bytes done
    // and the total.
    ASSERT_TRUE(installer.Install(log, {},
                                  [&](const std::string& path, std::uint64_t done, std::uint64_t all) {
                                      // The bytes done never go back and never pass the total,
                                      // which the last report must reach.
                                      EXPECT_GE(done, last);
                                      EXPECT_LE(done, all);
                                      last = done;
                                      total = all;
                                      // A path is added only when it differs from the previous
                                      // report, so a file reported in several steps counts once.
                                      // The eight entries are the seven payload files and the
                                      // uninstaller.
                                      if (paths.empty() || paths.back() != path)
                                          paths.push_back(path);
                                  }))
        << installer.LastError();
    EXPECT_GT(total, 300000u); // the noise file does not shrink
    EXPECT_EQ(last, total);
    EXPECT_NE(std::find(paths.begin(), paths.end(), installDir + "/bin/app.exe"), paths.end());
    EXPECT_EQ(paths.size(), 8u);
}

TEST_F(PackageInstallerTest, CancelStopsPartWayAndLeavesEverythingAsItWas)
{
    Build();
    test::WriteFile(installDir + "/readme.txt", "an older readme");
    const auto before = Snapshot(root);
    struct Case
    {
        const char* name;
        // With atEnd, Cancel is called only when done equals total, so every byte is already
        // decoded; the install must still end cancelled and undone.
        bool atEnd; // cancel on the last block rather than the first
    };
    const Case kCases[] = {{"first block", false}, {"last block", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPackageInstaller installer;
        ASSERT_TRUE(installer.Open(f.Installer(), kDefaultCompressPassword));
        ASSERT_TRUE(installer.ChooseInstallDir(targets, {}, {}) && installer.Plan(targets));
        std::uint64_t reached = 0;
        CInstallLog log;
        const bool installed =
            installer.Install(log, {}, [&](const std::string&, std::uint64_t done, std::uint64_t total) {
                reached = done;
                // Cancel is called from inside the progress callback, which runs during Install.
                if (!c.atEnd || done == total)
                    installer.Cancel();
            });
        EXPECT_FALSE(installed);
        EXPECT_EQ(installer.LastExitCode(), kExitCancelled) << installer.LastError();
        EXPECT_GT(reached, 0u);
        EXPECT_EQ(Snapshot(root), before);
    }
}

TEST_F(PackageInstallerTest, InstallFolderFromTheCommandLineOrTheRegistry)
{
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftPathLoadFromRegistry, "1");
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftRegRootKey, "HKEY_LOCAL_MACHINE");
    // The subkey starts with a backslash. The reader gets root key and subkey as separate texts,
    // and here they join directly into "HKEY_LOCAL_MACHINE\Software\Acme\Demo".
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftRegSubKey, "\\Software\\Acme\\Demo");
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftRegVarName, "InstallPath");
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftIsNoFoundStopInstall, "1");
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftInstallStopDesc, "Install Demo first.");
    Build();
    const std::string fromRegistry = root + "/Earlier Demo";
    std::string asked;
    // The reader returns true with a folder, which becomes the install folder instead of the
    // project's install path.
    auto registry = [&](const std::string& rootKey, const std::string& subKey, const std::string& name,
                        std::string& value) {
        asked = rootKey + subKey + "|" + name;
        value = fromRegistry;
        return true;
    };
    CInstallLog log;
    ASSERT_EQ(Install(log, {}, registry), kExitInstalled) << error;
    EXPECT_EQ(asked, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Demo|InstallPath");
    EXPECT_TRUE(fs::exists(fromRegistry + "/readme.txt"));

    auto missing = [](const std::string&, const std::string&, const std::string&, std::string&) {
        return false;
    };
    const auto before = Snapshot(root);
    // With the registry value missing and the stop flag set, the install stops with the configured
    // text and writes nothing.
    EXPECT_EQ(Install(log, {}, missing), kExitInstallPathStop);
    EXPECT_EQ(error, "Install Demo first.");
    EXPECT_EQ(Snapshot(root), before);

    // A folder chosen on the command line wins; it must be a full path.
    ASSERT_EQ(Install(log, root + "/Chosen Folder", missing), kExitInstalled) << error;
    EXPECT_TRUE(fs::exists(root + "/Chosen Folder/bin/app.exe"));
    // A relative folder from the command line is refused as a bad command line.
    EXPECT_EQ(Install(log, "relative/folder", missing), kExitBadCommandLine);
}

TEST_F(PackageInstallerTest, RootsAndPathsTooLongAreRefusedBeforeAnythingIsWritten)
{
    Build();
    // The longest target is the folder plus "/bin/data, with comma.bin", 25 characters.
    const std::string longest = "/bin/data, with comma.bin";
    // Both folders are built so that the folder plus the 25-character longest target has an exact
    // length. For example, `fits` is root, "/" and 259 - 25 - root.size() - 1 characters, which is
    // 234 characters in all, plus 25 makes 259. `tooLong` has one character more, giving 260.
    const std::string fits = root + "/" + std::string(259 - longest.size() - root.size() - 1, 'f');
    const std::string tooLong = root + "/" + std::string(260 - longest.size() - root.size() - 1, 'l');
    struct Case
    {
        std::string folder;
        int exitCode;
        const char* why;
    };
    // "/", "//" and "//server" are roots rather than folders and are refused as bad command lines.
    // A full path of 260 characters is refused as a target.
    const Case kCases[] = {
        {"/", kExitBadCommandLine, "root"},
        {"//", kExitBadCommandLine, "root"},
        {"//server", kExitBadCommandLine, "root"},
        {tooLong, kExitTargetRefused, "longer than 259"},
    };
    const auto before = Snapshot(root);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.folder);
        CInstallLog log;
        EXPECT_EQ(Install(log, c.folder), c.exitCode);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(Snapshot(root), before);
    }
    CInstallLog log;
    ASSERT_EQ(Install(log, fits), kExitInstalled) << error;
    // This confirms the arithmetic above: the longest installed path is exactly 259 characters and
    // is accepted.
    EXPECT_EQ((fits + longest).size(), 259u);
    EXPECT_TRUE(fs::exists(fits + longest));
}

} // namespace
} // namespace qb
