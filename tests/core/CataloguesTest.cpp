// The language and component catalogues and their line reader.
#include "support/TestSupport.h"
#include "texts/TextHelpers.h"
#include "xml/ComList.h"
#include "xml/LanguageList.h"
#include "xml/XmlFile.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FakeProgramFolder;
using test::WriteUtf16File;

// A fresh load leaves entry 0 checked, and each CheckFromList call replaces the whole checked set
// rather than adding to it.
TEST(Catalogues, LanguageChecksFromList)
{
    CLanguageList list;
    list.LoadFromText(
        "<?xml?>\r\n<Languages>\r\n<L>804,a.ini</L>\r\n<L>409,b.ini</L>\r\n<L>1404,c.ini</L>\r\n"
        "<L>404,d.ini</L>\r\n</Languages>\r\n");
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_TRUE(list.IsChecked(0));
    list.CheckFromList("409");
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_EQ(list.GetCheckedList(), "409");
    // An empty list unchecks every entry, so the checked list comes back empty.
    list.CheckFromList("");
    EXPECT_EQ(list.GetCheckedList(), "");
    // The test is a plain substring test: 404 counts as listed when 1404 is.
    list.CheckFromList("1404");
    // Because the match is by substring, the list "1404" checks entry 2 (1404) and also entry 3
    // (404).
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_TRUE(list.IsChecked(3));
    // An index past the end reads as unchecked instead of failing.
    EXPECT_FALSE(list.IsChecked(99));
    list.SetChecked(99, true); // out of range: ignored
}

TEST(Catalogues, ProgramFolderFiles)
{
    FakeProgramFolder folder;
    CLanguageList languages;
    // Load reads the catalogue from the fake program folder, which holds two languages: 804 first,
    // then 409.
    ASSERT_TRUE(languages.Load());
    ASSERT_EQ(languages.GetCount(), 2u);
    EXPECT_EQ(languages.GetCode(0), "804");
    EXPECT_EQ(GetLanguageCaption(languages.GetCode(0)), "Chinese");
    // Each language file path is the folder plus Config/Installer-<code>.ini.
    EXPECT_EQ(languages.GetFilePath(1), folder.Path() + "/Config/Installer-409.ini");

    CComList components;
    ASSERT_TRUE(components.Load());
    ASSERT_EQ(components.GetCount(), 2u);
    EXPECT_EQ(components.GetName(1), "Beta");
    // Each component file path is the folder plus Com/ and the file part of the entry.
    EXPECT_EQ(components.GetFilePath(0), folder.Path() + "/Com/Alpha.xml");
    components.CheckFromList("Alpha");
    EXPECT_EQ(components.GetCheckedList(), "Alpha");

    // An entry without "," gives the folder and the whole entry.
    WriteUtf16File(folder.File("Com/ComList.xml"), "<ComList>\r\n<Com>Lonely</Com>\r\n</ComList>\r\n");
    // Loading again after the file is rewritten gives the new entries, so Lonely is now entry 0.
    ASSERT_TRUE(components.Load());
    EXPECT_EQ(components.GetFilePath(0), folder.Path() + "/Com/Lonely");

    // Indented lines give no components; a missing file gives an empty catalogue.
    WriteUtf16File(folder.File("Com/ComList.xml"), "  <ComList>\r\n  <Com>A,a.xml</Com>\r\n  </ComList>\r\n");
    // Only the count is checked here; the return value of Load is not asserted.
    components.Load();
    EXPECT_EQ(components.GetCount(), 0u);
    CComList missing;
    // A missing file makes LoadFromFile return false and leaves the catalogue with no entries.
    EXPECT_FALSE(missing.LoadFromFile(folder.File("Com/none.xml")));
    EXPECT_EQ(missing.GetCount(), 0u);
}

TEST(Catalogues, ComponentDescriptionGroups)
{
    CXMLFile file;
    // The node types given are xnDirList and xnRegistryList, yet the FileList between them is read
    // too, as node 1 shows. The trailing "after" line adds no node.
    file.LoadFromText(
        "<DirList>\r\n<Dir>[InstallDir]\\rt</Dir>\r\n</DirList>\r\n"
        "<FileList>\r\n<File>[InstallDir]\\rt\\a.txt</File>\r\n<file>[InstallDir]\\b.txt*</file>\r\n"
        "</FileList>\r\n<RegistryList>\r\n<Registry>rt.reg</Registry>\r\n<Bogus>x</Bogus>\r\n"
        "</RegistryList>\r\nafter\r\n",
        xnDirList, xnRegistryList);
    ASSERT_EQ(file.GetNodeCount(), 3u);
    EXPECT_EQ(file.GetNode(0)->GetType(), xnDirList);
    EXPECT_EQ(file.GetNode(0)->GetField(0)->GetValue(), "[InstallDir]\\rt");
    EXPECT_EQ(file.GetNode(1)->GetType(), xnFileList);
    EXPECT_EQ(file.GetNode(1)->GetFieldCount(), 2u);
    EXPECT_EQ(file.GetNode(1)->GetField(1)->GetType(), xfFile);
    EXPECT_EQ(file.GetNode(2)->GetType(), xnRegistryList);
    // An unknown tag inside a group is kept as an xfInvalidField field rather than skipped, which
    // is why the Registry group has two fields.
    EXPECT_EQ(file.GetNode(2)->GetField(1)->GetType(), xfInvalidField);
    // Asking for a node past the end returns nullptr.
    EXPECT_EQ(file.GetNode(3), nullptr);

    // Without the file end tag the node being read is dropped.
    file.LoadFromText("<DirList>\r\n<Dir>x</Dir>\r\n</DirList>\r\n<FileList>\r\n<File>y</File>\r\n",
                      xnDirList, xnRegistryList);
    // Only the complete DirList survives, because the FileList never reaches its end tag.
    EXPECT_EQ(file.GetNodeCount(), 1u);
    file.LoadFromText("no start tag", xnDirList, xnRegistryList);
    EXPECT_EQ(file.GetNodeCount(), 0u);
}

} // namespace
} // namespace qb
