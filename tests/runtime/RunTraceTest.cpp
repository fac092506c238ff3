// The /LOG trace file: lines as written, and a fresh name in a folder others can write.
#include "runtime/RunTrace.h"

#include "runtime/PaddedNumber.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

TEST(RunTraceTest, WritesEachLineEndedByCrLf)
{
    test::TempDir dir;
    {
        CRunTrace trace;
        ASSERT_TRUE(trace.Open(dir.File("setup.txt")));
        trace.Write("Reading the package");
        trace.Write("Failed with exit code 8:\nfirst\r\nsecond");
    }
    EXPECT_EQ(test::ReadFile(dir.File("setup.txt")),
              "Reading the package\r\nFailed with exit code 8:\r\nfirst\r\nsecond\r\n");
    CRunTrace closed;
    closed.Write("nowhere"); // no file open: nothing happens
    EXPECT_FALSE(closed.Open(dir.File("missing/setup.txt")));
}

TEST(RunTraceTest, UniqueNameNeverOpensWhatOthersPlanted)
{
    test::TempDir dir;
    // Another program of the user made the first name, and a link named like the second that
    // points at a file the installer must not write.
    test::WriteFile(dir.File("Setup Log 2026-12-15 #001.txt"), "planted");
    test::WriteFile(dir.File("victim.ini"), "victim");
    fs::create_symlink(dir.File("victim.ini"), dir.File("Setup Log 2026-12-15 #002.txt"));
    fs::create_symlink(dir.File("gone.ini"), dir.File("Setup Log 2026-12-15 #003.txt"));

    CRunTrace trace;
    ASSERT_TRUE(trace.OpenUnique(dir.Path(), "2026-12-15"));
    EXPECT_EQ(fs::path(trace.GetPath()).filename(), "Setup Log 2026-12-15 #004.txt");
    trace.Write("mine");
    EXPECT_EQ(test::ReadFile(dir.File("Setup Log 2026-12-15 #001.txt")), "planted");
    EXPECT_EQ(test::ReadFile(dir.File("victim.ini")), "victim");
    EXPECT_FALSE(fs::exists(dir.File("gone.ini")));
    EXPECT_EQ(fs::status(trace.GetPath()).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST(RunTraceTest, NumbersOfTheNameHaveLeadingZeros)
{
    struct Case
    {
        int value;
        int digits;
        const char* text;
    };
    const Case kCases[] = {{1, 3, "001"},   {999, 3, "999"},   {1000, 3, "1000"},
                           {7, 2, "07"},    {2026, 4, "2026"}, {0, 2, "00"},
                           {-5, 3, "-005"}, {12, 0, "12"},     {2147483647, 2, "2147483647"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PaddedNumber(c.value, c.digits), c.text);
    }
}

} // namespace
} // namespace qb
