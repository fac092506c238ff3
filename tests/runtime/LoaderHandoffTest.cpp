// The loader's switch on the runtime's command line.
#include "runtime/LoaderHandoff.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(LoaderHandoffTest, TakesTheSwitchAndLeavesTheInstallersLine)
{
    struct Case
    {
        const char* line;
        HandoffResult result;
        const char* file;
        std::uint32_t password;
        const char* tail;
    };
    // The switch is taken only at the very start of the line and only in upper case. It holds a
    // decimal number that fits in 32 bits, a colon, and a quoted non-empty file name followed by a
    // blank or the end of the line. The tail is what follows that blank and is left for the
    // installer; a single trailing blank leaves it empty. 4294967295 is accepted, and one more is
    // Malformed, as is a name that is unquoted, unclosed, empty or directly followed by a switch.
    const Case kCases[] = {
        {"/QBLOADER=1363301710:\"C:\\Users\\A B\\Downloads\\Demo.exe\" /S /D=C:\\X Y", HandoffResult::Taken,
         "C:\\Users\\A B\\Downloads\\Demo.exe", 1363301710u, "/S /D=C:\\X Y"},
        {"/QBLOADER=0:\"D:\\Demo.exe\"", HandoffResult::Taken, "D:\\Demo.exe", 0, ""},
        {"/QBLOADER=4294967295:\"D:\\Demo.exe\" ", HandoffResult::Taken, "D:\\Demo.exe", 4294967295u, ""},
        // Run on its own: the line is the installer's.
        {"/S", HandoffResult::None, "", 0, ""},
        {"", HandoffResult::None, "", 0, ""},
        {" /QBLOADER=1:\"D:\\Demo.exe\"", HandoffResult::None, "", 0, ""},
        {"/qbloader=1:\"D:\\Demo.exe\"", HandoffResult::None, "", 0, ""},
        // Not what the loader writes.
        {"/QBLOADER=", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=4294967296:\"D:\\Demo.exe\"", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=12345678901:\"D:\\Demo.exe\"", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=1:D:\\Demo.exe", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=1:\"D:\\Demo.exe", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=1:\"\" /S", HandoffResult::Malformed, "", 0, ""},
        {"/QBLOADER=1:\"D:\\Demo.exe\"/S", HandoffResult::Malformed, "", 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        LoaderHandoff handoff;
        // The tail starts as a known text and is checked only for Taken results, so a Taken case
        // must overwrite it, even with an empty tail.
        std::string_view tail = "unchanged";
        ASSERT_EQ(TakeLoaderHandoff(c.line, handoff, tail), c.result);
        if (c.result != HandoffResult::Taken)
            continue;
        EXPECT_EQ(handoff.installerFile, c.file);
        EXPECT_EQ(handoff.password, c.password);
        EXPECT_EQ(tail, c.tail);
    }
}

} // namespace
} // namespace qb
