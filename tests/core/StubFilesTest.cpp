// Old volume removal, the stub's icon and the uninstaller it carries.
#include "package/build/StubFiles.h"

#include "package/PackageLayout.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

using test::MakeIconBytes;
using test::MakeStubBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Bytes ending in a trailer with the build tag `tag`.
std::string WithTrailer(const std::string& bytes, const std::string& tag)
{
    PackageTrailer trailer;
    trailer.buildTag = tag;
    std::uint8_t encoded[kTrailerSize];
    EncodeTrailer(trailer, encoded);
    return bytes + std::string(reinterpret_cast<const char*>(encoded), kTrailerSize);
}

TEST(StubFilesTest, OnlyTheReplacedInstallersVolumesAreDeleted)
{
    TempDir dir;
    // The installer carries a trailer with the same build tag as its own volumes below, and that
    // shared tag is what the own volumes are expected to match.
    WriteFile(dir.File("Demo.exe"), WithTrailer("stub", "123420260101000000"));
    // Each kept name misses the volume pattern in one way: another extension, an extra suffix, a
    // prefix, or a non-digit after "Setup". None of them may be found or deleted.
    const char* kept[] = {"Setup.dll",    "Setup.exe",  "Setup2.Cab.txt",
                          "MySetup2.Cab", "Setupx.Cab", "Demo.exe"};
    // Demo.exe already holds its trailer, so the loop skips it. It stays in the list so that the
    // checks at the end also see the installer survive the deletion.
    for (const char* name : kept)
        if (std::string(name) != "Demo.exe")
            WriteFile(dir.File(name), "x");
    // The two own volumes differ in letter case, so both spellings must count as volume names.
    const char* own[] = {"Setup2.Cab", "setup3.cab"};
    for (const char* name : own)
        WriteFile(dir.File(name), WithTrailer("data", "123420260101000000"));
    // Another package's volume, an unreadable one and one without a trailer are not ours.
    WriteFile(dir.File("SETUP12.CAB"), WithTrailer("data", "999920260101000000"));
    // This volume has no trailer, so it has no tag to compare.
    WriteFile(dir.File("Setup5.Cab"), "x");
    // A directory with a volume name cannot be read as a file, and it still lands among the
    // others.
    std::filesystem::create_directory(dir.File("Setup4.Cab"));

    std::vector<std::string> ownFound;
    std::vector<std::string> others;
    // The two vectors split the matches into volumes tagged like the installer and every other
    // volume name. The expected lists also fix the order in which matches come back.
    FindVolumeFiles(dir.Path(), dir.File("Demo.exe"), ownFound, others);
    EXPECT_EQ(ownFound, (std::vector<std::string>{dir.File("Setup2.Cab"), dir.File("setup3.cab")}));
    EXPECT_EQ(others, (std::vector<std::string>{dir.File("SETUP12.CAB"), dir.File("Setup4.Cab"),
                                                dir.File("Setup5.Cab")}));

    // The return value counts only the removed own volumes: 2 here.
    EXPECT_EQ(DeleteOldVolumes(dir.Path(), dir.File("Demo.exe")), 2);
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    for (const char* name : own)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const char* name : {"SETUP12.CAB", "Setup5.Cab", "Setup4.Cab"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;

    // Without the installer every volume file is somebody else's.
    FindVolumeFiles(dir.Path(), dir.File("Other.exe"), ownFound, others);
    EXPECT_TRUE(ownFound.empty());
    EXPECT_EQ(others.size(), 3u);
    // A directory that does not exist removes nothing and gives 0 rather than an error.
    EXPECT_EQ(DeleteOldVolumes(dir.File("missing"), dir.File("missing/Demo.exe")), 0);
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
    // wrongKind has the same length as a good icon, but it differs in one byte 14 past the 22-byte
    // start of the image.
    std::string wrongKind = MakeIconBytes('I');
    wrongKind[22 + 14] = 4; // a 16-colour image of the same length
    // In the block-boundary case, the 2216-byte image starts at 65530, so it ends at 67746, across
    // the 65536 mark. In the last case, the image would start at 9000, past the 6000-byte stub.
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
        // Each case gets a fresh directory, so no stub or icon carries over from an earlier case.
        TempDir dir;
        std::string stub = MakeStubBytes(c.stubSize, c.iconAt);
        WriteFile(dir.File("Demo.exe"), stub);
        WriteFile(dir.File("app.ico"), c.icon);
        EXPECT_EQ(ReplaceStubIcon(dir.File("Demo.exe"), dir.File("app.ico")), c.replaced);
        // On success, the icon file's bytes after its first 22 replace exactly 2216 stub bytes at
        // iconAt. On failure, the stub must come back byte for byte as written.
        std::string expected = stub;
        if (c.replaced)
            expected.replace(c.iconAt, 2216, c.icon.substr(22));
        EXPECT_EQ(ReadFile(dir.File("Demo.exe")), expected);
    }
}

TEST(StubFilesTest, TheCarriedUninstallerIsReadFromItsOnePlace)
{
    TempDir dir;
    // The second mark differs only in content, which lets the two-places cases hold two distinct
    // marks.
    const std::string place = test::CarriedUninstallerPlace("uninstaller stand-in");
    const std::string other = test::CarriedUninstallerPlace("another");
    const std::string stub = MakeStubBytes(100000);
    struct Case
    {
        const char* name;
        std::string bytes;
        std::uint64_t limit;
        bool carried;
    };
    // A place across the search's 64 KiB blocks is found too; one past the limit is not.
    const Case kCases[] = {
        {"one place", stub.substr(0, 3000) + place + stub.substr(3000), UINT64_MAX, true},
        {"across two blocks", stub.substr(0, 65530) + place + stub.substr(65530), UINT64_MAX, true},
        {"at the very end", stub + place, UINT64_MAX, true},
        {"no place", stub, UINT64_MAX, false},
        {"two places", place + stub + other, UINT64_MAX, false},
        {"a second place past the limit", place + stub + other, 50000, true},
        {"a place past the limit", stub + place, 50000, false},
        {"a mark cut short", stub + place.substr(0, 20), UINT64_MAX, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // One file is rewritten for every case, so only the current case's bytes are read.
        WriteFile(dir.File("Setup.dll"), c.bytes);
        CarriedUninstallerFacts facts;
        // The call succeeds whenever the file can be read. Whether a mark was found is reported
        // separately in facts.carried.
        ASSERT_TRUE(ReadCarriedUninstaller(dir.File("Setup.dll"), c.limit, facts));
        EXPECT_EQ(facts.carried, c.carried);
        if (c.carried) {
            // Both expectations come from the mark: a carried size of 20, and a checksum read from
            // its bytes 20 to 23 as a little-endian number.
            EXPECT_EQ(facts.size, 20u);
            EXPECT_EQ(facts.crc,
                      GetLittleEndian(reinterpret_cast<const std::uint8_t*>(place.data()) + 20, 4));
        }
    }
    CarriedUninstallerFacts facts;
    // A missing file is the one case here where the call itself fails.
    EXPECT_FALSE(ReadCarriedUninstaller(dir.File("missing.dll"), UINT64_MAX, facts));
}

TEST(StubFilesTest, ReplaceStubIconNeedsBothFiles)
{
    TempDir dir;
    WriteFile(dir.File("app.ico"), MakeIconBytes('I'));
    EXPECT_FALSE(ReplaceStubIcon(dir.File("missing.exe"), dir.File("app.ico")));
    WriteFile(dir.File("Demo.exe"), MakeStubBytes());
    EXPECT_FALSE(ReplaceStubIcon(dir.File("Demo.exe"), dir.File("missing.ico")));
    // A missing icon must leave the stub untouched. MakeStubBytes() gives the same bytes on each
    // call, so the file can be compared against a new call.
    EXPECT_EQ(ReadFile(dir.File("Demo.exe")), MakeStubBytes());
}

} // namespace
} // namespace qb
