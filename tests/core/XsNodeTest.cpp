// The tree parser and the text replacement helpers.
#include "xml/XsNode.h"
#include "xml/TextReplace.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(XsNode, ReadsNestedElementsTextAndAttributes)
{
    XSNode root;
    Parse(root, "<Resources><Menu><Project>Project</Project><Exit a=\"1\" b='x y'>Exit</Exit></Menu>"
                "junk <Empty/></Resources>");
    EXPECT_EQ(root.Name, "Resources");
    EXPECT_EQ(root.Text, "");
    ASSERT_EQ(GetChildCount(root), 2u);
    XSNode* menu = FindChild(root, "MENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(FindChild(root, "menu"), menu);
    EXPECT_EQ(GetChildText(*menu, "project"), "Project");
    XSNode* exitNode = FindChild(*menu, "Exit");
    ASSERT_NE(exitNode, nullptr);
    EXPECT_EQ(exitNode->Text, "Exit");
    ASSERT_EQ(exitNode->Attributes.size(), 2u);
    EXPECT_EQ(exitNode->Attributes[0].Name, "a");
    EXPECT_EQ(exitNode->Attributes[0].Value, "1");
    EXPECT_EQ(exitNode->Attributes[1].Name, "b");
    EXPECT_EQ(exitNode->Attributes[1].Value, "x y");
    XSNode* empty = GetChild(root, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Name, "Empty");
    EXPECT_EQ(GetChild(root, 2), nullptr);
    EXPECT_EQ(GetChildText(root, "Missing"), "");
    EXPECT_EQ(FindChild(root, "Missing"), nullptr);
}

TEST(XsNode, EdgeCasesOfTheForgivingReader)
{
    // An element holding one of the same name is cut at the inner end tag.
    XSNode same;
    Parse(same, "<a><a>x</a>tail</a>");
    ASSERT_EQ(GetChildCount(same), 1u);
    EXPECT_EQ(GetChild(same, 0)->Name, "a");
    EXPECT_EQ(GetChild(same, 0)->Text, ""); // its end tag was taken by the outer element

    // A ">" inside an attribute value ends the start tag early.
    XSNode early;
    Parse(early, "<r><k v=\"a>b\">t</k></r>");
    ASSERT_EQ(GetChildCount(early), 1u);
    EXPECT_EQ(GetChild(early, 0)->Name, "k");
    ASSERT_EQ(GetChild(early, 0)->Attributes.size(), 0u);

    // An unquoted attribute at the end is not read.
    XSNode unquoted;
    Parse(unquoted, "<r a=\"1\" b=2></r>");
    ASSERT_EQ(unquoted.Attributes.size(), 1u);
    EXPECT_EQ(unquoted.Attributes[0].Name, "a");

    // An unclosed element gets empty content and reading goes on inside its tag.
    XSNode unclosed;
    Parse(unclosed, "<r><open><b>1</b></r>");
    ASSERT_GE(GetChildCount(unclosed), 1u);
    EXPECT_EQ(GetChild(unclosed, 0)->Name, "open");
    EXPECT_EQ(GetChild(unclosed, 0)->Text, "");
    Parse(unclosed, "<r><open><b>1</b><c>2</c></r>");
    EXPECT_EQ(GetChildText(unclosed, "c"), "2"); // reading recovers after the unclosed element

    // Parse clears what the node held before.
    Parse(unclosed, "<x/>");
    EXPECT_EQ(GetChildCount(unclosed), 0u);
    EXPECT_EQ(unclosed.Name, "x");

    XSNode nothing;
    Parse(nothing, "no elements at all");
    EXPECT_EQ(GetChildCount(nothing), 0u);
    Parse(nothing, "<broken");
    EXPECT_EQ(GetChildCount(nothing), 0u);
}

TEST(TextReplace, ReplaceAll)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case kCases[] = {
        {"a[1]b[1]", "[1]", "X", "aXbX"},
        {"aaa", "a", "aa", "aaaaaa"}, // replaced parts are not scanned
                                      // again
        {"abc", "", "X", "abc"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
    }
}

TEST(TextReplace, DecodeEntitiesInItsOrder)
{
    EXPECT_EQ(DecodeEntities("&lt;a&gt; &#39;&#34;&#92;&#37;&amp;"), "<a> '\"\\%&");
    EXPECT_EQ(DecodeEntities("&amp;lt;"), "&lt;");
}

} // namespace
} // namespace qb
