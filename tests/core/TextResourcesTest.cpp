// Loading and looking up the interface texts.
#include "texts/TextResources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FakeProgramFolder;
using test::WriteUtf16File;

TEST(TextResources, LooksUpBySectionAndKey)
{
    FakeProgramFolder folder;
    EXPECT_EQ(GetResourceText(ResourceSection::Menu, "exit"), "E&xit");
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, "2401"), "Properties");
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, "F2401"), "");
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "Split"), "onetwo"); // CR LF removed
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "Missing"), "");
    EXPECT_EQ(GetResourceText(ResourceSection::ToolBar, "Exit"), ""); // section missing
    EXPECT_STREQ(GetSectionName(static_cast<ResourceSection>(9)), "Message");
}

TEST(TextResources, LoadFailuresSayWhatIsMissing)
{
    FakeProgramFolder folder;
    std::string error;
    EXPECT_TRUE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x804, &error));
    EXPECT_NE(error.find("L804"), std::string::npos);

    // A child named L0409 is not found for 0x409.
    WriteUtf16File(folder.File("Config/Resource.xml"), "<Resources><L0409>Test.xml</L0409></Resources>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));

    WriteUtf16File(folder.File("Config/Resource.xml"), "<Resources><L409>Gone.xml</L409></Resources>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_NE(error.find("Gone.xml"), std::string::npos);

    WriteUtf16File(folder.File("Config/Resource.xml"), "<Other/>");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_NE(error.find("Resource.xml"), std::string::npos);

    test::WriteFile(folder.File("Config/Resource.xml"), "\xFF\xFE");
    EXPECT_FALSE(LoadTextResourcesFor(folder.Path(), 0x409, &error));
    EXPECT_FALSE(LoadTextResourcesFor(folder.File("nowhere"), 0x409, &error));

    // A failed load keeps the texts that were loaded.
    EXPECT_EQ(GetResourceText(ResourceSection::FunctionPanel, "2401"), "Properties");
}

TEST(TextResources, EntitiesAndTheZeroCharacter)
{
    FakeProgramFolder folder;
    // The text ends at the first zero character.
    WriteUtf16File(folder.File("Config/Z.xml"), std::string("<Resources><Message><A>&amp;lt;x&gt;</A><B>b</B>"
                                                            "</Message></Resources>") +
                                                    std::string(1, '\0') + "<garbage");
    ASSERT_TRUE(LoadLanguageFile(folder.File("Config/Z.xml")));
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "A"), "&lt;x>");
    EXPECT_EQ(GetResourceText(ResourceSection::Message, "b"), "b");
}

} // namespace
} // namespace qb
