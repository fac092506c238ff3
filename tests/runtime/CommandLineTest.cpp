// Quoting the arguments of the programs the installer and uninstaller start, and the
// uninstaller's command line.
#include "runtime/CommandLine.h"
#include "runtime/UnInstallOptions.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// The cases follow how the C runtime splits a command line: an argument is quoted only when it is
// empty or holds a blank, a tab or a quote, and a backslash stays single unless a quote follows
// it. So "back\slash" is unchanged, "C:\dir with blank\" ends in two backslashes before the added
// closing quote, and a\"b becomes a, three backslashes, the quote and b: the one backslash doubled
// plus one escaping the quote.
TEST(CommandLineTest, QuotesAsTheCRuntimeReadsBack)
{
    struct Case
    {
        const char* argument;
        const char* quoted;
    };
    const Case kCases[] = {
        {"plain", "plain"},
        {"C:\\Program Files\\a.exe", "\"C:\\Program Files\\a.exe\""},
        {"", "\"\""},
        {"C:\\dir with blank\\", "\"C:\\dir with blank\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"back\\slash", "back\\slash"},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted);
    }
    // Only the program is quoted; the argument text is passed through as given, and empty
    // arguments add no trailing blank.
    EXPECT_EQ(MakeCommandLine("C:\\A B\\p.exe", ""), "\"C:\\A B\\p.exe\"");
    EXPECT_EQ(MakeCommandLine("C:\\p.exe", "/x \"y z\""), "C:\\p.exe /x \"y z\"");
}

// One log path is required, and /S in either case and in either position sets silent. A second
// path or an unknown switch fails, and only that argument is reported.
TEST(CommandLineTest, ReadsTheUninstallerArguments)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool ok;
        bool silent;
        const char* log;
        const char* error; // the argument not understood; the message around it is the caller's
    };
    const Case kCases[] = {
        {{"C:\\A B\\Quil-Install.log"}, true, false, "C:\\A B\\Quil-Install.log", ""},
        {{"/S", "C:\\a.log"}, true, true, "C:\\a.log", ""},
        {{"C:\\a.log", "/s"}, true, true, "C:\\a.log", ""},
        {{"/S"}, false, true, "", ""},
        {{}, false, false, "", ""},
        {{"/X", "C:\\a.log"}, false, false, "", "/X"},
        {{"C:\\a.log", "C:\\b.log"}, false, false, "", "C:\\b.log"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments[0]);
        UnInstallOptions options;
        std::string error;
        // ASSERT stops the test at the first wrong result, so the following checks never run
        // against the wrong row. Failing rows compare only the error, so their silent and log
        // columns go unchecked, and an empty expected error means that no argument was to blame,
        // as when the path is missing.
        ASSERT_EQ(ParseUnInstallArguments(c.arguments, options, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(options.silent, c.silent);
            EXPECT_EQ(options.logPath, c.log);
        } else
            EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace qb
