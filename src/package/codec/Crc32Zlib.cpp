// CRC-32 through zlib, apart from the inflater: the uninstaller checks sums but inflates nothing.
#include "package/codec/RawInflater.h"

#include <zlib.h>

namespace qb {

std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    return static_cast<std::uint32_t>(crc32_z(crc, bytes, count));
}

} // namespace qb
