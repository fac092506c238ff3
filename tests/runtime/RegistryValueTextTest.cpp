// The text forms of registry values and the names of root keys.
#include "runtime/RegistryValueText.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(RegistryValueTextTest, ReadsIntegers)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::uint32_t value;
    };
    // Decimal text may carry blanks around it. Negatives down to -2147483648 wrap, so -1 gives
    // 0xFFFFFFFF, and a hex prefix may be either case. Values out of 32-bit range, fractions,
    // exponents, a leading plus, empty text and a bare 0x are refused.
    const Case kCases[] = {
        {"0", true, 0},
        {" 42 ", true, 42},
        {"4294967295", true, 0xFFFFFFFFu},
        {"-1", true, 0xFFFFFFFFu},
        {"-2147483648", true, 0x80000000u},
        {"0x1F", true, 31},
        {"0XffffFFFF", true, 0xFFFFFFFFu},
        {"4294967296", false, 0},
        {"-2147483649", false, 0},
        {"0x100000000", false, 0},
        {"12.5", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"1e3", false, 0},
        {"+5", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        RegistryData data;
        std::string error;
        // Type 1 reads the text as an integer; each refusal must also fill the error text.
        ASSERT_EQ(ParseRegistryValue(1, c.text, data, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(data.type, RegistryData::Type::Dword);
            EXPECT_EQ(data.number, c.value);
        } else
            EXPECT_FALSE(error.empty());
    }
}

TEST(RegistryValueTextTest, ReadsBinaryData)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::vector<std::uint8_t> bytes;
    };
    // Bytes are hex digit pairs, written together or split by blanks, a comma or a dash. An odd
    // digit count, a trailing comma, a non-hex digit or a dash with blanks around it is refused,
    // and empty text gives no bytes.
    const Case kCases[] = {
        {"", true, {}},
        {"01 02 ab", true, {1, 2, 0xAB}},
        {"0102AB", true, {1, 2, 0xAB}},
        {"01,02-FF", true, {1, 2, 0xFF}},
        {"01,  02", true, {1, 2}},
        {"012", false, {}},
        {"01 ", true, {1}}, // blanks around the whole text are dropped
        {"01,", false, {}},
        {"0g", false, {}},
        {"01  02", true, {1, 2}},
        {"01 - 02", false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        RegistryData data;
        // The error pointer is left out here, so it is optional.
        ASSERT_EQ(ParseRegistryValue(2, c.text, data), c.ok);
        if (c.ok) {
            EXPECT_EQ(data.bytes, c.bytes);
        }
    }
}

TEST(RegistryValueTextTest, TakesStringsAsTheyStandAndRefusesOtherTypes)
{
    RegistryData data;
    // Type 0 keeps the text unchanged, outer blanks included; types 3 and -1 are refused.
    ASSERT_TRUE(ParseRegistryValue(0, " C:\\a b ", data));
    EXPECT_EQ(data.type, RegistryData::Type::String);
    EXPECT_EQ(data.text, " C:\\a b ");
    EXPECT_FALSE(ParseRegistryValue(3, "x", data));
    EXPECT_FALSE(ParseRegistryValue(-1, "x", data));
}

TEST(RegistryValueTextTest, NamesRootKeys)
{
    // Short forms and any letter case map to the full root key name; a trailing backslash or empty
    // text gives an empty name.
    EXPECT_EQ(CanonicalRootKey("HKEY_LOCAL_MACHINE"), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(CanonicalRootKey("hklm"), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(CanonicalRootKey("Hkey_Current_User"), "HKEY_CURRENT_USER");
    EXPECT_EQ(CanonicalRootKey("HKCC"), "HKEY_CURRENT_CONFIG");
    EXPECT_EQ(CanonicalRootKey("HKEY_LOCAL_MACHINE\\"), "");
    EXPECT_EQ(CanonicalRootKey(""), "");
}

} // namespace
} // namespace qb
