// The platform layer: encodings, the settings file and the locale.
#include "platform/ByteEscape.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/SystemLocale.h"
#include "platform/posix/FileSettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace qb {
namespace {

using test::TempDir;

TEST(CodePage, RoundTrips)
{
    const std::string texts[] = {"", "plain ASCII", "简体中文", "繁體中文", "€ and 😀 (outside GB2312)"};
    for (const std::string& text : texts) {
        std::string gb, back;
        ASSERT_TRUE(Utf8ToGb18030(text, gb)) << text;
        ASSERT_TRUE(Gb18030ToUtf8(gb, back));
        EXPECT_EQ(back, text);
        std::string utf16;
        ASSERT_TRUE(Utf8ToUtf16Le(text, utf16));
        ASSERT_TRUE(Utf16LeToUtf8(utf16, back));
        EXPECT_EQ(back, text);
    }
    // GB2312 bytes of 中文 read as they are.
    std::string utf8;
    EXPECT_TRUE(Gb18030ToUtf8("\xD6\xD0\xCE\xC4", utf8));
    EXPECT_EQ(utf8, "中文");
    // Broken input is reported and replaced, never dropped silently.
    EXPECT_FALSE(Gb18030ToUtf8("a\x81", utf8));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD");
    EXPECT_FALSE(Utf8ToGb18030("bad \xFF", utf8));
    EXPECT_FALSE(Utf16LeToUtf8(std::string("A\0B", 3), utf8)); // odd length
}

// Every byte sequence survives a reading and a writing; what does not decode is visible as
// byte escapes, and no real character is ever taken for one.
TEST(CodePage, EscapedRoundTripKeepsEveryByte)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string utf8; // the reading; empty: not checked
    };
    std::string euro;
    AppendByteEscape(euro, 0x80);
    std::string realEscapePoint; // U+EF80 in GB18030, escaped byte by byte
    AppendByteEscape(realEscapePoint, 0x83);
    realEscapePoint += '8';
    AppendByteEscape(realEscapePoint, 0x89);
    realEscapePoint += '9';
    const Case kCases[] = {
        {"plain", "a=b", "a=b"},
        {"Chinese", "\xD6\xD0\xCE\xC4", "中文"},
        {"Windows euro byte", "price 5\x80", "price 5" + euro},
        {"lone 0xFF", "\xFF", ""},
        {"lead byte at the end", "ab\x81", ""},
        {"lead byte before ASCII", "\x81<x", ""},
        {"UTF-8 edited file", "caf\xC3\xA9 \xE4\xB8\xAD", ""},
        {"real U+EF80", "\x83\x38\x89\x39", realEscapePoint},
        {"real private-use character", "\xAA\xA1", "\xEE\x80\x80"}, // U+E000
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string utf8 = Gb18030ToUtf8Escaped(c.bytes);
        if (!c.utf8.empty()) {
            EXPECT_EQ(utf8, c.utf8);
        }
        std::string back;
        ASSERT_TRUE(Utf8ToGb18030Escaped(utf8, back));
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(Gb18030ToUtf8Escaped(back), utf8);
    }

    // Random bytes of every kind.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::string back;
        ASSERT_TRUE(Utf8ToGb18030Escaped(Gb18030ToUtf8Escaped(bytes), back));
        ASSERT_EQ(back, bytes) << round;
    }

    // The writer still refuses text that is not UTF-8.
    std::string out;
    EXPECT_FALSE(Utf8ToGb18030Escaped("bad \xFF", out));
}

TEST(SettingsFile, CaseInsensitiveAtomicAndEscaped)
{
    TempDir dir;
    std::string path = dir.File("sub/settings.ini");
    {
        FileSettingsStore store(path);
        std::string value;
        EXPECT_FALSE(store.GetString("\\SOFTWARE\\Marrowby\\Quillbundle", "FileCount", value));
        ASSERT_TRUE(store.SetString("\\SOFTWARE\\Marrowby\\Quillbundle", "FileCount", "2"));
        ASSERT_TRUE(store.SetString("\\Software\\Marrowby\\Quillbundle", "FILEURL0", "C:\\a=b\nnext"));
        ASSERT_TRUE(store.SetString("\\Software\\Other", "FileCount", "x"));
        ASSERT_TRUE(store.SetString("\\software\\marrowby\\quillbundle", "filecount", "3"));
    }
    FileSettingsStore store(path);
    std::string value;
    ASSERT_TRUE(store.GetString("Software\\Marrowby\\Quillbundle", "FileCount", value));
    EXPECT_EQ(value, "3");
    ASSERT_TRUE(store.GetString("\\SOFTWARE\\MARROWBY\\QUILLBUNDLE", "FileURL0", value));
    EXPECT_EQ(value, "C:\\a=b\nnext");
    ASSERT_TRUE(store.GetString("\\Software\\Other", "filecount", value));
    EXPECT_EQ(value, "x");
    ASSERT_TRUE(store.RemoveValue("\\Software\\Other", "FileCount"));
    EXPECT_FALSE(store.GetString("\\Software\\Other", "FileCount", value));
    // No temporary file is left behind.
    EXPECT_EQ(GetFileSize(path + ".tmp-" + std::to_string(getpid())), -1);

    // A store that cannot be written says so.
    FileSettingsStore blocked(dir.File("sub/settings.ini/child.ini"));
    EXPECT_FALSE(blocked.SetString("\\K", "N", "V"));
}

TEST(SystemLocale, Names)
{
    struct Case
    {
        const char* name;
        std::uint32_t id;
    };
    const Case kCases[] = {
        {"zh_CN.UTF-8", 0x804}, {"zh_SG", 0x804},       {"zh_TW.Big5", 0x404},
        {"zh_HK.UTF-8", 0x404}, {"en_US.UTF-8", 0x409}, {"en_GB", 0x809},
        {"C", 0x409},           {"POSIX", 0x409},       {"", 0x409},
        {"de_DE@euro", 0x407},  {"ja_JP.UTF-8", 0x411}, {"xx_YY", 0x409},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(LocaleIdFromName(c.name), c.id) << c.name;
}

TEST(SystemLocale, EnvironmentOrder)
{
    const char* saved[] = {std::getenv("QUILLBUNDLE_LOCALE"), std::getenv("LC_ALL"),
                           std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    std::string copies[4];
    for (int i = 0; i < 4; ++i)
        copies[i] = saved[i] ? saved[i] : "";
    ::unsetenv("QUILLBUNDLE_LOCALE");
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x404u);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x409u);
    ::setenv("QUILLBUNDLE_LOCALE", "804", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x804u);
    ::setenv("QUILLBUNDLE_LOCALE", "de", 1); // a language name, not 0xDE
    EXPECT_EQ(GetSystemLocaleId(), 0x407u);
    ::setenv("QUILLBUNDLE_LOCALE", "zh_TW", 1);
    EXPECT_EQ(GetSystemLocaleId(), 0x404u);
    const char* names[] = {"QUILLBUNDLE_LOCALE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            ::setenv(names[i], copies[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

} // namespace
} // namespace qb
