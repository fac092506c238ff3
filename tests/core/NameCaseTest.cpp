// File names compared as Windows compares them: its upper-case mapping of Unicode's simple case
// pairs in the Basic Multilingual Plane.
#include "common/NameCase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qb {
namespace {

TEST(NameCaseTest, NamesEqualAsWindowsComparesThem)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case kCases[] = {
        {"readme.TXT", "README.txt", true},
        {"\u00C4.txt", "\u00E4.txt", true},                                         // Ä ä
        {"\u03A3\u03A6\\x", "\u03C3\u03C6\\x", true},                               // ΣΦ σφ
        {"\u03C2", "\u03A3", true},                                                 // final sigma
        {"\u0416\u0438\u0437\u043D\u044C", "\u0436\u0418\u0417\u041D\u042C", true}, // Cyrillic
        {"\u01C5", "\u01C4", true},                                                 // title case Dž to DŽ
        {"\uFF41", "\uFF21", true},                                                 // full-width a and A
        {"\u00DF", "SS", false},             // ß has no simple upper case
        {"\U00010428", "\U00010400", false}, // Deseret: beyond the plane Windows maps
        {"\u4E2D", "\u4E2D", true},
        {"a\xFF", "A\xFF", true}, // bytes that are not UTF-8 stay
        {"a\xFF", "a\xFE", false},
        {"\u00E4", "a\u0308", false}, // no normalisation
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EqualsNameNoCase(c.a, c.b), c.equal);
    }
    EXPECT_EQ(NameUpperCase("[InstallDir]\\\u00E4\u03C3"), "[INSTALLDIR]\\\u00C4\u03A3");
}

TEST(NameCaseTest, TheTableHoldsEverySimpleUpperCaseOfThePlane)
{
    // Against the character data the table was made from, where the machine has it.
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    if (!data)
        GTEST_SKIP() << "no UnicodeData.txt (Debian's unicode-data)";
    std::size_t checked = 0;
    for (std::string line; std::getline(data, line);) {
        std::size_t fields[15] = {};
        std::size_t count = 1;
        for (std::size_t i = 0; i < line.size() && count < 15; ++i)
            if (line[i] == ';')
                fields[count++] = i + 1;
        if (count < 15 || line[fields[12]] == ';')
            continue;
        const unsigned long code = std::stoul(line.substr(0, fields[1] - 1), nullptr, 16);
        const unsigned long upper = std::stoul(line.substr(fields[12]), nullptr, 16);
        if (code > 0xFFFF || upper > 0xFFFF)
            continue;
        auto utf8 = [](unsigned long c) {
            std::string out;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            return out;
        };
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        EXPECT_EQ(NameUpperCase(utf8(code)), utf8(upper)) << std::hex << code;
        ++checked;
    }
    EXPECT_GT(checked, 1000u);
}

} // namespace
} // namespace qb
