// The installer's private temporary folder: the user's alone, new files only, and gone with
// everything in it at the end, without following links.
#include "runtime/PrivateFolder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFolderTest, OwnerOnlyNewFilesAndRemovedWithoutFollowingLinks)
{
    test::TempDir outside;
    test::WriteFile(outside.File("victim.ini"), "victim");
    fs::create_directories(outside.File("kept"));
    test::WriteFile(outside.File("kept/file.txt"), "kept");
    std::string path;
    {
        CPrivateFolder folder;
        path = folder.Get();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(folder.Get(), path); // made once
        struct stat st
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        const std::string doc = folder.WriteNewFile("Licence.htm", "<p>terms</p>");
        EXPECT_EQ(test::ReadFile(doc), "<p>terms</p>");
        std::string error;
        EXPECT_TRUE(folder.WriteNewFile("Licence.htm", "again", &error).empty()); // never replaced
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(test::ReadFile(doc), "<p>terms</p>");

        // Whatever ends up inside, links to places outside included.
        fs::create_directories(path + "/sub/deeper");
        test::WriteFile(path + "/sub/deeper/x.tmp", "x");
        fs::create_symlink(outside.File("victim.ini"), path + "/link.ini");
        fs::create_directory_symlink(outside.File("kept"), path + "/sub/linked");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(test::ReadFile(outside.File("victim.ini")), "victim");
    EXPECT_EQ(test::ReadFile(outside.File("kept/file.txt")), "kept");
}

TEST(PrivateFolderTest, EachRunHasAFolderOfItsOwn)
{
    CPrivateFolder first, second;
    EXPECT_NE(first.Get(), second.Get());
    CPrivateFolder unused; // never made, nothing to remove
}

} // namespace
} // namespace qb
