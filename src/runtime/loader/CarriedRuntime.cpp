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

bool UnpackCarriedRuntime(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                          std::uint32_t size, std::uint32_t crc)
{
    if (size == 0)
        return false;
    // No match reaches farther back than the start of the program: its size is the dictionary.
    CLzma2Decoder decoder(size);
    decoder.BeginBlock();
    if (!decoder.DecodePiece(packed, packedSize, out, size, true))
        return false;
    DecodeBcjX86(out, size);
    return LoaderCrc32(out, size) == crc;
}

} // namespace qb
