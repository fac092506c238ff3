// The install folder's rules: roots of drives and shares, parents, the browsed folder and
// lengths as Windows counts them.
#include "runtime/InstallFolder.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// "\\server\share" has root length 14 with or without its trailing separator, while a share path
// that lacks its server or share has no root. The trailing separator is dropped before finding a
// parent, so "C:\Demo\bin\" gives "C:\Demo". A drive's top folder has "C:\" as its parent,
// separator kept, but a share's keeps none. Roots and single relative names have an empty parent.
TEST(InstallFolderTest, RootsAndParentsOfDrivesSharesAndPosixPaths)
{
    struct Case
    {
        const char* path;
        std::size_t rootLength;
        bool isRoot;
        const char* parent;
    };
    const Case kCases[] = {
        {"C:\\", 3, true, ""},
        {"C:", 2, true, ""},
        {"c:/", 3, true, ""},
        {"C:\\Demo", 3, false, "C:\\"},
        {"C:\\Demo\\bin\\", 3, false, "C:\\Demo"},
        {"\\\\server\\share", 14, true, ""},
        {"\\\\server\\share\\", 14, true, ""},
        {"\\\\server\\share\\Demo", 14, false, "\\\\server\\share"},
        {"\\\\server\\share\\Demo\\bin", 14, false, "\\\\server\\share\\Demo"},
        {"\\\\server", 0, false, ""},
        {"\\\\server\\", 0, false, ""},
        {"\\\\\\share", 0, false, ""},
        {"/", 1, true, ""},
        {"/tmp/Demo", 1, false, "/tmp"},
        {"/tmp", 1, false, "/"},
        {"Demo\\bin", 0, false, "Demo"},
        {"Demo", 0, false, ""},
        {"", 0, false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathRootLength(c.path), c.rootLength);
        EXPECT_EQ(IsRootPath(c.path), c.isRoot);
        EXPECT_EQ(ParentFolderOf(c.path), c.parent);
    }
}

// The last part of the default folder, ignoring a trailing separator, is joined with the chosen
// path's own separator style, as in "/tmp/apps/Demo". A root gets no doubled separator
// ("D:\Demo"). Nothing is appended when the chosen path already ends in that name, compared
// case-insensitively, or when the chosen path is empty.
TEST(InstallFolderTest, BrowsingAppendsTheDefaultFoldersLastPart)
{
    struct Case
    {
        const char* chosen;
        const char* defaultFolder;
        const char* expected;
    };
    const Case kCases[] = {
        {"C:\\Users\\me\\Documents", "[Program Files]\\Demo", "C:\\Users\\me\\Documents\\Demo"},
        {"D:\\", "[Program Files]\\Acme\\Demo\\", "D:\\Demo"},
        {"D:\\Tools\\demo", "[Program Files]\\Demo", "D:\\Tools\\demo"}, // ends with it already
        {"\\\\server\\share", "C:\\Apps\\Demo", "\\\\server\\share\\Demo"},
        {"/tmp/apps", "[Program Files]\\Demo", "/tmp/apps/Demo"},
        {"D:\\Tools", "[Program Files]", "D:\\Tools"}, // the default has no folder of its own
        {"D:\\Tools", "", "D:\\Tools"},
        {"", "[Program Files]\\Demo", ""},
        {"E:\\Soft", "[Program Files]\\星光办公软件", "E:\\Soft\\星光办公软件"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(AppendDefaultFolderName(c.chosen, c.defaultFolder), c.expected);
    }
}

TEST(InstallFolderTest, LengthsCountUtf16Units)
{
    // Plain ASCII counts one unit per byte.
    EXPECT_EQ(WindowsPathLength("C:\\Demo"), 7u);
    // Each of these two characters takes three UTF-8 bytes but one UTF-16 unit, so 3 + 2 = 5.
    EXPECT_EQ(WindowsPathLength("C:\\星光"), 5u);
    EXPECT_EQ(WindowsPathLength("C:\\\xF0\x9F\x98\x80"), 5u); // a character beyond the BMP: two units
}

} // namespace
} // namespace qb
