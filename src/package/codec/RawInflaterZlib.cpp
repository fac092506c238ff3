// Raw inflate through zlib (CRC-32 is in Crc32Zlib.cpp, so a program that only checks sums
// links no inflater).
#include "package/codec/RawInflater.h"

#include <zlib.h>

#include <new>

namespace qb {

CRawInflater::CRawInflater()
{
    z_stream* stream = new (std::nothrow) z_stream();
    // Negative window bits (-15) select raw deflate with the full 32 KiB window and no zlib or
    // gzip header or check. A failed init frees the stream, so m_state stays null and IsReady
    // returns false.
    if (stream && inflateInit2(stream, -15) != Z_OK) {
        delete stream;
        stream = nullptr;
    }
    m_state = stream;
}

CRawInflater::~CRawInflater()
{
    z_stream* stream = static_cast<z_stream*>(m_state);
    if (stream) {
        inflateEnd(stream);
        delete stream;
    }
}

bool CRawInflater::Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
{
    z_stream* stream = static_cast<z_stream*>(m_state);
    // Each call resets the one stream, so a piece that failed or stopped early leaves nothing
    // behind for the next piece.
    if (!stream || inflateReset(stream) != Z_OK)
        return false;
    stream->next_in = const_cast<Bytef*>(in);
    stream->avail_in = static_cast<uInt>(inSize);
    stream->next_out = out;
    stream->avail_out = static_cast<uInt>(outSize);
    const int result = inflate(stream, Z_FINISH);
    // Z_STREAM_END alone allows leftover input or a short output. Both counters must also be zero,
    // so the data gives exactly outSize bytes and uses every input byte.
    return result == Z_STREAM_END && stream->avail_in == 0 && stream->avail_out == 0;
}

} // namespace qb
