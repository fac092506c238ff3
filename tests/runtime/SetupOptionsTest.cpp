// The stub's command line.
#include "runtime/SetupOptions.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(SetupOptionsTest, ReadsSwitchesAndTheInstallFolder)
{
    struct Case
    {
        const char* tail;
        bool ok;
        bool silent;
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
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
} // namespace qb
