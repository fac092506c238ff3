// The uninstaller trusts no log by itself: a log whose digest is not the one the product's record
// keeps is refused with nothing done, and so is a vouched-for log that names a place no
// uninstall may touch. The record goes with the product.
#include "InstallSessionFixture.h"
#include "package/codec/RawInflater.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallNames.h"
#include "runtime/ProductRecord.h"
#include "runtime/Sha256.h"
#include "runtime/UnInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

// Formats the CRC-32 of `bytes`, seeded with 0, as eight upper-case hex digits, the form a log's
// File line carries after the size. The buffer has nine places: eight digits and the terminating
// null.
std::string Crc(const std::string& bytes)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X",
                  ComputeCrc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0));
    return text;
}

// Each test starts with files in a victim folder below root, outside the install folder, and a
// registry key with one value outside the product. A refused uninstall can then be shown to have
// left them alone.
class UninstallTrustTest : public test::InstallSessionFixture
{
protected:
    // The base fixture's setup runs first, because victim is built from root.
    void SetUp() override
    {
        InstallSessionFixture::SetUp();
        victim = root + "/victim";
        test::WriteFile(victim + "/abs.txt", "victim's file");
        test::WriteFile(victim + "/tool.exe", "victim's program");
        test::WriteFile(victim + "/lib.dll", "victim's library");
        system.keys.insert("HKEY_LOCAL_MACHINE\\Software\\VictimVendor");
        system.values["HKEY_LOCAL_MACHINE\\Software\\VictimVendor|Data"] = RegistryData();
    }

    // Expects the uninstall of `logPath` to be refused with nothing done.
    void ExpectRefused(const std::string& logPath, const std::string& named = {})
    {
        // A copy of every registry value, compared after Open to show that a refused log changed
        // none of them.
        const auto values = system.values;
        CUnInstaller uninstaller(system);
        uninstaller.SetTexts(&test::EnglishTexts());
        // Only root/Windows and root/Program Files are protected here; the case in the second test
        // that names root/Windows, spelled in either case, is refused on that ground.
        uninstaller.SetProtectedFolders({root + "/Windows", root + "/Program Files"});
        EXPECT_FALSE(uninstaller.Open(logPath));
        EXPECT_EQ(uninstaller.LastExitCode(), kUnInstallUntrusted);
        // With the default empty `named`, find returns 0 rather than npos, so the message check
        // always passes and only the refusal itself is tested.
        EXPECT_NE(uninstaller.LastError().find(named), std::string::npos) << uninstaller.LastError();
        EXPECT_EQ(system.values, values);
        EXPECT_TRUE(system.programs.empty() || system.programs.size() == 1); // the install's own program
        EXPECT_TRUE(fs::exists(victim + "/abs.txt"));
        EXPECT_TRUE(fs::exists(In("bin/app.exe")));
        // A refusal deletes nothing, not even the log that was refused.
        EXPECT_TRUE(fs::exists(logPath));
    }

    std::string victim;
};

// Each case rewrites the installed log with one change and leaves the product's record as the
// install wrote it. The log's digest then differs from the recorded one, and the log is refused.
// In the case strings, 13 is the length of "victim's file".
TEST_F(UninstallTrustTest, RefusesAChangedLogWithNothingDone)
{
    ASSERT_TRUE(Install()) << error;
    const std::string original = test::ReadFile(LogPath());
    const std::string abs = victim + kPathSeparator + "abs.txt";
    // The position of the first Folder= line: the "a line put first" case inserts its File line
    // there, after the log's header and before its entries.
    const std::size_t firstEntry = original.find("Folder=");
    const std::string file = "File=" + abs + "|13|" + Crc("victim's file") + "\r\n";
    struct Case
    {
        const char* name;
        std::string log;
    };
    const Case kCases[] = {
        {"an absolute file", original + file},
        {"a path through ..", original + "File=" + In("..") + kPathSeparator + ".." + kPathSeparator +
                                  "victim" + kPathSeparator + "abs.txt|13|" + Crc("victim's file") + "\r\n"},
        {"a whole key", original + "RegKey=HKEY_LOCAL_MACHINE\\Software\\VictimVendor\r\n"},
        {"a program to start", original + "UninstallProgram=" + victim + kPathSeparator + "tool.exe\r\n"},
        {"a library to load", original + "Component=" + victim + kPathSeparator + "lib.dll\r\n"},
        {"a line put first", original.substr(0, firstEntry) + file + original.substr(firstEntry)},
        {"one byte changed", original.substr(0, original.size() - 3) + "X\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same log path. Each refusal leaves everything else as it was,
        // so no case affects the next.
        test::WriteFile(LogPath(), c.log);
        ExpectRefused(LogPath(), "cannot be trusted");
    }
    EXPECT_EQ(system.values.count("HKEY_LOCAL_MACHINE\\Software\\VictimVendor|Data"), 1u);

    // The log as the install wrote it, but no record of it on this computer.
    test::WriteFile(LogPath(), original);
    // Removing the recorded digest stands for a log this computer holds no record of. The digest
    // is put back afterwards so the unchanged log can then be uninstalled.
    const std::string entry = "HKEY_LOCAL_MACHINE\\" + UninstallEntryKey("Demo") + "|";
    const RegistryData digest = system.values[entry + kRecordLogDigest];
    system.values.erase(entry + kRecordLogDigest);
    ExpectRefused(LogPath(), "cannot be trusted");
    system.values[entry + kRecordLogDigest] = digest;

    // With the record restored and the log unchanged, Open and Run succeed: the product's file
    // goes and the victim's stays. No protected folders are set for this uninstaller.
    CUnInstaller uninstaller(system);
    ASSERT_TRUE(uninstaller.Open(LogPath())) << uninstaller.LastError();
    ASSERT_TRUE(uninstaller.Run()) << uninstaller.LastError();
    EXPECT_FALSE(fs::exists(In("bin/app.exe")));
    EXPECT_TRUE(fs::exists(victim + "/abs.txt"));
}

// Here the digest is recomputed over each changed log and stored in the record, so the log passes
// the digest check. The refusal must come from the places the added line names, and the error must
// contain "names" followed by that place.
TEST_F(UninstallTrustTest, RefusesPlacesNoUninstallMayTouchEvenInAVouchedLog)
{
    ASSERT_TRUE(Install()) << error;
    const std::string original = test::ReadFile(LogPath());
    // The platform separator as a one-character string, used to build the cases that depend on it.
    const std::string s(1, kPathSeparator);
    struct Case
    {
        std::string line;
        std::string named;
    };
    // Rows cover drive and separator roots, paths through "..", "." or a doubled separator,
    // forward slashes, relative paths, a path climbing out of installDir, and a protected folder
    // in another letter case. They also cover keys too broad or below an unknown hive, an
    // uninstall entry outside the uninstall key, and a value straight under a hive.
    const Case kCases[] = {
        {"Folder=C:\\", "C:\\"},
        {"Folder=" + s, s},
        {"Folder=C:\\Program Files\\..", "C:\\Program Files\\.."},
        {"File=C:\\A\\.\\b.txt|1|00000000", "C:\\A\\.\\b.txt"},
        {"File=C:\\A\\\\b.txt|1|00000000", "C:\\A\\\\b.txt"},
        {"File=C:/A/b.txt|1|00000000", "C:/A/b.txt"},
        {"File=relative.txt|1|00000000", "relative.txt"},
        {"Folder=" + installDir + s + "..", installDir},
        {"Folder=" + root + "/Windows", root + "/Windows"}, // a protected folder itself
        {"Folder=" + root + "/WINDOWS", root + "/WINDOWS"},
        {"RegKey=HKEY_LOCAL_MACHINE\\Software", "HKEY_LOCAL_MACHINE\\Software"},
        {"RegKey=HKEY_LOCAL_MACHINE\\Software\\\\x", "HKEY_LOCAL_MACHINE\\Software\\\\x"},
        {"RegValue=HKEY_NOWHERE\\Software\\Acme|x", "HKEY_NOWHERE"},
        {"UninstallEntry=HKEY_LOCAL_MACHINE\\Software\\VictimVendor",
         "HKEY_LOCAL_MACHINE\\Software\\VictimVendor"},
        {"RegValue=HKEY_CURRENT_USER|x", "HKEY_CURRENT_USER"},
    };
    const std::string entry = UninstallEntryKey("Demo");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::string log = original + c.line + "\r\n";
        test::WriteFile(LogPath(), log);
        // As if an install had written it: the record vouches for it.
        RegistryData digest;
        // The digest is taken over exactly the bytes written, so the log matches its record.
        digest.text = Sha256Hex(log);
        system.values["HKEY_LOCAL_MACHINE\\" + entry + "|" + kRecordLogDigest] = digest;
        ExpectRefused(LogPath(), "names " + c.named);
    }
}

// The record holds the log's digest, the log's path and the install folder. With the
// uninstall-entry option "1" it lives under UninstallEntryKey; with "0" it lives under
// RuntimeRecordKey. Each pass installs and then uninstalls, so the second pass starts after the
// first one's uninstall.
TEST_F(UninstallTrustTest, TheRecordGoesWithTheProduct)
{
    // Without an uninstall entry the record is a key of the runtime's own.
    for (const char* makeEntry : {"1", "0"}) {
        SCOPED_TRACE(makeEntry);
        test::SetProjectValue(f.project, kTaskUninstall, stGetValue, ftCreateUnInstall1, makeEntry);
        // The keys before the install, without Acme\Stays. After the uninstall the key set must
        // equal this copy, which shows the record key was removed as well.
        auto keysBefore = system.keys;
        keysBefore.erase(
            "HKEY_LOCAL_MACHINE\\Software\\Acme\\Stays"); // left by an entry not marked for removal
        ASSERT_TRUE(Install()) << error;
        const std::string record =
            "HKEY_LOCAL_MACHINE\\" +
            std::string(*makeEntry == '1' ? UninstallEntryKey("Demo") : RuntimeRecordKey("Demo"));
        EXPECT_EQ(system.values[record + "|" + kRecordLogDigest].text, Sha256Hex(test::ReadFile(LogPath())));
        EXPECT_EQ(system.values[record + "|" + kRecordLogPath].text, LogPath());
        EXPECT_EQ(system.values[record + "|" + kRecordInstallDir].text, installDir);
        CUnInstaller uninstaller(system);
        ASSERT_TRUE(uninstaller.Open(LogPath())) << uninstaller.LastError();
        ASSERT_TRUE(uninstaller.Run()) << uninstaller.LastError();
        auto keys = system.keys;
        keys.erase("HKEY_LOCAL_MACHINE\\Software\\Acme\\Stays");
        EXPECT_EQ(keys, keysBefore);
        // After the uninstall, no registry value name may contain "Quill".
        for (const auto& [name, value] : system.values)
            EXPECT_EQ(name.find("Quill"), std::string::npos) << name;
    }
}

} // namespace
} // namespace qb
