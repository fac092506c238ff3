// Layout of the compressed stream of one packed file: chunk header, method codes and scramble keystream.
#pragma once

// Self-contained on purpose (no other project header, no library): the builder, the CLI reader
// and the Windows installer runtime all include it.

#include <cstddef>
#include <cstdint>

namespace qb {

// A stream is a sequence of chunks, each a header followed by its payload. An empty input gives
// an empty stream (no chunk at all). Every chunk but the last holds exactly kChunkInputSize
// input bytes; the last one holds 1 to kChunkInputSize bytes and has kChunkFlagLast set.
inline constexpr std::uint32_t kChunkInputSize = 1024 * 1024;

// The chunk header, kChunkHeaderSize bytes, every integer little-endian:
//   offset 0, 2 bytes: signature kChunkSignature (bytes 0x51 0x43, "QC")
//   offset 2, 1 byte:  method, kChunkMethodStored, kChunkMethodDeflate or one of the solid methods
//   offset 3, 1 byte:  flags; bit 0 is kChunkFlagLast, the other bits are zero
//   offset 4, 4 bytes: input size: the chunk's original bytes, 1 to kChunkInputSize
//   offset 8, 4 bytes: payload size: bytes following the header; equal to the input size for
//                      a stored chunk, smaller than it (and above 0) for a deflate chunk, 1 to
//                      kSolidPayloadLimit for a solid chunk
//   offset 12, 4 bytes: CRC-32 (the zlib/PNG one) of the chunk's original bytes
inline constexpr std::size_t kChunkHeaderSize = 16;
inline constexpr std::uint16_t kChunkSignature = 0x4351;
inline constexpr std::uint8_t kChunkMethodStored = 0;
// Raw deflate (RFC 1951, no zlib or gzip wrapper): zlib's inflateInit2 with windowBits -15.
inline constexpr std::uint8_t kChunkMethodDeflate = 1;
inline constexpr std::uint8_t kChunkFlagLast = 0x01;

// Solid chunks: the chunks of one stream are the pieces of one solid block, a single LZMA2
// stream (packets as the xz format describes them, no container) cut after every
// kChunkInputSize input bytes, so every chunk holds whole packets and the last one ends with the
// end marker. The dictionary carries over from chunk to chunk: a chunk is checked (CRC-32) on
// its own, but decoded only after the chunks before it. With kChunkMethodSolidX86 every chunk's
// input went through the x86 branch filter (X86Filter.h) before compression; the CRC-32 is of
// the bytes before the filter. All chunks of a stream have the same method.
inline constexpr std::uint8_t kChunkMethodSolid = 2;
inline constexpr std::uint8_t kChunkMethodSolidX86 = 3;
// The largest payload of a solid chunk: incompressible input grows by a few header bytes per
// 64 KiB packet.
inline constexpr std::uint32_t kSolidPayloadLimit = kChunkInputSize + 4096;
// The farthest back an LZMA2 match of a solid block may reach, and so the dictionary a reader
// keeps.
inline constexpr std::uint32_t kSolidDictionarySize = 64u << 20;

// The decoded bytes of a solid block begin with its member table, every integer little-endian:
//   offset 0, 4 bytes: member count M, at least 1
//   then M entries of kSolidMemberEntrySize bytes:
//     8 bytes: the member's size, at least 1
//     4 bytes: kSolidOwnBytes when the member's bytes follow in the block, else the number of an
//              earlier member with own bytes that this one repeats (an identical file)
// Then the bytes of the members with own bytes, one after another in member order. Member i is
// the (i+1)-th file record, in record order, whose position and length are the block's.
inline constexpr std::size_t kSolidTableHeaderSize = 4;
inline constexpr std::size_t kSolidMemberEntrySize = 12;
inline constexpr std::uint32_t kSolidOwnBytes = 0xFFFFFFFFu;

inline bool IsSolidMethod(std::uint8_t method)
{
    return method == kChunkMethodSolid || method == kChunkMethodSolidX86;
}

struct ChunkHeader
{
    std::uint8_t method = kChunkMethodStored;
    std::uint8_t flags = 0;
    std::uint32_t inputSize = 0;
    std::uint32_t payloadSize = 0;
    std::uint32_t crc32 = 0;
};

// Little-endian fields, byte by byte, whatever the machine's order.
namespace chunk {

inline void PutLe16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t GetLe16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t GetLe32(const std::uint8_t* in)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

} // namespace chunk

// Writes the kChunkHeaderSize bytes of `header` to `out`.
inline void EncodeChunkHeader(const ChunkHeader& header, std::uint8_t* out)
{
    chunk::PutLe16(out, kChunkSignature);
    out[2] = header.method;
    out[3] = header.flags;
    chunk::PutLe32(out + 4, header.inputSize);
    chunk::PutLe32(out + 8, header.payloadSize);
    chunk::PutLe32(out + 12, header.crc32);
}

// Reads kChunkHeaderSize bytes. Gives false when the header breaks a rule of the layout above
// (signature, method, flags, size bounds), so no size taken from it can exceed kChunkInputSize.
inline bool DecodeChunkHeader(const std::uint8_t* in, ChunkHeader& header)
{
    if (chunk::GetLe16(in) != kChunkSignature)
        return false;
    header.method = in[2];
    header.flags = in[3];
    header.inputSize = chunk::GetLe32(in + 4);
    header.payloadSize = chunk::GetLe32(in + 8);
    header.crc32 = chunk::GetLe32(in + 12);
    if ((header.flags & ~kChunkFlagLast) != 0)
        return false;
    if (header.inputSize == 0 || header.inputSize > kChunkInputSize)
        return false;
    if (header.method == kChunkMethodStored)
        return header.payloadSize == header.inputSize;
    if (header.method == kChunkMethodDeflate)
        return header.payloadSize > 0 && header.payloadSize < header.inputSize;
    if (IsSolidMethod(header.method))
        return header.payloadSize > 0 && header.payloadSize <= kSolidPayloadLimit;
    return false;
}

// The scramble of a chunk's payload: XOR with a splitmix64 keystream seeded by the password and
// the chunk's number in its stream (0 for the first chunk, counted modulo 2^32):
//   state = (password << 32) | chunkIndex                      (64-bit)
//   for every 8 payload bytes: state += 0x9E3779B97F4A7C15
//     z = state; z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9; z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//     z ^= z >> 31; the 8 bytes are XORed with z in little-endian order (byte k with bits 8k..8k+7);
//   a last group of fewer than 8 bytes uses the low bytes of its z.
// The same call undoes it. This hides the data from a casual look; it is not encryption.
inline void ScrambleChunkPayload(std::uint8_t* bytes, std::size_t count, std::uint32_t password,
                                 std::uint32_t chunkIndex)
{
    std::uint64_t state = (static_cast<std::uint64_t>(password) << 32) | chunkIndex;
    std::size_t pos = 0;
    while (pos < count) {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        const std::size_t group = count - pos < 8 ? count - pos : 8;
        for (std::size_t k = 0; k < group; ++k)
            bytes[pos + k] ^= static_cast<std::uint8_t>(z >> (8 * k));
        pos += group;
    }
}

} // namespace qb
