// Targets of a package resolved to folders, and the ones that must be refused.
#include "runtime/InstallTargets.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Each case resolves one target against the three folders set above; a null expected path means
// Resolve returns false and must leave an error text, and only a non-null path is compared.
TEST(InstallTargetsTest, ResolvesTargetsBelowTheirTokensOnly)
{
    CInstallTargets targets;
    targets.SetFolder("[InstallDir]", "/i");
    targets.SetFolder("[Windows Directory]", "/w");
    targets.SetFolder("[Absolute Directory]", "/abs");
    struct Case
    {
        const char* target;
        bool isFolder;
        const char* path; // null: refused
    };
    // Refused cases cover a parent or current-folder step, a colon or drive inside a relative
    // part, a server path, a forward slash, a device name such as con, a trailing dot, an empty
    // last part, a token spelt in another case, a token with no folder set, and no token at all.
    // The absolute-directory token takes a one-letter drive and turns it into a folder named by
    // the letter below its folder.
    const Case kCases[] = {
        {"[InstallDir]\\a.txt", false, "/i/a.txt"},
        {"[InstallDir]\\bin\\x, y.dll", false, "/i/bin/x, y.dll"},
        {"[InstallDir]", true, "/i"},
        {"[InstallDir]", false, nullptr},
        {"[Windows Directory]\\Quil-UnInstall.exe", false, "/w/Quil-UnInstall.exe"},
        {"[Absolute Directory]\\D:\\Some\\Folder\\f.txt", false, "/abs/D/Some/Folder/f.txt"},
        {"[Absolute Directory]\\d:", true, "/abs/d"},
        {"[Absolute Directory]\\D:", false, nullptr},
        {"[Absolute Directory]\\Some\\f.txt", false, nullptr},
        {"[Absolute Directory]\\DD:\\f.txt", false, nullptr},
        {"[InstallDir]\\..\\evil.txt", false, nullptr},
        {"[InstallDir]\\a\\..\\..\\evil.txt", false, nullptr},
        {"[InstallDir]\\.\\a.txt", false, nullptr},
        {"[InstallDir]\\C:\\evil.txt", false, nullptr},
        {"[InstallDir]\\a:stream", false, nullptr},
        {"[InstallDir]\\\\server\\share", false, nullptr},
        {"[InstallDir]\\a/b", false, nullptr},
        {"[InstallDir]\\con.txt", false, nullptr},
        {"[InstallDir]\\trailing.", false, nullptr},
        {"[InstallDir]\\", false, nullptr},
        {"[installdir]\\a.txt", false, nullptr}, // tokens are spelt exactly
        {"[Startup]\\a.txt", false, nullptr},    // no folder set
        {"InstallDir\\a.txt", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.target);
        std::string path, error;
        // The last argument asks for a folder. It decides the cases where a token or drive stands
        // alone: "[InstallDir]" and "D:" resolve only as folders.
        const bool ok = targets.Resolve(c.target, path, &error, c.isFolder);
        EXPECT_EQ(ok, c.path != nullptr);
        if (c.path)
            EXPECT_EQ(path, c.path);
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(InstallTargetsTest, AnAbsoluteDirectoryWithoutRootFolderNamesTheDrive)
{
    CInstallTargets targets;
    targets.SetFolder("[Absolute Directory]", "");
    std::string path;
    ASSERT_TRUE(targets.Resolve("[Absolute Directory]\\D:\\Data\\f.txt", path));
    // With an empty folder, the drive letter starts the path. The separator after it depends on
    // the platform, so the expected text is picked from the separator the result uses.
    EXPECT_EQ(path,
              std::string("D:") + (path.find('\\') != std::string::npos ? "\\Data\\f.txt" : "/Data/f.txt"));
    ASSERT_TRUE(targets.Resolve("[Absolute Directory]\\E:", path, nullptr, true));
    EXPECT_EQ(path.substr(0, 2), "E:");
}

} // namespace
} // namespace qb
