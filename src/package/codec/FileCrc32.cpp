// Read in blocks, so a large file costs one buffer.
#include "package/codec/FileCrc32.h"

#include "package/File.h"
#include "package/codec/RawInflater.h"

#include <vector>

namespace qb {

// Reads 64 KiB blocks, feeding each block into the running CRC-32 with the previous value as its
// seed. A zero-byte read ends the file successfully; a negative one fails. crc and size are zeroed
// only once the open succeeds.
bool ComputeFileCrc32(const std::string& path, std::uint32_t& crc, std::uint64_t& size)
{
    constexpr std::size_t kBlockSize = 1 << 16;
    CFile file;
    if (!file.Open(path, CFile::kRead))
        return false;
    crc = 0;
    size = 0;
    std::vector<std::uint8_t> buffer(kBlockSize);
    for (;;) {
        const std::int64_t count = file.Read(buffer.data(), buffer.size());
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        crc = ComputeCrc32(buffer.data(), static_cast<std::size_t>(count), crc);
        size += static_cast<std::uint64_t>(count);
    }
}

} // namespace qb
