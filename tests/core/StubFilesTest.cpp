// Old volume removal and the stub's icon.
#include "package/StubFiles.h"

#include "PackageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

using test::MakeIconBytes;
using test::MakeStubBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(StubFilesTest, DeleteOldVolumesRemovesOnlyVolumeFiles)
{
    TempDir dir;
    const char* kept[] = {"Setup.dll",    "Setup.exe",  "Setup2.Cab.txt",
                          "MySetup2.Cab", "Setupx.Cab", "Demo.exe"};
    const char* removed[] = {"Setup2.Cab", "setup3.cab", "SETUP12.CAB"};
    for (const char* name : kept)
        WriteFile(dir.File(name), "x");
    for (const char* name : removed)
        WriteFile(dir.File(name), "x");
    std::filesystem::create_directory(dir.File("Setup4.Cab"));
    EXPECT_EQ(DeleteOldVolumes(dir.Path()), 3);
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    for (const char* name : removed)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Setup4.Cab")));
    EXPECT_EQ(DeleteOldVolumes(dir.File("missing")), 0);
}

TEST(StubFilesTest, ReplaceStubIconOverwritesTheFirstMatchingImage)
{
    struct Case
    {
        const char* name;
        size_t stubSize;
        size_t iconAt; // beyond the stub: no image
        std::string icon;
        bool replaced;
    };
    std::string wrongKind = MakeIconBytes('I');
    wrongKind[22 + 14] = 4; // a 16-colour image of the same length
    const Case kCases[] = {
        {"image near the start", 6000, 1000, MakeIconBytes('I'), true},
        {"image across a search block boundary", 200000, 65530, MakeIconBytes('J'), true},
        {"image at the very start", 3000, 0, MakeIconBytes('K'), true},
        {"icon one byte short", 6000, 1000, MakeIconBytes('I').substr(1), false},
        {"icon one byte long", 6000, 1000, MakeIconBytes('I') + "x", false},
        {"icon of another kind", 6000, 1000, wrongKind, false},
        {"stub without such an image", 6000, 9000, MakeIconBytes('I'), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string stub = MakeStubBytes(c.stubSize, c.iconAt);
        WriteFile(dir.File("Demo.exe"), stub);
        WriteFile(dir.File("app.ico"), c.icon);
        EXPECT_EQ(ReplaceStubIcon(dir.File("Demo.exe"), dir.File("app.ico")), c.replaced);
        std::string expected = stub;
        if (c.replaced)
            expected.replace(c.iconAt, 2216, c.icon.substr(22));
        EXPECT_EQ(ReadFile(dir.File("Demo.exe")), expected);
    }
}

TEST(StubFilesTest, ReplaceStubIconNeedsBothFiles)
{
    TempDir dir;
    WriteFile(dir.File("app.ico"), MakeIconBytes('I'));
    EXPECT_FALSE(ReplaceStubIcon(dir.File("missing.exe"), dir.File("app.ico")));
    WriteFile(dir.File("Demo.exe"), MakeStubBytes());
    EXPECT_FALSE(ReplaceStubIcon(dir.File("Demo.exe"), dir.File("missing.ico")));
    EXPECT_EQ(ReadFile(dir.File("Demo.exe")), MakeStubBytes());
}

} // namespace
} // namespace qb
