// Text from outside printed on a terminal: every kind of control character written out.
#include "common/EscapedText.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(EscapedTextTest, ControlCharactersOfEveryKindAreWrittenOut)
{
    struct Case
    {
        std::string text;
        const char* escaped;
        const char* asciiOnly;
    };
    const Case kCases[] = {
        {"plain [InstallDir]\\a b.txt", "plain [InstallDir]\\a b.txt", "plain [InstallDir]\\a b.txt"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("a\0b\tc\rd\ne\x7f", 10), "a\\x00b\\x09c\\x0Dd\\x0Ae\\x7F",
         "a\\x00b\\x09c\\x0Dd\\x0Ae\\x7F"},
        // C1 controls: U+009B (CSI) and U+0085 (NEL) as UTF-8.
        {"\xc2\x9b"
         "31m\xc2\x85",
         "\\u009B31m\\u0085", "\\u009B31m\\u0085"},
        // Ordinary non-ASCII characters stay, or become escapes when only ASCII is wanted.
        {"\xc2\xa0\xe4\xb8\xad\xf0\x9f\x98\x80", "\xc2\xa0\xe4\xb8\xad\xf0\x9f\x98\x80",
         "\\u00A0\\u4E2D\\U0001F600"},
        // Bytes that are not UTF-8: a lone C1 byte, a cut sequence, overlong forms, a surrogate,
        // a code point above U+10FFFF.
        {"\x9b"
         "x\xe4\xb8",
         "\\x9Bx\\xE4\\xB8", "\\x9Bx\\xE4\\xB8"},
        {"\xc0\x9b\xc1\x81\xe0\x82\x9b", "\\xC0\\x9B\\xC1\\x81\\xE0\\x82\\x9B",
         "\\xC0\\x9B\\xC1\\x81\\xE0\\x82\\x9B"},
        {"\xed\xa0\x80\xf4\x90\x80\x80", "\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80",
         "\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(EscapeControls(c.text), c.escaped);
        EXPECT_EQ(EscapeControls(c.text, true), c.asciiOnly);
    }
}

TEST(EscapedTextTest, MessagesKeepTheirLineBreaks)
{
    EXPECT_EQ(EscapeControlsKeepingLines("one\x1b\r\ntwo\n\xc2\x9bthree\r"),
              "one\\x1B\ntwo\n\\u009Bthree\\x0D");
    EXPECT_EQ(EscapeControlsKeepingLines(""), "");
    EXPECT_EQ(EscapeControlsKeepingLines("\n"), "\n");
}

} // namespace
} // namespace qb
