// Encoding of one chunk: CRC-32, deflate (or stored), scramble.
#include "package/codec/ChunkEncoder.h"

#include <libdeflate.h>

namespace qb {

std::uint8_t* EncodeChunk(libdeflate_compressor* compressor, std::uint8_t* input, std::uint32_t size,
                          std::uint8_t* output, std::uint32_t password, std::uint32_t index,
                          ChunkHeader& header)
{
    header = ChunkHeader();
    header.inputSize = size;
    header.crc32 = libdeflate_crc32(0, input, size);
    // A deflate result must be smaller than the input; one that does not fit below it is stored.
    std::size_t packed = 0;
    if (size > 1)
        packed = libdeflate_deflate_compress(compressor, input, size, output, size - 1);
    std::uint8_t* payload = input;
    if (packed > 0) {
        header.method = kChunkMethodDeflate;
        header.payloadSize = static_cast<std::uint32_t>(packed);
        payload = output;
    } else {
        header.method = kChunkMethodStored;
        header.payloadSize = size;
    }
    ScrambleChunkPayload(payload, header.payloadSize, password, index);
    return payload;
}

} // namespace qb
