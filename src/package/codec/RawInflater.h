// The raw-deflate decoder and CRC-32 under the stream decoder: libdeflate in the native build
// (RawInflaterLibdeflate.cpp), zlib in the Windows installer runtime (RawInflaterZlib.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb {

class CRawInflater
{
public:
    CRawInflater();
    ~CRawInflater();
    CRawInflater(const CRawInflater&) = delete;
    CRawInflater& operator=(const CRawInflater&) = delete;

    // False when the decompressor could not be allocated.
    bool IsReady() const { return m_state != nullptr; }
    // Inflates the raw deflate data `in` (RFC 1951, no wrapper) into `out`. True only when it
    // gives exactly `outSize` bytes and uses every input byte.
    bool Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

private:
    void* m_state = nullptr;
};

// The CRC-32 of zlib and PNG of `count` bytes, continued from `crc` (0 to start).
std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);

} // namespace qb
