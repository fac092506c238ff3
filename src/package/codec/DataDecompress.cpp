// Decoding of a packed file's compressed stream: header checks, unscramble, inflate, CRC-32.
#include "package/codec/DataDecompress.h"

#include "package/ChunkFormat.h"
#include "package/codec/Lzma2Decoder.h"
#include "package/codec/RawInflater.h"
#include "package/codec/X86Filter.h"

#include <cstring>
#include <memory>

namespace qb {
namespace {

// Writes "chunk N: what" into `error` when a string was passed and always returns false, so each
// failure site can return this call's result directly.
bool Fail(std::string* error, std::uint32_t chunkIndex, const std::string& what)
{
    if (error)
        *error = "chunk " + std::to_string(chunkIndex) + ": " + what;
    return false;
}

} // namespace

// Buffers kept across Decode calls: `payload` holds one stored chunk of up to kSolidPayloadLimit
// bytes, and `plain` holds one decoded chunk of kChunkInputSize bytes.
struct CStreamDecoder::Impl
{
    std::unique_ptr<CRawInflater> decompressor;
    std::unique_ptr<CLzma2Decoder> solid; // made for the first solid block, then kept
    // Not zero-filled: only the bytes a chunk fills are ever read.
    std::unique_ptr<std::uint8_t[]> payload;
    std::unique_ptr<std::uint8_t[]> plain;
};

CStreamDecoder::CStreamDecoder() : m_impl(std::make_unique<Impl>()) {}

CStreamDecoder::~CStreamDecoder() = default;

// Walks the stream one chunk at a time: read the header, check the method and size rules, read and
// unscramble the payload, decode it by its method, check the CRC-32 and hand the bytes to the
// sink. `remaining` counts stored bytes not yet read, so the last chunk must end exactly at
// storedLength.
bool CStreamDecoder::Decode(const StreamReadFunction& read, std::uint64_t storedLength,
                            std::uint32_t password, const StreamSinkFunction& sink,
                            std::uint64_t* decodedLength, std::string* error)
{
    // Reset first, so after a failure decodedLength holds only what the sink already took, and
    // `error` is empty after a success.
    if (decodedLength)
        *decodedLength = 0;
    if (error)
        error->clear();
    // An empty file has no chunks: nothing is read, the sink is never called and no buffer is
    // allocated.
    if (storedLength == 0)
        return true;

    Impl& impl = *m_impl;
    if (!impl.decompressor)
        impl.decompressor = std::make_unique<CRawInflater>();
    if (!impl.decompressor->IsReady()) {
        if (error)
            *error = "cannot allocate the decompressor";
        return false;
    }
    // Both buffers are made together, so testing `payload` alone also covers `plain`.
    if (!impl.payload) {
        impl.payload.reset(new std::uint8_t[kSolidPayloadLimit]);
        impl.plain.reset(new std::uint8_t[kChunkInputSize]);
    }
    std::uint8_t* const payload = impl.payload.get();
    std::uint8_t* const plain = impl.plain.get();
    std::uint64_t remaining = storedLength;
    std::uint64_t produced = 0;
    std::uint8_t streamMethod = 0;
    // `index` is the chunk's position in the stream. It is also passed to the unscrambler and used
    // for the x86 offset.
    for (std::uint32_t index = 0;; ++index) {
        // Checked before reading, so `read` is never asked for bytes beyond storedLength.
        if (remaining < kChunkHeaderSize)
            return Fail(error, index, "the stream ends inside a chunk header");
        std::uint8_t headerBytes[kChunkHeaderSize];
        if (!read(headerBytes, kChunkHeaderSize))
            return Fail(error, index, "cannot read the chunk header");
        remaining -= kChunkHeaderSize;
        ChunkHeader header;
        if (!DecodeChunkHeader(headerBytes, header))
            return Fail(error, index, "damaged chunk header");
        const bool last = (header.flags & kChunkFlagLast) != 0;
        // A solid block is one LZMA2 stream: its chunks cannot mix with other methods.
        if (index == 0) {
            // The first chunk fixes the method for the whole stream. A solid stream starts a fresh
            // LZMA2 block on the decoder kept from earlier streams.
            streamMethod = header.method;
            if (IsSolidMethod(streamMethod)) {
                if (!impl.solid)
                    impl.solid = std::make_unique<CLzma2Decoder>(kSolidDictionarySize);
                impl.solid->BeginBlock();
            }
        } else if (IsSolidMethod(streamMethod) != IsSolidMethod(header.method) ||
                   (IsSolidMethod(streamMethod) && header.method != streamMethod)) {
            return Fail(error, index, "a solid block mixes its chunk methods");
        }
        // Every chunk but the last holds exactly kChunkInputSize input bytes. This is what makes
        // index * kChunkInputSize the chunk's offset in the file.
        if (!last && header.inputSize != kChunkInputSize)
            return Fail(error, index, "a chunk before the last one is not full");
        if (header.payloadSize > remaining)
            return Fail(error, index, "the stream ends inside the chunk data");
        if (!read(payload, header.payloadSize))
            return Fail(error, index, "cannot read the chunk data");
        remaining -= header.payloadSize;
        // Undone in place, with the chunk index passed alongside the password.
        ScrambleChunkPayload(payload, header.payloadSize, password, index);

        // For a method that is neither deflate nor solid, the unscrambled payload itself is
        // CRC-checked and given to the sink.
        const std::uint8_t* bytes = payload;
        if (header.method == kChunkMethodDeflate) {
            if (!impl.decompressor->Inflate(payload, header.payloadSize, plain, header.inputSize))
                return Fail(error, index, "the data does not inflate (damaged data or wrong password)");
            bytes = plain;
        } else if (IsSolidMethod(header.method)) {
            std::string reason;
            if (!impl.solid->DecodePiece(payload, header.payloadSize, plain, header.inputSize, last, &reason))
                return Fail(error, index, reason + " (damaged data or wrong password)");
            // The x86 filter is reversed using the chunk's offset in the original file; for
            // example, chunk 3 starts at 3 * kChunkInputSize.
            if (header.method == kChunkMethodSolidX86)
                DecodeX86(plain, header.inputSize, static_cast<std::uint64_t>(index) * kChunkInputSize);
            bytes = plain;
        }
        // The CRC-32 is taken over the decoded bytes, so a wrong password is caught here even when
        // the decoder accepted the data.
        if (ComputeCrc32(bytes, header.inputSize) != header.crc32)
            return Fail(error, index, "CRC-32 mismatch (damaged data or wrong password)");
        if (!sink(bytes, header.inputSize))
            return Fail(error, index, "the decoded data could not be written");
        produced += header.inputSize;
        if (decodedLength)
            *decodedLength = produced;
        // The last chunk must also use up every stored byte.
        if (last) {
            if (remaining != 0)
                return Fail(error, index, "data follows the last chunk");
            return true;
        }
        // The chunk is not marked last but no bytes are left. The failure is reported against the
        // missing next chunk, hence index + 1.
        if (remaining == 0)
            return Fail(error, index + 1, "the stream ends before its last chunk");
    }
}

// Uses a one-off decoder, so its decompressor and buffers are made and freed per call.
// CStreamDecoder avoids this when decoding many files.
bool DecompressStream(const StreamReadFunction& read, std::uint64_t storedLength, std::uint32_t password,
                      const StreamSinkFunction& sink, std::uint64_t* decodedLength, std::string* error)
{
    CStreamDecoder decoder;
    return decoder.Decode(read, storedLength, password, sink, decodedLength, error);
}

bool DecompressBuffer(const std::uint8_t* stream, std::size_t size, std::uint32_t password,
                      std::vector<std::uint8_t>& output, std::string* error)
{
    output.clear();
    std::size_t position = 0;
    // Comparing against size - position cannot overflow, and `position` never passes `size`, so
    // the read stays inside the buffer.
    auto read = [&](std::uint8_t* buffer, std::size_t count) {
        if (count > size - position)
            return false;
        if (count > 0)
            std::memcpy(buffer, stream + position, count);
        position += count;
        return true;
    };
    auto sink = [&](const std::uint8_t* bytes, std::size_t count) {
        output.insert(output.end(), bytes, bytes + count);
        return true;
    };
    // The whole buffer is the stored length, so any bytes after the last chunk make the decode
    // fail.
    return DecompressStream(read, size, password, sink, nullptr, error);
}

} // namespace qb
