// The shared helpers.
#include "common/PublicFunctions.h"
#include "common/ProgramDir.h"
#include "platform/FileSystem.h"
#include "platform/NumberFormat.h"
#include "support/TestSupport.h"
#include "texts/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace qb {
namespace {

// SplitNameValue cuts at the first '=' only, so "a=b=c" gives the name "a" and returns "b=c". A
// line without '=' is returned whole and leaves the name empty. FindValueByName returns the first
// matching line's value and compares names case by case, so "X" does not find "x" and yields an
// empty string.
TEST(PublicFunctions, NameValueLines)
{
    std::string name, value;
    EXPECT_EQ(SplitNameValue("a=b=c", &name, &value), "b=c");
    EXPECT_EQ(name, "a");
    EXPECT_EQ(SplitNameValue("novalue", &name), "novalue");
    EXPECT_EQ(name, "");
    EXPECT_EQ(FindValueByName({"x=1", "y=2", "x=3"}, "x"), "1");
    EXPECT_EQ(FindValueByName({"x=1"}, "X"), "");
}

TEST(PublicFunctions, PathsAndNumbers)
{
    struct PathCase
    {
        const char* path;
        const char* withoutExt;
    };
    // RemoveFileExt drops only the last extension and ignores a dot inside a folder name. So
    // "a.tar.gz" loses only ".gz", and "dir.d/file" comes back unchanged.
    for (PathCase c : {PathCase{"C:\\a\\b.txt", "C:\\a\\b"}, PathCase{"dir.d/file", "dir.d/file"},
                       PathCase{"a.tar.gz", "a.tar"}, PathCase{"noext", "noext"}})
        EXPECT_EQ(RemoveFileExt(c.path), c.withoutExt) << c.path;
    // ExtractFileName splits at either a backslash or a slash.
    EXPECT_EQ(ExtractFileName("C:\\x\\y.exe"), "y.exe");
    EXPECT_EQ(ExtractFileName("/x/y"), "y");

    // Accepted forms: one optional sign, digits on at least one side of the separator, an optional
    // exponent with its own sign and digits, and spaces around the whole. Refused forms: hex, inf
    // and nan, a second separator or sign, a bare sign or separator, and an exponent with no
    // digits or with a fraction.
    for (const char* good : {"1.5", "0", "-3", "+2", "921600", "1e3", " 7 ", ".5", "1.", "1e+5", "-0.5E-3"})
        EXPECT_TRUE(IsNumberText(good, ".")) << good;
    for (const char* bad : {"", " ", "1,5", "abc", "0x10", "inf", "nan", "1.5.5", "12a", "+-3", "-", "1e",
                            "e5", ".", "-.", "1-2", "1e5.0", "--1"})
        EXPECT_FALSE(IsNumberText(bad, ".")) << bad;
    // The second argument names the decimal separator. With "," a dot stops counting, and an
    // exponent still works after a comma fraction.
    EXPECT_TRUE(IsNumberText("1,5", ","));
    EXPECT_FALSE(IsNumberText("1.5", ","));
    EXPECT_TRUE(IsNumberText("-1,5e3", ","));
}

// The separator comes from the user's LC_NUMERIC, whatever the process locale is set to.
TEST(PublicFunctions, NumbersFollowTheUserFormat)
{
    // LC_ALL is set to C and the other two are cleared, so the one-argument form must take the
    // dot.
    test::SavedEnvironment environment({"LC_ALL", "LC_NUMERIC", "LANG"});
    ::unsetenv("LC_NUMERIC");
    ::unsetenv("LANG");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_TRUE(IsNumberText("1.5"));
    EXPECT_FALSE(IsNumberText("1,5"));

    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // A separator other than a comma means the German locale is not available here, so the rest is
    // skipped rather than failed.
    if (GetDecimalSeparator() != ",")
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    EXPECT_TRUE(IsNumberText("1,5"));
    EXPECT_TRUE(IsNumberText("-0,25"));
    EXPECT_FALSE(IsNumberText("1.5"));

    ::unsetenv("LC_ALL");
    ::setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    ::setenv("LANG", "C", 1);
    // With LC_ALL unset, LC_NUMERIC alone decides the separator, even though LANG says C.
    EXPECT_TRUE(IsNumberText("1,5"));
}

TEST(PublicFunctions, FileNameChecksAndMessages)
{
    test::FakeProgramFolder folder;
    test::RecordingMessageSink messages;
    // With the third argument true, a path with a drive colon and spaces passes but an empty text
    // fails. With false, an empty text passes. None of these three calls shows a message.
    EXPECT_TRUE(CheckFileNameText(nullptr, "C:\\Program Files\\x:y", true));
    EXPECT_FALSE(CheckFileNameText(nullptr, "", true));
    EXPECT_TRUE(CheckFileNameText(nullptr, "", false));
    EXPECT_TRUE(messages.shown.empty());
    // A '|' fails and shows exactly one message, which carries the default caption because none
    // was given.
    EXPECT_FALSE(CheckFileNameText(nullptr, "a|b", false));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Bad input");
    EXPECT_EQ(messages.shown[0].caption, "Quillbundle"); // the default title

    // The recording sink replies with the queued answer, so this first question returns true.
    messages.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(ShowMessageBox(nullptr, "Go?", "", true));
    EXPECT_EQ(messages.shown.back().buttons, MessageButtons::YesNo);
    // The question box is built with Yes/No buttons and No as its default answer.
    EXPECT_EQ(messages.shown.back().defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Question);
    EXPECT_FALSE(ShowMessageBox(nullptr, "Go?", "Cap", true)); // default answer No
    // Without the question flag, the box uses the information icon and returns false.
    EXPECT_FALSE(ShowMessageBox(nullptr, "Note", "Cap", false));
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Information);

    EXPECT_EQ(BoolText(true), "Yes");
    EXPECT_TRUE(IsTrueText("Yes"));
    EXPECT_FALSE(IsTrueText("No"));
}

TEST(PublicFunctions, SubTaskIdsAndLines)
{
    int counter = 5;
    // ResetSubTaskID restarts the counter whatever its value was, here 5, so the next IDs are
    // "10001" and then "10002".
    ResetSubTaskID(counter);
    EXPECT_EQ(NextSubTaskID(counter), "10001");
    EXPECT_EQ(NextSubTaskID(counter), "10002");
    // Each of "\r\n", "\r" and "\n" counts as one break. An empty line between two breaks is kept,
    // but a final break adds no line, and empty text gives no lines at all.
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLines("").empty());
}

// Builds a small tree in a temp folder. A folder named bin is swapped for the program folder under
// lib beside it when that folder exists. Any other folder, or a bin with nothing beside it, comes
// back as given with a trailing separator added, and empty stays empty.
TEST(ProgramDir, InstalledProgramsFindTheirFolderBesideBin)
{
    test::TempDir dir;
    const std::string root = dir.Path() + "/";
    for (const char* folder : {"build/bin/Config", "usr/lib/quillbundle/Config", "opt/lib/quillbundle/Config",
                               "usr/bin", "opt/tools", "local/bin"})
        ASSERT_TRUE(CreateFolders(root + folder));
    struct Case
    {
        std::string executableDir;
        std::string programDir;
    };
    const Case kCases[] = {
        {root + "build/bin/", root + "build/bin/"},         // a build tree
        {root + "build/bin", root + "build/bin/"},          // without its separator
        {root + "usr/bin/", root + "usr/lib/quillbundle/"}, // installed
        {root + "opt/tools/", root + "opt/tools/"},         // not a bin folder
        {root + "local/bin/", root + "local/bin/"},         // nothing installed beside it
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.executableDir);
        EXPECT_EQ(ProgramDirOfExecutable(c.executableDir), c.programDir);
    }
}

} // namespace
} // namespace qb
