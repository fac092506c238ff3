// Shell links as wine writes them, and damaged ones.
#include "cli/try/ShellLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qb::cli {
namespace {

// An unopenable file gives an empty vector, which the size and search checks below reject.
std::vector<std::uint8_t> ReadFixture()
{
    std::ifstream file(std::string(QB_TEST_FIXTURES) + "try/wine-link.lnk", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ShellLinkTest, ReadsTheLinkWineWrites)
{
    ShellLinkInfo link;
    std::string error;
    ASSERT_TRUE(ReadShellLink(std::string(QB_TEST_FIXTURES) + "try/wine-link.lnk", link, &error)) << error;
    EXPECT_EQ(link.target, "C:\\Program Files\\Demo\\readme.htm");
    EXPECT_EQ(link.arguments, "/x \"y\"");
    EXPECT_EQ(link.workingFolder, "C:\\Program Files\\Demo");
}

TEST(ShellLinkTest, ReadsAnsiPathsInTheSystemsCodePage)
{
    // Wine writes LinkInfo's path in the ANSI code page: "演示" in GBK takes the place of "Demo".
    std::vector<std::uint8_t> bytes = ReadFixture();
    // Offset 17 is the end of "C:\Program Files\", so the four replaced bytes are exactly "Demo"
    // and the path keeps its length.
    const std::string ansi = "C:\\Program Files\\Demo\\readme.htm";
    auto at = std::search(bytes.begin(), bytes.end(), ansi.begin(), ansi.end());
    ASSERT_NE(at, bytes.end());
    const std::uint8_t gbk[] = {0xD1, 0xDD, 0xCA, 0xBE};
    std::copy(std::begin(gbk), std::end(gbk), at + 17);
    ShellLinkInfo link;
    ASSERT_TRUE(ParseShellLink(bytes, link, nullptr, LinkCodePage::Gb18030));
    EXPECT_EQ(link.target, "C:\\Program Files\\\xe6\xbc\x94\xe7\xa4\xba\\readme.htm");
    // Resetting link keeps the first parse's fields from carrying over. Under Latin-1, each of the
    // four bytes becomes one character of two UTF-8 bytes.
    ASSERT_TRUE(ParseShellLink(bytes, link = {}, nullptr, LinkCodePage::Latin1));
    EXPECT_EQ(link.target, "C:\\Program Files\\\xc3\x91\xc3\x9d\xc3\x8a\xc2\xbe\\readme.htm");
}

TEST(ShellLinkTest, RefusesDamagedLinks)
{
    const std::vector<std::uint8_t> good = ReadFixture();
    ASSERT_GT(good.size(), 0x4Cu);
    struct Case
    {
        const char* what;
        std::size_t keep; // bytes kept from the start
        std::size_t at;   // a byte changed, or npos
        std::uint8_t value;
    };
    // Header size and class sit at offsets 0 and 4 of the 0x4C-byte header. Keeping 0x40 bytes
    // cuts inside the header; keeping 0x60 cuts inside the item list.
    const Case kCases[] = {
        {"empty", 0, std::string::npos, 0},
        {"header only in part", 0x40, std::string::npos, 0},
        {"another header size", good.size(), 0, 0x4D},
        {"another class", good.size(), 4, 0x02},
        {"item list longer than the file", good.size(), 0x4C, 0xFF},
        {"cut in the texts", good.size() - 6, std::string::npos, 0},
        {"cut in the item list", 0x60, std::string::npos, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
        if (c.at != std::string::npos) {
            bytes[c.at] = c.value;
            // The item list size is two little-endian bytes at 0x4C, so both are set to make
            // 0xFFFF.
            if (c.at == 0x4C)
                bytes[0x4D] = 0xFF;
        }
        ShellLinkInfo link;
        std::string error;
        // Each case must both fail and leave a message in error.
        EXPECT_FALSE(ParseShellLink(bytes, link, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ShellLinkTest, LinkInfoOffsetsOutsideAreRefused)
{
    std::vector<std::uint8_t> bytes = ReadFixture();
    // The LinkInfo starts after the item list; its local base path offset is pointed past it.
    const std::size_t idList = bytes[0x4C] | (bytes[0x4D] << 8);
    // Two size bytes plus the item list. The four-byte offset at 0x10 must lie inside the file,
    // which the assert checks.
    const std::size_t info = 0x4C + 2 + idList;
    ASSERT_LT(info + 0x14, bytes.size());
    // Sets the two low bytes to 0xF0 and 0xFF, so the offset becomes 0xFFF0 plus whatever the
    // upper bytes held.
    bytes[info + 0x10] = 0xF0;
    bytes[info + 0x11] = 0xFF;
    ShellLinkInfo link;
    EXPECT_FALSE(ParseShellLink(bytes, link));
}

} // namespace
} // namespace qb::cli
