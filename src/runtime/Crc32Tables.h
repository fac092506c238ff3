// The CRC-32 of zlib and PNG from four constant 256-entry tables (4 KB, four bytes a step): the
// uninstaller's checksum, a third of the size of zlib's, which also carries the tables of its
// other ways of computing it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qb {

inline constexpr std::array<std::array<std::uint32_t, 256>, 4> kCrc32Tables = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        tables[0][i] = crc;
    }
    for (std::size_t t = 1; t < 4; ++t)
        for (std::size_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}();

// `count` bytes continued from `crc` (0 to start), as ComputeCrc32.
inline std::uint32_t Crc32FromTables(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    const auto& t = kCrc32Tables;
    crc = ~crc;
    for (; count >= 4; count -= 4, bytes += 4) {
        crc ^= static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        crc = t[3][crc & 0xFF] ^ t[2][(crc >> 8) & 0xFF] ^ t[1][(crc >> 16) & 0xFF] ^ t[0][crc >> 24];
    }
    for (; count > 0; --count, ++bytes)
        crc = (crc >> 8) ^ t[0][(crc ^ *bytes) & 0xFF];
    return ~crc;
}

} // namespace qb
