// A font's registry name from its name table, and the file-name rule for what is no usable font.
#include "runtime/FontName.h"

#include "FontFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::FontNameRecord;
using test::MakeFont;
using test::Utf16Be;

constexpr std::uint32_t kPostScript = 0x4F54544F; // 'OTTO'

TEST(FontNameTest, NamesTheFontAsItsNameTableDoes)
{
    const FontNameRecord english{3, 1, 0x0409, 4, Utf16Be(u"DejaVu Sans")};
    const FontNameRecord chinese{3, 1, 0x0804, 4, Utf16Be(u"星光宋体")};
    const FontNameRecord mac{1, 0, 0, 4, "Mac Face"};
    const FontNameRecord family{3, 1, 0x0409, 1, Utf16Be(u"Family Only")};
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    const Case kCases[] = {
        {"Windows, US English", MakeFont({family, english}), "DejaVu Sans (TrueType)"},
        {"PostScript outlines", MakeFont({english}, kPostScript), "DejaVu Sans (OpenType)"},
        {"another language only", MakeFont({chinese}), "星光宋体 (TrueType)"},
        {"US English first, whatever the order", MakeFont({mac, chinese, english}), "DejaVu Sans (TrueType)"},
        {"Macintosh only", MakeFont({mac}), "Mac Face (TrueType)"},
        {"a surrogate pair", MakeFont({{3, 10, 0x0409, 4, Utf16Be(u"Face \U0001F600")}}),
         "Face \xF0\x9F\x98\x80 (TrueType)"},
        {"a collection", test::MakeFontCollection({u"Cambria", u"Cambria Math"}),
         "Cambria & Cambria Math (TrueType)"},
        // What is no usable font keeps the file name.
        {"no font", "font bytes", "Fallback"},
        {"no full name", MakeFont({family}), "Fallback"},
        {"empty name", MakeFont({{3, 1, 0x0409, 4, ""}}), "Fallback"},
        {"a line break in the name", MakeFont({{3, 1, 0x0409, 4, Utf16Be(u"Bad\nName")}}), "Fallback"},
        {"a lone surrogate", MakeFont({{3, 1, 0x0409, 4, Utf16Be(u"Bad") + "\xD8\x00"}}), "Fallback"},
        {"a blank at the end", MakeFont({{3, 1, 0x0409, 4, Utf16Be(u"Face ")}}), "Fallback"},
        {"a Macintosh byte beyond ASCII", MakeFont({{1, 0, 0, 4, "Caf\x8E"}}), "Fallback"},
        {"a name over 255 bytes", MakeFont({{3, 1, 0x0409, 4, Utf16Be(std::u16string(200, u'\u5b8b'))}}),
         "Fallback"},
    };
    test::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        test::WriteFile(dir.File("font.ttf"), c.bytes);
        EXPECT_EQ(FontRegistryName(dir.File("font.ttf"), "Fallback"), c.expected);
    }
    EXPECT_EQ(FontRegistryName(dir.File("missing.ttf"), "Fallback"), "Fallback");
}

TEST(FontNameTest, DamagedTablesAreNeverReadBeyondTheFile)
{
    const std::string good = MakeFont({{3, 1, 0x0409, 4, Utf16Be(u"Face")}});
    test::TempDir dir;
    // Every cut of a good font, and every byte of its tables set to 0xFF, gives a name of the
    // file or the fallback; the sanitizers of the test build see any read past the bytes.
    for (std::size_t size = 0; size < good.size(); ++size) {
        test::WriteFile(dir.File("cut.ttf"), good.substr(0, size));
        EXPECT_EQ(FontRegistryName(dir.File("cut.ttf"), "Fallback"), "Fallback") << size;
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string bytes = good;
        bytes[at] = '\xFF';
        test::WriteFile(dir.File("bad.ttf"), bytes);
        const std::string name = FontRegistryName(dir.File("bad.ttf"), "Fallback");
        EXPECT_TRUE(name == "Fallback" || name.find("(TrueType)") != std::string::npos) << at << " " << name;
    }
}

} // namespace
} // namespace qb
