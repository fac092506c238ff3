// The programs the loader carries, the installer runtime and then the uninstaller, joined: LZMA2
// without a container, over the x86 branch filter (`xz --format=raw --x86 --lzma2`), with the size
// and CRC-32 of each recorded when they were packed. Portable, so the unpacking is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb {

// The CRC-32 of zlib and PNG, continued from `crc` (0 to start). The loader's own: it links
// neither zlib nor the package reader.
std::uint32_t LoaderCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);

// Unpacks `packed` into `out`, which holds exactly `size` bytes. False when the data is damaged:
// it does not decode, gives another size, or its CRC-32 is not `crc`.
bool UnpackCarriedRuntime(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                          std::uint32_t size, std::uint32_t crc);

// The size and CRC-32 of one of the joined programs.
struct CarriedPart
{
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// Unpacks `packed` into `out`, which holds the `count` parts one after the other. False when the
// data is damaged: it does not decode to their total size, or a part's CRC-32 differs, or a part
// is empty.
bool UnpackCarriedParts(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out,
                        const CarriedPart* parts, std::size_t count);

} // namespace qb
