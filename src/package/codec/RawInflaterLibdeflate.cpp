// Raw inflate and CRC-32 through libdeflate.
#include "package/codec/RawInflater.h"

#include <libdeflate.h>

namespace qb {

// libdeflate_alloc_decompressor gives null when it cannot allocate. IsReady reports that null, so
// Inflate must not be called before IsReady has returned true.
CRawInflater::CRawInflater() : m_state(libdeflate_alloc_decompressor()) {}

CRawInflater::~CRawInflater()
{
    libdeflate_free_decompressor(static_cast<libdeflate_decompressor*>(m_state));
}

bool CRawInflater::Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
{
    std::size_t consumed = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        static_cast<libdeflate_decompressor*>(m_state), in, inSize, out, outSize, &consumed, nullptr);
    // With no output-size pointer, libdeflate succeeds only when it fills exactly outSize bytes.
    // `consumed == inSize` then rejects trailing bytes after the final deflate block.
    return result == LIBDEFLATE_SUCCESS && consumed == inSize;
}

std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc)
{
    // libdeflate takes the running CRC first, so a `crc` of 0 starts a new sum and an earlier
    // result continues it.
    return libdeflate_crc32(crc, bytes, count);
}

} // namespace qb
