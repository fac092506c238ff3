// The stub's packed built-in texts: one gzip member, unpacked only when whole and intact.
#include "runtime/GzipMember.h"

#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

// Python's gzip of three copies of "[409]\r\nNextButtonDesc=&Next >\r\n", with a file name.
const unsigned char kPacked[] = {0x1F, 0x8B, 0x08, 0x08, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFF, 0x74, 0x65, 0x78,
                                 0x74, 0x73, 0x2E, 0x69, 0x6E, 0x69, 0x00, 0x8B, 0x36, 0x31, 0xB0, 0x8C, 0xE5,
                                 0xE5, 0xF2, 0x4B, 0xAD, 0x28, 0x71, 0x2A, 0x2D, 0x29, 0xC9, 0xCF, 0x73, 0x49,
                                 0x2D, 0x4E, 0xB6, 0x55, 0x03, 0xF1, 0x15, 0xEC, 0x78, 0xB9, 0xA2, 0x29, 0x92,
                                 0x06, 0x00, 0x5B, 0xA5, 0xF6, 0xA3, 0x5D, 0x00, 0x00, 0x00};

std::string Packed()
{
    return std::string(reinterpret_cast<const char*>(kPacked), sizeof kPacked);
}

TEST(GzipMemberTest, UnpacksAMemberWithAFileName)
{
    std::string bytes;
    ASSERT_TRUE(UnpackGzipMember(Packed(), bytes));
    std::string expected;
    for (int i = 0; i < 3; ++i)
        expected += "[409]\r\nNextButtonDesc=&Next >\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(GzipMemberTest, RefusesWhatIsNotOneIntactMember)
{
    struct Case
    {
        const char* what;
        std::size_t at; // the byte changed, or the length kept when `cut`
        unsigned char value;
        bool cut;
    };
    const std::size_t size = sizeof kPacked;
    const Case kCases[] = {
        {"not gzip", 0, 0x1E, false},
        {"another method", 2, 0x07, false},
        {"a reserved flag", 3, 0x28, false},
        {"the name without its end", 19, 'x', false},
        {"damaged deflate data", 30, 0x00, false},
        {"a wrong checksum", size - 8, 0x00, false},
        {"a wrong length", size - 4, 0x5C, false},
        {"a length beyond the limit", size - 1, 0x7F, false},
        {"cut in the trailer", size - 3, 0, true},
        {"cut in the header", 9, 0, true},
        {"nothing", 0, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string packed = Packed();
        if (c.cut)
            packed.resize(c.at);
        else
            packed[c.at] = static_cast<char>(c.value);
        std::string bytes = "old";
        EXPECT_FALSE(UnpackGzipMember(packed, bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(GzipMemberTest, SkipsAnExtraFieldAndAHeaderChecksum)
{
    // The same member with an extra field of two bytes and a header CRC-16 (not checked).
    std::string packed = Packed();
    const std::string name = packed.substr(10, 10); // "texts.ini\0"
    packed.erase(10, 10);
    packed[3] = 0x04 | 0x02 | 0x08;
    packed.insert(10, std::string("\x02\x00xy", 4) + name + std::string("\x12\x34", 2));
    std::string bytes;
    ASSERT_TRUE(UnpackGzipMember(packed, bytes));
    EXPECT_EQ(bytes.size(), 3 * std::string("[409]\r\nNextButtonDesc=&Next >\r\n").size());
}

} // namespace
} // namespace qb
