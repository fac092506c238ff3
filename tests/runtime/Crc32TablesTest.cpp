// The uninstaller's table CRC-32 against the decoder's (libdeflate natively).
#include "runtime/Crc32Tables.h"

#include "package/codec/RawInflater.h"

#include <gtest/gtest.h>

#include <vector>

namespace qb {
namespace {

TEST(Crc32TablesTest, MatchesTheDecodersChecksum)
{
    // The check value of the standard, then every length around the four-byte steps, whole and
    // continued from a split at each point.
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32FromTables(check, sizeof check, 0), 0xCBF43926u);
    std::vector<std::uint8_t> bytes(67);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 151 + 7);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const std::uint32_t expected = ComputeCrc32(bytes.data(), length);
        EXPECT_EQ(Crc32FromTables(bytes.data(), length, 0), expected);
        for (std::size_t split = 0; split <= length; split += 5)
            EXPECT_EQ(Crc32FromTables(bytes.data() + split, length - split,
                                      Crc32FromTables(bytes.data(), split, 0)),
                      expected);
    }
}

} // namespace
} // namespace qb
