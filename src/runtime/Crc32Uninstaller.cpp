// The uninstaller's CRC-32: it inflates nothing, so zlib is not linked for the checksum alone.
#include "package/codec/RawInflater.h"
#include "runtime/Crc32Tables.h"

namespace qb {

std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    return Crc32FromTables(bytes, count, crc);
}

} // namespace qb
