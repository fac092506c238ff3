// The BCJ x86 decoder, step for step the filter of xz (simple/x86.c): the state remembers which
// of the last bytes were E8/E9 or held 00/FF, so that a displacement is only converted where the
// encoder converted it.
#include "package/codec/BcjX86.h"

namespace qb {
namespace {

bool IsNearTop(std::uint8_t b)
{
    return b == 0x00 || b == 0xFF;
}

} // namespace

void DecodeBcjX86(std::uint8_t* bytes, std::size_t size)
{
    // Both tables are indexed by bits 1 to 3 of the mask, which are the recent unconverted E8/E9
    // positions. kAllowed says whether a conversion may follow them, and kBitNumber says which
    // target byte the loop below tests.
    static constexpr bool kAllowed[8] = {true, true, true, false, true, false, false, false};
    static constexpr std::uint32_t kBitNumber[8] = {0, 1, 2, 2, 3, 3, 3, 3};
    if (size < 5)
        return;
    std::uint32_t mask = 0;
    // Starting at -5 makes the first distance at least 5: an opcode at 0 gives 0 - (-5) = 5, so
    // the empty mask stays empty.
    std::uint32_t previous = static_cast<std::uint32_t>(-5);
    const std::size_t limit = size - 5;
    std::size_t at = 0;
    while (at <= limit) {
        std::uint8_t b = bytes[at];
        if (b != 0xE8 && b != 0xE9) {
            ++at;
            continue;
        }
        const std::uint32_t here = static_cast<std::uint32_t>(at);
        const std::uint32_t offset = here - previous;
        previous = here;
        // More than five bytes since the last opcode leaves nothing in reach, so the mask clears.
        // Otherwise the mask ages one bit per byte, and the 0x77 drops bits 3 and 7 before each
        // shift.
        if (offset > 5)
            mask = 0;
        else
            for (std::uint32_t i = 0; i < offset; ++i)
                mask = (mask & 0x77) << 1;
        b = bytes[at + 4];
        if (IsNearTop(b) && kAllowed[(mask >> 1) & 7] && (mask >> 1) < 0x10) {
            std::uint32_t source = (static_cast<std::uint32_t>(b) << 24) |
                                   (static_cast<std::uint32_t>(bytes[at + 3]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | bytes[at + 1];
            std::uint32_t target;
            for (;;) {
                target = source - (here + 5);
                if (mask == 0)
                    break;
                const std::uint32_t i = kBitNumber[mask >> 1];
                if (!IsNearTop(static_cast<std::uint8_t>(target >> (24 - i * 8))))
                    break;
                source = target ^ ((1u << (32 - i * 8)) - 1);
            }
            // The top byte follows bit 24 of the target. When the bit is set, (1 - 1) = 0 inverts
            // to FF; when it is clear, 0 - 1 inverts to 00.
            bytes[at + 4] = static_cast<std::uint8_t>(~(((target >> 24) & 1) - 1));
            bytes[at + 3] = static_cast<std::uint8_t>(target >> 16);
            bytes[at + 2] = static_cast<std::uint8_t>(target >> 8);
            bytes[at + 1] = static_cast<std::uint8_t>(target);
            at += 5;
            mask = 0;
        } else {
            ++at;
            // Bit 0 marks an unconverted opcode at this position, and bit 4 marks one whose last
            // byte was 00 or FF.
            mask |= 1;
            if (IsNearTop(b))
                mask |= 0x10;
        }
    }
}

} // namespace qb
