// A try run's prefix copied from the template: the same tree, cut off from the host, and a
// template that nothing written in the copy can change.
#include "cli/try/WinePrefix.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qb::cli {
namespace {
namespace fs = std::filesystem;

TEST(WinePrefixTest, CopiesTheTemplateAndCutsItsLinksToTheHost)
{
    test::TempDir dir;
    const std::string templ = dir.File("template");
    const std::string big(3 << 20, 'x'); // more than one block of the copy
    test::WriteFile(templ + "/system.reg", "WINE REGISTRY Version 2\n");
    test::WriteFile(templ + "/drive_c/windows/system32/kernel32.dll", big);
    test::WriteFile(templ + "/drive_c/windows/win.ini", "[windows]\r\n");
    fs::create_directories(templ + "/drive_c/users/me");
    fs::create_directories(templ + "/drive_c/ProgramData");
    fs::create_directories(templ + "/dosdevices");
    fs::create_directory_symlink("../drive_c", templ + "/dosdevices/c:");
    fs::create_directory_symlink("/", templ + "/dosdevices/z:");
    fs::create_directory_symlink(dir.Path(), templ + "/drive_c/users/me/Desktop");
    fs::permissions(templ + "/drive_c/windows/win.ini", fs::perms::owner_read | fs::perms::owner_write);

    const std::string prefix = dir.File("run/prefix");
    fs::create_directories(dir.File("run"));
    PrefixCopy copied;
    std::string error;
    ASSERT_TRUE(CopyPrefix(templ, prefix, &error, &copied)) << error;
    EXPECT_EQ(copied.files, 3u);
    EXPECT_EQ(copied.bytes, big.size() + 24 + 11);
    EXPECT_EQ(test::ReadFile(prefix + "/drive_c/windows/system32/kernel32.dll"), big);
    EXPECT_EQ(fs::status(prefix + "/drive_c/windows/win.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_directory(prefix + "/drive_c/ProgramData"));
    // Drive c: still points into this prefix; z: (the host's root) and the link to the home are gone.
    EXPECT_EQ(fs::read_symlink(prefix + "/dosdevices/c:"), fs::path("../drive_c"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix + "/dosdevices/z:")));
    EXPECT_FALSE(fs::is_symlink(prefix + "/drive_c/users/me/Desktop"));
    EXPECT_TRUE(fs::is_directory(prefix + "/drive_c/users/me/Desktop"));

    // Written in place in the copy, as wine writes win.ini: the template keeps its bytes.
    {
        std::fstream file(prefix + "/drive_c/windows/system32/kernel32.dll",
                          std::ios::binary | std::ios::in | std::ios::out);
        file.put('y');
    }
    std::ofstream(prefix + "/drive_c/windows/win.ini", std::ios::binary | std::ios::trunc) << "changed";
    EXPECT_EQ(test::ReadFile(templ + "/drive_c/windows/system32/kernel32.dll"), big);
    EXPECT_EQ(test::ReadFile(templ + "/drive_c/windows/win.ini"), "[windows]\r\n");
    EXPECT_TRUE(fs::is_symlink(templ + "/dosdevices/z:"));

    // A prefix that exists already is not copied over.
    EXPECT_FALSE(CopyPrefix(templ, prefix, &error));
    EXPECT_NE(error.find("cannot copy the template prefix"), std::string::npos);
}

} // namespace
} // namespace qb::cli
