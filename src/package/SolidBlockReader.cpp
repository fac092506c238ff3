// Reading solid blocks member by member: chunks, LZMA2, the x86 filter, the member table.
#include "package/SolidBlockReader.h"

#include "package/ChunkFormat.h"
#include "package/Lzma2Decoder.h"
#include "package/RawInflater.h"
#include "package/X86Filter.h"

#include <algorithm>
#include <vector>

namespace qb {
namespace {

// One row of the member table: a member either has its own bytes in the decoded stream (source is
// kSolidOwnBytes) or repeats the bytes of an earlier member, whose index source holds.
struct Entry
{
    std::uint64_t size = 0;
    std::uint32_t source = kSolidOwnBytes;
};

// Gives false so that a failing step can end with return SetError(...); a null error only loses
// the message.
bool SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

// The decoding position inside one solid block, kept between ReadMember calls so that members read
// in table order cost one pass over the block; the stream only goes forward, so going back means
// decoding again from the block's start.
struct CSolidBlockReader::State
{
    CLzma2Decoder decoder{kSolidDictionarySize};
    // Holds one chunk's compressed payload; plain holds one chunk's decoded bytes, which every
    // chunk but the last fills exactly.
    std::unique_ptr<std::uint8_t[]> payload{new std::uint8_t[kSolidPayloadLimit]};
    std::unique_ptr<std::uint8_t[]> plain{new std::uint8_t[kChunkInputSize]};

    // The block being read; valid until a failure.
    bool valid = false;
    // Together with length and password this identifies the cached block; ReadMember compares them
    // to decide whether decoding can go on from where it stopped.
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t password = 0;
    // The method of chunk 0; every later chunk must repeat it.
    std::uint8_t method = 0;
    std::uint64_t consumed = 0; // stream bytes read
    std::uint32_t chunk = 0;    // chunks decoded
    bool lastSeen = false;
    // plainAt == plainSize means the decoded chunk is used up, and Take fetches the next one.
    std::size_t plainSize = 0;
    std::size_t plainAt = 0;
    std::vector<Entry> entries;
    std::size_t nextMember = 0; // the first member whose bytes are still ahead
    std::size_t lastOwn = 0;    // the last member with own bytes

    // Reads and checks the header at the block's current offset, then the payload, passes it
    // through ScrambleChunkPayload, decodes, filters and checks its CRC-32; on success the new
    // chunk's bytes are ready from plainAt 0.
    bool NextChunk(const StreamReadAtFunction& readAt, std::string* error)
    {
        const std::string where = "solid chunk " + std::to_string(chunk) + ": ";
        if (lastSeen)
            return SetError(error, "the solid block ends before its members do");
        if (length - consumed < kChunkHeaderSize)
            return SetError(error, where + "the block ends inside a chunk header");
        std::uint8_t headerBytes[kChunkHeaderSize];
        if (!readAt(position + consumed, headerBytes, kChunkHeaderSize, error))
            return false;
        consumed += kChunkHeaderSize;
        ChunkHeader header;
        if (!DecodeChunkHeader(headerBytes, header) || !IsSolidMethod(header.method) ||
            (chunk > 0 && header.method != method))
            return SetError(error, where + "damaged chunk header");
        method = header.method;
        lastSeen = (header.flags & kChunkFlagLast) != 0;
        // Only the last chunk may be short, so chunk n always starts at n * kChunkInputSize of the
        // decoded stream, which the x86 filter's offset below relies on.
        if (!lastSeen && header.inputSize != kChunkInputSize)
            return SetError(error, where + "a chunk before the last one is not full");
        if (header.payloadSize > length - consumed)
            return SetError(error, where + "the block ends inside the chunk data");
        if (!readAt(position + consumed, payload.get(), header.payloadSize, error))
            return false;
        consumed += header.payloadSize;
        // The last chunk must end exactly at length; trailing bytes are refused, not ignored.
        if (lastSeen && consumed != length)
            return SetError(error, where + "data follows the last chunk");
        // Keyed by the password and the chunk index; a wrong password shows only later, as a
        // decode failure or a CRC mismatch.
        ScrambleChunkPayload(payload.get(), header.payloadSize, password, chunk);
        std::string reason;
        if (!decoder.DecodePiece(payload.get(), header.payloadSize, plain.get(), header.inputSize, lastSeen,
                                 &reason))
            return SetError(error, where + reason + " (damaged data or wrong password)");
        // The filter gets the chunk's offset in the decoded stream: for chunk 2 that is 2 *
        // kChunkInputSize.
        if (method == kChunkMethodSolidX86)
            DecodeX86(plain.get(), header.inputSize, static_cast<std::uint64_t>(chunk) * kChunkInputSize);
        // The CRC covers the bytes after the x86 filter, the bytes the member is given.
        if (ComputeCrc32(plain.get(), header.inputSize) != header.crc32)
            return SetError(error, where + "CRC-32 mismatch (damaged data or wrong password)");
        ++chunk;
        plainSize = header.inputSize;
        plainAt = 0;
        return true;
    }

    // Takes the next `count` decoded bytes of the block, giving them to `sink` when it is set.
    bool Take(const StreamReadAtFunction& readAt, std::uint64_t count, const StreamSinkFunction* sink,
              std::uint8_t* copy, std::string* error)
    {
        while (count > 0) {
            if (plainAt == plainSize && !NextChunk(readAt, error))
                return false;
            // A piece never crosses the current chunk's end, so a member spanning chunks reaches
            // the sink in several calls.
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, plainSize - plainAt));
            if (sink && !(*sink)(plain.get() + plainAt, take))
                return SetError(error, "the decoded data could not be written");
            // With neither sink nor copy the bytes are only skipped, which ReadMember uses to pass
            // over earlier members.
            if (copy) {
                std::copy(plain.get() + plainAt, plain.get() + plainAt + take, copy);
                copy += take;
            }
            plainAt += take;
            count -= take;
        }
        return true;
    }

    // Rewinds to the block's start and reads the member table at the head of the decoded stream: a
    // little-endian 32-bit count, then memberCount rows of kSolidMemberEntrySize bytes.
    bool Start(const StreamReadAtFunction& readAt, std::size_t memberCount, std::string* error)
    {
        decoder.BeginBlock();
        consumed = 0;
        chunk = 0;
        lastSeen = false;
        plainSize = plainAt = 0;
        nextMember = 0;
        std::uint8_t countBytes[kSolidTableHeaderSize];
        if (!Take(readAt, kSolidTableHeaderSize, nullptr, countBytes, error))
            return false;
        const std::uint32_t count = chunk::GetLe32(countBytes);
        if (count != memberCount)
            return SetError(error, "the solid block has " + std::to_string(count) + " members but " +
                                       std::to_string(memberCount) + " records share it");
        std::vector<std::uint8_t> table(kSolidMemberEntrySize * memberCount);
        if (!Take(readAt, table.size(), nullptr, table.data(), error))
            return false;
        entries.assign(memberCount, Entry());
        bool anyOwn = false;
        for (std::size_t i = 0; i < memberCount; ++i) {
            const std::uint8_t* at = table.data() + kSolidMemberEntrySize * i;
            Entry& entry = entries[i];
            // Row layout: size as two little-endian 32-bit halves, low half first, in bytes 0 to
            // 7; source in bytes 8 to 11.
            entry.size = chunk::GetLe32(at) | (static_cast<std::uint64_t>(chunk::GetLe32(at + 4)) << 32);
            entry.source = chunk::GetLe32(at + 8);
            const bool own = entry.source == kSolidOwnBytes;
            // A zero size is refused; a repeating member must point to an earlier own member of
            // the same size, so repeats never chain. Example: row 3 with source 1 passes only if
            // entry 1 is own and equally long.
            if (entry.size == 0 ||
                (!own && (entry.source >= i || entries[entry.source].source != kSolidOwnBytes ||
                          entries[entry.source].size != entry.size)))
                return SetError(error, "the member table of the solid block is damaged (member " +
                                           std::to_string(i + 1) + ")");
            if (own) {
                lastOwn = i;
                anyOwn = true;
            }
        }
        // lastOwn marks the member after which the block's bytes must end.
        if (!anyOwn)
            return SetError(error, "the member table of the solid block is damaged (no member has bytes)");
        return true;
    }
};

CSolidBlockReader::CSolidBlockReader() : m_state(std::make_unique<State>()) {}

CSolidBlockReader::~CSolidBlockReader() = default;

bool CSolidBlockReader::ReadMember(const StreamReadAtFunction& readAt, std::uint64_t position,
                                   std::uint64_t length, std::uint32_t password, std::size_t member,
                                   std::size_t memberCount, const StreamSinkFunction& sink,
                                   std::uint64_t* size, std::string* error)
{
    // Zeroed first, so any failure leaves 0.
    if (size)
        *size = 0;
    State& s = *m_state;
    if (member >= memberCount)
        return SetError(error, "no such member of the solid block");
    // True only when the cached state belongs to this very block and its last read completed.
    const bool same = s.valid && s.position == position && s.length == length && s.password == password &&
                      s.entries.size() == memberCount;
    std::size_t target = member;
    if (same) {
        // A repeating member is read through its source, whose bytes are the ones in the stream.
        target = s.entries[member].source == kSolidOwnBytes ? member : s.entries[member].source;
    }
    // Decoding only moves forward: after member 5 nextMember is 6, so asking for member 3, or for
    // a member repeating member 3, restarts from chunk 0.
    if (!same || target < s.nextMember) {
        s.valid = false;
        s.position = position;
        s.length = length;
        s.password = password;
        if (!s.Start(readAt, memberCount, error))
            return false;
        s.valid = true;
        target = s.entries[member].source == kSolidOwnBytes ? member : s.entries[member].source;
    }
    // A failure midway leaves valid false, so the next call starts the block again instead of
    // trusting a half-moved position.
    s.valid = false; // until the member is read whole
    // Repeating members have no bytes in the stream, so only own members before target are
    // skipped.
    for (; s.nextMember < target; ++s.nextMember)
        if (s.entries[s.nextMember].source == kSolidOwnBytes &&
            !s.Take(readAt, s.entries[s.nextMember].size, nullptr, nullptr, error))
            return false;
    if (!s.Take(readAt, s.entries[target].size, &sink, nullptr, error))
        return false;
    s.nextMember = target + 1;
    // After the last own member the decoded stream must be used up and its last chunk seen.
    if (target == s.lastOwn && (s.plainAt != s.plainSize || !s.lastSeen))
        return SetError(error, "the solid block holds more than its members");
    // For a repeating member this is its source's size, which the table check made equal.
    if (size)
        *size = s.entries[target].size;
    s.valid = true;
    return true;
}

// Looks only at the first chunk header: true when the range can hold one and it decodes with a
// solid method; a read error gives false with no message.
bool IsSolidStream(const StreamReadAtFunction& readAt, std::uint64_t position, std::uint64_t length)
{
    std::uint8_t bytes[kChunkHeaderSize];
    ChunkHeader header;
    return length >= kChunkHeaderSize && readAt(position, bytes, kChunkHeaderSize, nullptr) &&
           DecodeChunkHeader(bytes, header) && IsSolidMethod(header.method);
}

} // namespace qb
