// The branch-address filter of solid chunks: x86 relative call and jump targets made absolute, so
// that repeated calls of one function look alike to the compressor.
#pragma once

// Self-contained on purpose: the builder, the CLI reader and the installer runtime include it.

#include <cstddef>
#include <cstdint>

namespace qb {

namespace x86filter {

// An E8 (call) or E9 (jmp) byte followed by a 32-bit little-endian displacement whose top byte
// is 0x00 or 0xFF (a near, 25-bit signed value) is converted; the result is kept in the same
// 25-bit signed form. Any E8 or E9 is taken with its four bytes, converted or not, so the decoder
// meets the same instructions as the encoder did. An
// instruction is converted only when all five bytes lie inside the piece, so pieces are filtered
// and unfiltered independently. `start` is the piece's offset in its block.
inline void Apply(std::uint8_t* bytes, std::size_t size, std::uint64_t start, bool encode)
{
    std::size_t i = 0;
    while (i + 5 <= size) {
        const std::uint8_t op = bytes[i];
        const std::uint8_t top = bytes[i + 4];
        if (op != 0xE8 && op != 0xE9) {
            ++i;
            continue;
        }
        // Every E8 or E9 takes its four bytes with it, converted or not: a conversion then never
        // touches bytes that an earlier decision read, so both directions decide alike.
        if (top != 0x00 && top != 0xFF) {
            i += 5;
            continue;
        }
        std::uint32_t value =
            static_cast<std::uint32_t>(bytes[i + 1]) | (static_cast<std::uint32_t>(bytes[i + 2]) << 8) |
            (static_cast<std::uint32_t>(bytes[i + 3]) << 16) | (static_cast<std::uint32_t>(top) << 24);
        const std::uint32_t address = static_cast<std::uint32_t>(start + i + 5);
        value = encode ? value + address : value - address;
        // Back to 25 bits, sign-extended from bit 24.
        value &= 0x01FFFFFFu;
        if (value & 0x01000000u)
            value |= 0xFF000000u;
        for (int k = 0; k < 4; ++k)
            bytes[i + 1 + k] = static_cast<std::uint8_t>(value >> (8 * k));
        i += 5;
    }
}

} // namespace x86filter

inline void EncodeX86(std::uint8_t* bytes, std::size_t size, std::uint64_t start)
{
    x86filter::Apply(bytes, size, start, true);
}

inline void DecodeX86(std::uint8_t* bytes, std::size_t size, std::uint64_t start)
{
    x86filter::Apply(bytes, size, start, false);
}

} // namespace qb
