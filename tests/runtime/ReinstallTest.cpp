// Installing a product again, upgrading it, and two products in one folder: one log per product,
// taken over by the next install of it; one folder per product; files another product still
// names stay; the shared uninstaller is counted once per product and never replaced by an older
// build.
#include "InstallSessionFixture.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallNames.h"
#include "runtime/ProductRecord.h"
#include "runtime/UnInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

// The bytes of a program whose version resource says `version` (major, minor, build, revision).
std::string ProgramWithVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                               std::uint16_t revision)
{
    std::string bytes = "MZ program with a version resource";
    bytes.resize(64, '\0');
    const std::uint32_t words[] = {0xFEEF04BD, 0x00010000, static_cast<std::uint32_t>(major) << 16 | minor,
                                   static_cast<std::uint32_t>(build) << 16 | revision};
    for (std::uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(word >> (8 * i));
    return bytes;
}

class ReinstallTest : public test::InstallSessionFixture
{
protected:
    bool Uninstall(const std::string& logPath)
    {
        CUnInstaller uninstaller(system);
        uninstaller.SetTexts(&test::EnglishTexts());
        if (uninstaller.Open(logPath) && uninstaller.Run()) {
            left = uninstaller.GetLeftBehind();
            return true;
        }
        error = uninstaller.LastError();
        return false;
    }
    std::string Uninstaller() const { return root + "/Windows" + kPathSeparator + "Quil-UnInstall.exe"; }

    std::vector<LeftBehind> left;
};

TEST_F(ReinstallTest, AnUpgradeTakesTheLogOverAndItsUninstallRemovesBothVersions)
{
    // Version 1 has a sub folder and a file that version 2 no longer carries.
    f.WritePayload("sub/only-v1.txt", "version 1");
    ASSERT_TRUE(Install()) << error;
    fs::remove_all(f.PayloadPath("sub"));
    f.WritePayload("only-v2.txt", "version 2");
    ASSERT_TRUE(Install()) << error; // no folder chosen: the installed one
    ASSERT_TRUE(Install()) << error; // and once more, the same version
    EXPECT_EQ(system.sharedCounts[Uninstaller()], 1);
    EXPECT_TRUE(fs::exists(In("sub/only-v1.txt")));

    ASSERT_TRUE(Uninstall(LogPath())) << error;
    EXPECT_FALSE(fs::exists(installDir)) << "the second install made no folder, yet all of them go";
    EXPECT_TRUE(system.sharedCounts.empty());
    EXPECT_FALSE(fs::exists(Uninstaller()));
}

TEST_F(ReinstallTest, TheInstalledFolderIsProposedAndAnotherRefused)
{
    ASSERT_TRUE(Install()) << error;
    // The project's path changed meanwhile; the product stays where it is.
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftInstallPath, "[Program Files]\\Moved");
    CInstallSession again(system);
    ASSERT_TRUE(Install(again)) << error;
    EXPECT_EQ(again.GetInstallDir(), installDir);
    EXPECT_FALSE(fs::exists(root + "/Program Files/Moved"));

    // The same folder spelled with another case is the same folder.
    CInstallSession same(system);
    ASSERT_TRUE(same.Open(f.Installer(), kDefaultCompressPassword));
    std::string upper = installDir;
    upper.replace(upper.size() - 4, 4, "DEMO");
    EXPECT_FALSE(same.IsInstalledElsewhere(upper));

    const std::string other = root + "/Program Files/Second";
    CInstallSession elsewhere(system);
    EXPECT_FALSE(Install(elsewhere, other));
    EXPECT_EQ(elsewhere.LastExitCode(), kExitBadCommandLine);
    EXPECT_NE(error.find(installDir), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(other));

    // Once uninstalled, any folder will do.
    ASSERT_TRUE(Uninstall(LogPath())) << error;
    ASSERT_TRUE(Install(other)) << error;
}

TEST_F(ReinstallTest, TwoProductsInOneFolderEachKeepTheirOwnLogAndFiles)
{
    f.WritePayload("common.txt", "both products carry this");
    ASSERT_TRUE(Install()) << error;
    // Product Q: another name, the same folder, the common file and one of its own.
    test::SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftProjectName, "Quill Q");
    fs::remove_all(f.payload);
    f.WritePayload("common.txt", "both products carry this");
    f.WritePayload("q-only.txt", "Q's own");
    f.project.FindTask(kTaskRunAfterInstall)->Clear();
    f.project.FindTask(kTaskRegisterComponents)->Clear();
    f.project.FindTask(kTaskFonts)->Clear();
    f.project.FindTask(kTaskCleanUp)->Clear();
    f.project.FindTask(kTaskShortcuts)->Clear();
    f.project.FindTask(kTaskRegistry)->Clear();
    ASSERT_TRUE(Install()) << error;
    EXPECT_TRUE(fs::exists(LogPath()));
    EXPECT_TRUE(fs::exists(LogPath("Quill Q")));
    EXPECT_EQ(system.sharedCounts[Uninstaller()], 2);
    const std::string entries = "HKEY_LOCAL_MACHINE\\" + std::string(kUninstallKey) + "\\";
    EXPECT_EQ(system.values[entries + "Demo|InstallLocation"].text, installDir);
    EXPECT_EQ(system.values[entries + "Quill Q|InstallLocation"].text, installDir);

    // P's uninstall removes P's own files and leaves the common one to Q.
    ASSERT_TRUE(Uninstall(LogPath())) << error;
    EXPECT_FALSE(fs::exists(In("bin/app.exe")));
    EXPECT_TRUE(fs::exists(In("common.txt")));
    EXPECT_TRUE(fs::exists(In("q-only.txt")));
    EXPECT_TRUE(fs::exists(Uninstaller()));
    EXPECT_FALSE(system.keys.count(entries + "Demo"));
    EXPECT_TRUE(system.keys.count(entries + "Quill Q"));
    bool reported = false;
    for (const LeftBehind& item : left)
        reported =
            reported || (item.path == In("common.txt") && item.reason == "still used by another product");
    EXPECT_TRUE(reported);

    ASSERT_TRUE(Uninstall(LogPath("Quill Q"))) << error;
    EXPECT_FALSE(fs::exists(installDir));
    EXPECT_FALSE(fs::exists(Uninstaller()));
}

TEST_F(ReinstallTest, TheLogOfAnOlderVersionIsTakenOverForItsFilesOnly)
{
    // A version-2 log, one per folder, that anyone could have changed: of it only the files
    // and folders below the install folder are taken.
    const std::string victim = root + "/victim.txt";
    test::WriteFile(victim, "not the product's");
    test::WriteFile(In("old/left.txt"), "v1");
    test::WriteFile(
        In(kLegacyInstallLogFileName),
        "[Quillbundle install log]\r\nVersion=2\r\nProduct=Demo\r\nLanguage=409\r\nInstallDir=" + installDir +
            "\r\nFolder=" + In("old") + "\r\nFile=" + In("old") + kPathSeparator +
            "left.txt|2|6962CCB5\r\nFile=" + victim + "|17|00000000\r\nRegKey=HKEY_LOCAL_MACHINE\\" +
            "Software\\Victim\r\nSharedFile=" + Uninstaller() + "\r\n");
    system.sharedCounts[Uninstaller()] = 1; // that install's use
    ASSERT_TRUE(Install()) << error;
    EXPECT_FALSE(fs::exists(In(kLegacyInstallLogFileName)));
    EXPECT_EQ(system.sharedCounts[Uninstaller()], 1); // its use taken over, not added
    const std::string log = test::ReadFile(LogPath());
    EXPECT_NE(log.find("left.txt"), std::string::npos);
    EXPECT_EQ(log.find("victim"), std::string::npos);
    EXPECT_EQ(log.find("Software\\Victim"), std::string::npos);

    ASSERT_TRUE(Uninstall(LogPath())) << error;
    EXPECT_FALSE(fs::exists(In("old")));
    EXPECT_TRUE(fs::exists(victim));
}

TEST_F(ReinstallTest, TheSharedUninstallerIsNeverReplacedByAnOlderBuild)
{
    struct Case
    {
        const char* name;
        std::string installed;
        std::string packed;
        bool replaced;
    };
    const Case kCases[] = {
        {"older in the package", ProgramWithVersion(5, 4, 9, 0), ProgramWithVersion(5, 4, 1, 0), false},
        {"newer in the package", ProgramWithVersion(5, 4, 1, 0), ProgramWithVersion(5, 5, 0, 0), true},
        {"none installed has a version", "an old uninstaller", ProgramWithVersion(5, 4, 1, 0), true},
        {"the same version", ProgramWithVersion(5, 4, 1, 0), ProgramWithVersion(5, 4, 1, 0) + "!", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        system = test::FakeSystemActions();
        fs::remove_all(installDir);
        test::WriteFile(Uninstaller(), c.installed);
        system.sharedCounts[Uninstaller()] = 1; // another product's
        test::WriteFile(f.programDir + "/Quil-UnInstall.exe", c.packed);
        ASSERT_TRUE(Install()) << error;
        EXPECT_EQ(test::ReadFile(Uninstaller()), c.replaced ? c.packed : c.installed);
        EXPECT_EQ(system.sharedCounts[Uninstaller()], 2);
        ASSERT_TRUE(Uninstall(LogPath())) << error;
        EXPECT_EQ(test::ReadFile(Uninstaller()), c.replaced ? c.packed : c.installed); // still the other's
        EXPECT_EQ(system.sharedCounts[Uninstaller()], 1);
    }
}

} // namespace
} // namespace qb
