// Unpacking the carried runtime: our LZMA2 decoder, the x86 filter undone, the CRC-32 checked.
#include "runtime/loader/CarriedRuntime.h"

#include "package/codec/BcjX86.h"
#include "package/codec/Lzma2Decoder.h"

namespace qb {

std::uint32_t LoaderCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    // The table is made on first use: zero bytes in the program file, a kilobyte in memory.
    static std::uint32_t table[256];
    if (table[1] == 0)
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            table[n] = c;
        }
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool UnpackCarriedParts(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                        const CarriedPart* parts, std::size_t count)
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (parts[i].size == 0)
            return false;
        total += parts[i].size;
    }
    if (total == 0 || total > UINT32_MAX)
        return false;
    const auto size = static_cast<std::uint32_t>(total);
    // No match reaches farther back than the start of the programs: their size is the dictionary.
    CLzma2Decoder decoder(size);
    decoder.BeginBlock();
    if (!decoder.DecodePiece(packed, packedSize, out, size, true))
        return false;
    DecodeBcjX86(out, size);
    for (std::size_t i = 0; i < count; ++i) {
        if (LoaderCrc32(out, parts[i].size) != parts[i].crc)
            return false;
        out += parts[i].size;
    }
    return true;
}

bool UnpackCarriedRuntime(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                          std::uint32_t size, std::uint32_t crc)
{
    const CarriedPart part{size, crc};
    return UnpackCarriedParts(packed, packedSize, out, &part, 1);
}

} // namespace qb
