// The shared helpers.
#include "common/PublicFunctions.h"
#include "support/TestSupport.h"
#include "texts/TextHelpers.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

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
    for (PathCase c : {PathCase{"C:\\a\\b.txt", "C:\\a\\b"}, PathCase{"dir.d/file", "dir.d/file"},
                       PathCase{"a.tar.gz", "a.tar"}, PathCase{"noext", "noext"}})
        EXPECT_EQ(RemoveFileExt(c.path), c.withoutExt) << c.path;
    EXPECT_EQ(ExtractFileName("C:\\x\\y.exe"), "y.exe");
    EXPECT_EQ(ExtractFileName("/x/y"), "y");

    for (const char* good : {"1.5", "0", "-3", "921600", "1e3", " 7 "})
        EXPECT_TRUE(IsNumberText(good)) << good;
    for (const char* bad : {"", "1,5", "abc", "0x10", "inf", "nan", "1.5.5", "12a"})
        EXPECT_FALSE(IsNumberText(bad)) << bad;
}

TEST(PublicFunctions, FileNameChecksAndMessages)
{
    test::FakeProgramFolder folder;
    test::RecordingMessageSink messages;
    EXPECT_TRUE(CheckFileNameText(nullptr, "C:\\Program Files\\x:y", true));
    EXPECT_FALSE(CheckFileNameText(nullptr, "", true));
    EXPECT_TRUE(CheckFileNameText(nullptr, "", false));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(CheckFileNameText(nullptr, "a|b", false));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Bad input");
    EXPECT_EQ(messages.shown[0].caption, "Quillbundle"); // the default title

    messages.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(ShowMessageBox(nullptr, "Go?", "", true));
    EXPECT_EQ(messages.shown.back().buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown.back().defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Question);
    EXPECT_FALSE(ShowMessageBox(nullptr, "Go?", "Cap", true)); // default answer No
    EXPECT_FALSE(ShowMessageBox(nullptr, "Note", "Cap", false));
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Information);

    EXPECT_EQ(BoolText(true), "Yes");
    EXPECT_TRUE(IsTrueText("Yes"));
    EXPECT_FALSE(IsTrueText("No"));
}

TEST(PublicFunctions, SubTaskIdsAndLines)
{
    int counter = 5;
    ResetSubTaskID(counter);
    EXPECT_EQ(NextSubTaskID(counter), "10001");
    EXPECT_EQ(NextSubTaskID(counter), "10002");
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLines("").empty());
}

} // namespace
} // namespace qb
