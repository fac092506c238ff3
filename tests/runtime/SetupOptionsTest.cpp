// The stub's command line.
#include "runtime/SetupOptions.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Each row feeds one command-line tail to ParseSetupCommandLine and expects its result in `ok`; a
// row that parses must give the silent flag and folder shown, and a row that fails must leave an
// error text. The rows pin down several rules: switch names ignore case, and blanks around them
// are dropped. Everything after /D= is the folder, so in "/D=C:\A B /S" the /S becomes part of the
// path and silent stays false. Quotes around a value or a whole switch are stripped. An empty /D=
// or /DIR= fails, as do unknown or run-together switches.
TEST(SetupOptionsTest, ReadsSwitchesAndTheInstallFolder)
{
    struct Case
    {
        const char* tail;
        bool ok;
        bool silent;
        // The folder expected in installDir; it is empty when the tail names none.
        const char* folder;
    };
    const Case kCases[] = {
        {"", true, false, ""},
        {"/S", true, true, ""},
        {"  /s  ", true, true, ""},
        {"/S /D=C:\\Program Files\\My App", true, true, "C:\\Program Files\\My App"},
        {"/D=C:\\A B /S", true, false, "C:\\A B /S"}, // /D= takes the rest of the line
        {"/S /D=\"C:\\Quoted Folder\"  ", true, true, "C:\\Quoted Folder"},
        {"/d=D:\\x", true, false, "D:\\x"},
        {"\"/S\" \"/D=C:\\Demo Test\"", true, true, "C:\\Demo Test"},
        {"/S /D=", false, true, ""},
        {"/X", false, false, ""},
        {"/SS", false, false, ""},
        {"S", false, false, ""},
        // The names deployment tools use.
        {"/VERYSILENT /NORESTART /DIR=C:\\Tools\\Demo", true, true, "C:\\Tools\\Demo"},
        {"/verysilent \"/DIR=C:\\A B\"", true, true, "C:\\A B"},
        {"/DIR=", false, false, ""},
        {"/NORESTARTX", false, false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tail);
        SetupOptions options;
        std::string error;
        EXPECT_EQ(ParseSetupCommandLine(c.tail, options, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(options.silent, c.silent);
            EXPECT_EQ(options.installDir, c.folder);
        } else {
            // A failing row is judged only by the error text; its other fields are not compared.
            EXPECT_FALSE(error.empty());
        }
    }
}

// The trace switch with an optional file, and the help switch. A bare /LOG turns tracing on with
// no file. An empty /LOG= fails, and /LOGS is refused rather than read as /LOG. A /? anywhere in
// the tail sets help.
TEST(SetupOptionsTest, ReadsTheTraceAndHelpSwitches)
{
    struct Case
    {
        const char* tail;
        bool ok;
        bool trace;
        const char* file;
        bool help;
    };
    const Case kCases[] = {
        {"/LOG", true, true, "", false},
        {"/log /S", true, true, "", false},
        {"/LOG=C:\\logs\\setup.txt /S", true, true, "C:\\logs\\setup.txt", false},
        {"/LOG=\"C:\\my logs\\setup.txt\" /S", true, true, "C:\\my logs\\setup.txt", false},
        {"\"/LOG=C:\\my logs\\a.txt\" /D=C:\\x", true, true, "C:\\my logs\\a.txt", false},
        {"/LOG=", false, true, "", false},
        {"/LOGS", false, false, "", false},
        {"/?", true, false, "", true},
        {"/S /?", true, false, "", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tail);
        SetupOptions options;
        std::string error;
        EXPECT_EQ(ParseSetupCommandLine(c.tail, options, &error), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.trace, c.trace);
        EXPECT_EQ(options.traceFile, c.file);
        EXPECT_EQ(options.help, c.help);
    }
    // Called without the error argument, so the parser must accept it being left out. /NORESTART
    // sets its own flag and leaves /S working beside it.
    SetupOptions options;
    ASSERT_TRUE(ParseSetupCommandLine("/S /NORESTART", options));
    EXPECT_TRUE(options.noRestart);
    EXPECT_TRUE(options.silent);
}

} // namespace
} // namespace qb
