// Shell links as wine writes them, and damaged ones.
#include "cli/try/ShellLink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qb::cli {
namespace {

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
            if (c.at == 0x4C)
                bytes[0x4D] = 0xFF;
        }
        ShellLinkInfo link;
        std::string error;
        EXPECT_FALSE(ParseShellLink(bytes, link, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ShellLinkTest, LinkInfoOffsetsOutsideAreRefused)
{
    std::vector<std::uint8_t> bytes = ReadFixture();
    // The LinkInfo starts after the item list; its local base path offset is pointed past it.
    const std::size_t idList = bytes[0x4C] | (bytes[0x4D] << 8);
    const std::size_t info = 0x4C + 2 + idList;
    ASSERT_LT(info + 0x14, bytes.size());
    bytes[info + 0x10] = 0xF0;
    bytes[info + 0x11] = 0xFF;
    ShellLinkInfo link;
    EXPECT_FALSE(ParseShellLink(bytes, link));
}

} // namespace
} // namespace qb::cli
