// The places an uninstall may act on: absolute, normalised paths that are no drive root or
// protected folder, and registry keys two levels below a root key.
#include "runtime/InstallLogRules.h"

#include "platform/Path.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(InstallLogRulesTest, AcceptsOnlyAbsoluteNormalisedPaths)
{
    const std::vector<std::string> protectedFolders = {"C:\\Windows", "C:\\Program Files\\"};
    struct Case
    {
        const char* path;
        bool safe;
    };
    const Case kCases[] = {
        {"C:\\Program Files\\Demo\\a.txt", true},
        {"d:\\x", true},
        {"\\\\server\\share\\folder", true},
        {"C:\\Windows\\Quil-UnInstall.exe", true},
        {"C:\\", false},
        {"C:", false},
        {"C:\\Windows", false},
        {"c:\\windows", false},
        {"C:\\Program Files", false},
        {"C:\\A\\..\\victim.txt", false},
        {"C:\\A\\.\\b", false},
        {"C:\\A\\\\b", false},
        {"C:\\A\\", false},
        {"C:\\A/b", false},
        {"C:\\A:stream", false},
        {"C:relative", false},
        {"\\\\server\\share", false},
        {"\\A\\b", false},
        {"relative\\b", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsSafeLogPath(c.path, protectedFolders), c.safe);
    }
    // This machine's own spelling, for the native tests.
    if (kPathSeparator == '/') {
        EXPECT_TRUE(IsSafeLogPath("/tmp/a", {}));
        EXPECT_FALSE(IsSafeLogPath("/", {}));
        EXPECT_FALSE(IsSafeLogPath("/tmp/../etc", {}));
    }
}

TEST(InstallLogRulesTest, AcceptsOnlyKeysTwoLevelsBelowARoot)
{
    struct Case
    {
        const char* key;
        bool safe;
    };
    const Case kCases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Acme", true},
        {"HKEY_CURRENT_USER\\Software\\Acme\\Demo", true},
        {"HKEY_LOCAL_MACHINE\\Software", false},
        {"HKEY_LOCAL_MACHINE", false},
        {"HKEY_LOCAL_MACHINE\\Software\\", false},
        {"HKEY_LOCAL_MACHINE\\\\Software\\Acme", false},
        {"HKLM\\Software\\Acme", false},
        {"HKEY_NOWHERE\\Software\\Acme", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IsSafeLogKey(c.key), c.safe);
    }
    // The key of a value may be one level below its root.
    EXPECT_TRUE(IsSafeLogKey("HKEY_CURRENT_USER\\Environment", 1));
    EXPECT_FALSE(IsSafeLogKey("HKEY_CURRENT_USER", 1));
}

} // namespace
} // namespace qb
