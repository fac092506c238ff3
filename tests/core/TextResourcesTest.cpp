// Loading and looking up the interface texts.
#include "texts/TextResources.h"
#include "platform/FileIO.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "support/TestSupport.h"
#include "texts/CoreTexts.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FakeProgramFolder;
using test::WriteUtf16File;

TEST(TextResources, LooksUpBySectionAndKey)
{
    // The lookups below read the texts of the fake program folder; this test makes no load call of
    // its own.
    FakeProgramFolder folder;
    EXPECT_EQ(GetResourceText(ResourceSection::Menu, "exit"), "E&xit");
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, kTaskProperties), "Properties");
    // A key that the section lacks gives an empty string rather than an error, here and for a
    // missing section below.
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, "F2401"), "");
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "Split"), "onetwo"); // CR LF removed
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "Missing"), "");
    EXPECT_EQ(GetResourceText(ResourceSection::ToolBar, "Exit"), ""); // section missing
    // Sections are also named from their raw numeric value; this cast reaches the same Message
    // section that the lookups above read.
    EXPECT_STREQ(GetSectionName(static_cast<ResourceSection>(9)), "Message");
}

TEST(TextResources, LoadFailuresSayWhatIsMissing)
{
    FakeProgramFolder folder;
    std::string error;
    // The language id is matched against children named L plus the id in hex without leading
    // zeros: 0x409 finds L409, and the failing 0x804 reports the L804 it looked for.
    EXPECT_TRUE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x804, &error));
    EXPECT_NE(error.find("L804"), std::string::npos);

    // A child named L0409 is not found for 0x409.
    WriteUtf16File(folder.File("Config/Resource.xml"), "<Resources><L0409>Test.xml</L0409></Resources>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));

    // An index entry that names a file that isn't there fails, and the error names that file.
    WriteUtf16File(folder.File("Config/Resource.xml"), "<Resources><L409>Gone.xml</L409></Resources>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_NE(error.find("Gone.xml"), std::string::npos);

    // A root other than Resources fails too, and the error names the index file.
    WriteUtf16File(folder.File("Config/Resource.xml"), "<Other/>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_NE(error.find("Resource.xml"), std::string::npos);

    // A file of only two bytes, with no markup after them, fails to load, as does a program folder
    // that doesn't exist.
    test::WriteFile(folder.File("Config/Resource.xml"), "\xFF\xFE");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_FALSE(LoadTextResourcesFor(folder.File("nowhere"), 0x409, &error));

    // A failed load keeps the texts that were loaded.
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, kTaskProperties), "Properties");
}

TEST(TextResources, EntitiesAndTheZeroCharacter)
{
    FakeProgramFolder folder;
    // The text ends at the first zero character.
    WriteUtf16File(folder.File("Config/Z.xml"), std::string("<Resources><Message><A>&amp;lt;x&gt;</A><B>b</B>"
                                                            "</Message></Resources>") +
                                                    std::string(1, '\0') + "<garbage");
    // LoadLanguageFile reads one language file directly, without going through the Resource.xml
    // index.
    ASSERT_TRUE(LoadLanguageFile(folder.File("Config/Z.xml")));
    // Entities are decoded once: &amp;lt; becomes &lt; and stays so, while &gt; becomes >.
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "A"), "&lt;x>");
    // The key b finds the element B, so key lookup ignores case.
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "b"), "b");
}

// A file failure under the Chinese interface is a Chinese sentence; only the system's own
// text follows, in parentheses. Without texts the file layer words it in English.
TEST(TextResources, FileFailuresSpeakTheInterfaceLanguage)
{
    test::TempDir dir;
    const std::string path = dir.File("no-such-folder/Demo.QBS");
    std::string error;
    // rfind(prefix, 0) == 0 asks whether the error starts with the prefix; the system text in
    // parentheses differs between systems, so only the start is compared.
    ASSERT_FALSE(WriteFileAtomically(path, "x", &error));
    EXPECT_EQ(
        error.rfind("No temporary file can be made in the folder " + dir.File("no-such-folder") + ". (", 0),
        0u)
        << error;

    ASSERT_TRUE(LoadLanguageFile(std::string(QB_TEST_PROGRAM_DIR) + "Config/Chinese-Simplified.xml"));
    ASSERT_FALSE(WriteFileAtomically(path, "x", &error));
    EXPECT_EQ(error.rfind("无法在文件夹 " + dir.File("no-such-folder") + " 中创建临时文件。 (", 0), 0u)
        << error;
    EXPECT_EQ(error.back(), ')');
    std::string bytes;
    ASSERT_FALSE(ReadWholeFile(dir.File("missing"), bytes, 10, &error));
    EXPECT_EQ(error.rfind("无法打开 " + dir.File("missing") + "。 (", 0), 0u) << error;
    test::WriteFile(dir.File("big"), "0123456789ab");
    ASSERT_FALSE(ReadWholeFile(dir.File("big"), bytes, 10, &error));
    // The 12-byte file exceeds the 10-byte limit; this message carries no system text, so the
    // whole string is compared.
    EXPECT_EQ(error, dir.File("big") + " 太大。");

    // A project saved where it cannot be written says so in Chinese as well.
    CInstallProject project;
    project.SetFileName(path);
    ASSERT_FALSE(project.Save(false, &error));
    EXPECT_EQ(error.rfind("无法在文件夹", 0), 0u) << error;
    // After unloading, the same failure is worded in English again.
    UnloadTextResources();
    ASSERT_FALSE(ReadWholeFile(dir.File("missing"), bytes, 10, &error));
    EXPECT_EQ(error.rfind(dir.File("missing") + " cannot be opened. (", 0), 0u) << error;
}

TEST(TextResources, CoreTextsFillEveryInsertOnceAndFallBackToEnglish)
{
    // Unloading first makes the English fallback hold no matter what texts an earlier test left
    // loaded.
    UnloadTextResources();
    // Each of the three inserts lands once, in order, and the "<" of the last insert is kept as it
    // is.
    EXPECT_EQ(CoreText("ProjectValueError", {kTaskProperties, "[2]", "a<b"}),
              "Task 2401, field [2]: a value cannot hold \"<\" or a line break: a<b");
    // An unknown key gives an empty string even when inserts are passed.
    EXPECT_EQ(CoreText("NoSuchKey", {"x"}), "");
    ASSERT_TRUE(LoadLanguageFile(std::string(QB_TEST_PROGRAM_DIR) + "Config/Chinese-Traditional.xml"));
    // With the file loaded, the same kind of call takes its wording from that file's entry for the
    // key.
    EXPECT_EQ(CoreText("ProjectTooShort", {"/p/x.QBS"}), "/p/x.QBS 不是專案檔：不足三行。");
    UnloadTextResources();
}

} // namespace
} // namespace qb
