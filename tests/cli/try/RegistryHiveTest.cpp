// Wine's registry files: keys, escapes, continued hex data and damaged lines.
#include "cli/try/RegistryHive.h"

#include <gtest/gtest.h>

namespace qb::cli {
namespace {

const std::string kFixture = std::string(QB_TEST_FIXTURES) + "try/system.reg";

TEST(RegistryHiveTest, ReadsKeysValuesAndEscapes)
{
    RegistryHive hive;
    std::string error;
    ASSERT_TRUE(ReadRegistryHive(kFixture, "HKEY_LOCAL_MACHINE", hive, &error)) << error;
    const std::string test = "HKEY_LOCAL_MACHINE\\SOFTWARE\\QBTEST";
    ASSERT_TRUE(hive.count(test));
    const RegistryValues& values = hive.at(test).values;
    EXPECT_EQ(hive.at(test).path, "HKEY_LOCAL_MACHINE\\Software\\QbTest");
    EXPECT_EQ(values.at(""), "\"default\"");
    // A continued line joins without its indent.
    EXPECT_EQ(values.at("Bin"), "hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,"
                                "17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a");
    // Brackets escaped in the key, quotes and non-ASCII characters in names and data.
    const std::string sub = "HKEY_LOCAL_MACHINE\\SOFTWARE\\QBTEST\\SUB [1]";
    ASSERT_TRUE(hive.count(sub));
    ASSERT_EQ(hive.at(sub).values.size(), 1u);
    EXPECT_EQ(hive.at(sub).values.begin()->first, "\xe5\x90\x8d\"q");
    EXPECT_EQ(DescribeRegistryData(hive.at(sub).values.begin()->second), "\xe4\xb8\xad\xe6\x96\x87 a\\b");
    // Parents of listed keys are keys too.
    EXPECT_TRUE(hive.count("HKEY_LOCAL_MACHINE\\SOFTWARE"));
    EXPECT_TRUE(hive.count("HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL"));
}

TEST(RegistryHiveTest, DescribesData)
{
    struct Case
    {
        const char* data;
        const char* shown;
    };
    const Case kCases[] = {
        {"\"plain\"", "plain"},
        {"dword:0000002a", "42"},
        {"dword:ffffffff", "4294967295"},
        {"str(2):\"%SystemRoot%\\\\x\"", "%SystemRoot%\\x"},
        {"str(7):\"one\\0two\\0\"", "one | two"},
        {"hex:01,02", "hex:01,02"},
        {"\"\\x4e2d\\x6587\"", "\xe4\xb8\xad\xe6\x96\x87"},
        {"\"\\xd83d\\xde00\"", "\xf0\x9f\x98\x80"}, // a surrogate pair
        {"\"unterminated", "\"unterminated"},
        {"dword:12", "dword:12"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(DescribeRegistryData(c.data), c.shown);
    }
}

TEST(RegistryHiveTest, ReadsStringLists)
{
    EXPECT_EQ(RegistryStringList("str(7):\"one\\0two\\0\""), (std::vector<std::string>{"one", "two"}));
    // A pending deletion: the file and an empty destination.
    EXPECT_EQ(RegistryStringList("str(7):\"\\\\??\\\\C:\\\\a.~qbdel\\0\\0\""),
              (std::vector<std::string>{"\\??\\C:\\a.~qbdel"}));
    EXPECT_EQ(RegistryStringList("str(7):\"a\\0\\0b\\0\\0\""), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(RegistryStringList("hex(7):61,00,00,00,62,00,00,00,00,00"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(RegistryStringList("\"not a list\"").empty());
    EXPECT_TRUE(RegistryStringList("hex(7):6x,00").empty());
}

TEST(RegistryHiveTest, RefusesOtherFilesAndSkipsDamagedLines)
{
    RegistryHive hive;
    std::string error;
    EXPECT_FALSE(
        ParseRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\x]\n", "HKEY_LOCAL_MACHINE", hive, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(
        ReadRegistryHive(std::string(QB_TEST_FIXTURES) + "try/missing.reg", "HKEY_LOCAL_MACHINE", hive));

    const std::string damaged = "WINE REGISTRY Version 2\n"
                                "\"orphan\"=\"before any key\"\n"
                                "[Software\\\\Cut\n"
                                "\"lost\"=\"in a cut key\"\n"
                                "[Software\\\\Good] 1\r\n"
                                "\"a\"=\"1\"\r\n"
                                "\"noequals\"\n"
                                "garbage line\n"
                                "\"b\"=hex:01,\\\n"
                                "  02\n"
                                "\"c\"=\"unterminated\n";
    ASSERT_TRUE(ParseRegistryText(damaged, "HKEY_CURRENT_USER", hive, &error));
    // The root, its parent key and the good key; nothing of the key cut off.
    ASSERT_EQ(hive.size(), 3u);
    EXPECT_FALSE(hive.count("HKEY_CURRENT_USER\\SOFTWARE\\CUT"));
    const RegistryValues& good = hive.at("HKEY_CURRENT_USER\\SOFTWARE\\GOOD").values;
    EXPECT_EQ(good.at("a"), "\"1\"");
    EXPECT_EQ(good.at("b"), "hex:01,02");
    EXPECT_FALSE(good.count("noequals"));
    // Data is kept as written, also when it is cut off; only its description reads it.
    EXPECT_EQ(good.at("c"), "\"unterminated");
    EXPECT_EQ(good.size(), 3u);
}

} // namespace
} // namespace qb::cli
