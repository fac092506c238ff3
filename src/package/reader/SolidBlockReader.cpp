// Reading solid blocks member by member: chunks, LZMA2, the x86 filter, the member table.
#include "package/reader/SolidBlockReader.h"

#include "package/ChunkFormat.h"
#include "package/codec/Lzma2Decoder.h"
#include "package/codec/RawInflater.h"
#include "package/codec/X86Filter.h"

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

namespace qb {
namespace {

// One row of the member table as Start decodes it. The size comes from two little-endian 32-bit
// halves, and `source` names where the bytes come from.
struct Entry
{
    std::uint64_t size = 0;
    // kSolidOwnBytes when the member's bytes are in the stream. Otherwise it holds the index of an
    // earlier member that has its own bytes of the same size; Start refuses any other value.
    std::uint32_t source = kSolidOwnBytes;
    bool repeated = false; // a later member repeats this one
};

// A kept member: the block (position, length, password, member count) and a member that has, or
// repeats, the kept bytes.
using KeptKey = std::tuple<std::uint64_t, std::uint64_t, std::uint32_t, std::size_t, std::size_t>;

// One copy of the bytes, shared by every key that maps to it. The keys are listed so that dropping
// the entry can remove each index entry pointing at it.
struct KeptMember
{
    std::vector<KeptKey> keys; // the member with the bytes and its repeats
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// Gives false so that callers can write `return SetError(...)`. `error` may be null, and then the
// text is dropped.
bool SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

// The decoding position inside one block, the two work buffers and the cache of kept members. All
// of it lives across ReadMember calls, so members asked for in order continue where the last read
// stopped.
struct CSolidBlockReader::State
{
    CLzma2Decoder decoder{kSolidDictionarySize};
    std::unique_ptr<std::uint8_t[]> payload{new std::uint8_t[kSolidPayloadLimit]};
    std::unique_ptr<std::uint8_t[]> plain{new std::uint8_t[kChunkInputSize]};

    // The block being read; valid until a failure.
    bool valid = false;
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint32_t password = 0;
    std::uint8_t method = 0;
    std::uint64_t consumed = 0; // stream bytes read
    std::uint32_t chunk = 0;    // chunks decoded
    bool lastSeen = false;
    const std::uint8_t* plainData = nullptr; // the current chunk's bytes: the window or `plain`
    std::size_t plainSize = 0;
    std::size_t plainAt = 0;
    std::vector<Entry> entries;
    // Members before this one have been decoded or skipped. A target below it cannot be reached
    // without starting the block again.
    std::size_t nextMember = 0; // the first member whose bytes are still ahead
    std::size_t lastOwn = 0;    // the last member with own bytes

    // Members kept for their repeats, oldest first, and where to find them.
    std::deque<KeptMember> kept;
    // Maps each key to the shared bytes. An entry exists only while its KeptMember is in `kept`.
    std::map<KeptKey, std::shared_ptr<const std::vector<std::uint8_t>>> keptIndex;
    std::uint64_t keptBytes = 0;

    // The member count is part of the key, so one position read with a different member count
    // counts as a different block.
    KeptKey Key(std::size_t member) const { return {position, length, password, entries.size(), member}; }

    // Keeps `bytes`, the own bytes of `member` of the current block, for the members repeating it.
    void Keep(std::size_t member, std::vector<std::uint8_t> bytes)
    {
        // Drops the oldest entries until the new bytes fit in kSolidKeptBytes. For example, with
        // 14 MiB kept and a 3 MiB member, 17 MiB exceeds 16 MiB, so the oldest goes. The loop
        // stops on an empty deque, so the new member is always kept.
        while (!kept.empty() && keptBytes + bytes.size() > kSolidKeptBytes) {
            for (const KeptKey& key : kept.front().keys)
                keptIndex.erase(key);
            keptBytes -= kept.front().bytes->size();
            kept.pop_front();
        }
        KeptMember entry;
        // Not make_shared: without RTTI its control block compares type tags in a library
        // member that brings the library's mutex pool and exception code into the installer.
        entry.bytes.reset(new const std::vector<std::uint8_t>(std::move(bytes)));
        entry.keys.push_back(Key(member));
        // Start requires every repeat to point at an earlier member, so only later members can
        // repeat `member`.
        for (std::size_t i = member + 1; i < entries.size(); ++i)
            if (entries[i].source == member)
                entry.keys.push_back(Key(i));
        for (const KeptKey& key : entry.keys)
            keptIndex[key] = entry.bytes;
        keptBytes += entry.bytes->size();
        kept.push_back(std::move(entry));
    }

    // Reads the chunk at position + consumed, descrambles it by password and chunk index, decodes
    // it as one LZMA2 piece and undoes the x86 filter. It then checks the CRC-32 and points
    // plainData at the result. Every chunk must use the method of chunk 0.
    bool NextChunk(const StreamReadAtFunction& readAt, std::string* error)
    {
        const std::string where = "solid chunk " + std::to_string(chunk) + ": ";
        if (lastSeen)
            return SetError(error, "the solid block ends before its members do");
        // Each earlier step checks a size before adding it to `consumed`, so `consumed` never
        // passes `length` and this subtraction cannot wrap.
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
        // Only the last chunk may be short. This keeps chunk × kChunkInputSize equal to the
        // chunk's offset in the decoded block, which DecodeX86 takes as its start.
        if (!lastSeen && header.inputSize != kChunkInputSize)
            return SetError(error, where + "a chunk before the last one is not full");
        if (header.payloadSize > length - consumed)
            return SetError(error, where + "the block ends inside the chunk data");
        if (!readAt(position + consumed, payload.get(), header.payloadSize, error))
            return false;
        consumed += header.payloadSize;
        // The chunk flagged last must end exactly at the end of the block.
        if (lastSeen && consumed != length)
            return SetError(error, where + "data follows the last chunk");
        // The scramble depends on the chunk index. That is why chunks are only read in order from
        // 0, and why Start resets `chunk`.
        ScrambleChunkPayload(payload.get(), header.payloadSize, password, chunk);
        std::string reason;
        if (!decoder.DecodePiece(payload.get(), header.payloadSize, header.inputSize, lastSeen, &reason))
            return SetError(error, where + reason + " (damaged data or wrong password)");
        // The bytes are served from the decoder's window; only the x86 filter, which must not
        // change the window, and a piece that wraps around it need them in a buffer of their own.
        CLzma2Decoder::Span first, second;
        decoder.GetOutput(first, second);
        plainData = first.data;
        if (method == kChunkMethodSolidX86 || second.size > 0) {
            std::copy(first.data, first.data + first.size, plain.get());
            std::copy(second.data, second.data + second.size, plain.get() + first.size);
            plainData = plain.get();
        }
        // For example, chunk 2 is unfiltered as if it began at 2 × kChunkInputSize. `plain` is the
        // buffer plainData points to in this case, because the copy above was made.
        if (method == kChunkMethodSolidX86)
            DecodeX86(plain.get(), header.inputSize, static_cast<std::uint64_t>(chunk) * kChunkInputSize);
        // The CRC-32 covers the bytes after the filter, the same bytes handed to callers.
        if (ComputeCrc32(plainData, header.inputSize) != header.crc32)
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
        // Crosses chunk boundaries, pulling the next chunk whenever the current one is used up.
        // With both `sink` and `copy` null, the bytes are only skipped.
        while (count > 0) {
            if (plainAt == plainSize && !NextChunk(readAt, error))
                return false;
            // Limited to what is left of the current chunk, so the sink never gets more than one
            // chunk's bytes per call.
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, plainSize - plainAt));
            if (sink && !(*sink)(plainData + plainAt, take))
                return SetError(error, "the decoded data could not be written");
            if (copy) {
                std::copy(plainData + plainAt, plainData + plainAt + take, copy);
                copy += take;
            }
            plainAt += take;
            count -= take;
        }
        return true;
    }

    // Begins the block again from its first chunk and reads its table. The table is a
    // little-endian 32-bit member count, then one kSolidMemberEntrySize row per member: the size
    // at 0 and 4, and the source at 8.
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
            entry.size = chunk::GetLe32(at) | (static_cast<std::uint64_t>(chunk::GetLe32(at + 4)) << 32);
            entry.source = chunk::GetLe32(at + 8);
            const bool own = entry.source == kSolidOwnBytes;
            // A size of zero is refused. A repeat must name an earlier member that has its own
            // bytes and the same size, so chains of repeats cannot occur. `entry.source >= i` is
            // tested before `entries[entry.source]` is read.
            if (entry.size == 0 ||
                (!own && (entry.source >= i || entries[entry.source].source != kSolidOwnBytes ||
                          entries[entry.source].size != entry.size)))
                return SetError(error, "the member table of the solid block is damaged (member " +
                                           std::to_string(i + 1) + ")");
            if (own) {
                // Ends as the highest member with its own bytes; ReadMember checks for trailing
                // data once that member is read.
                lastOwn = i;
                anyOwn = true;
            } else {
                entries[entry.source].repeated = true;
            }
        }
        if (!anyOwn)
            return SetError(error, "the member table of the solid block is damaged (no member has bytes)");
        return true;
    }
};

CSolidBlockReader::CSolidBlockReader() : m_state(std::make_unique<State>()) {}

CSolidBlockReader::~CSolidBlockReader() = default;

// Tries the kept copies first. Otherwise it continues the current block when the wanted bytes are
// still ahead, or starts the block again.
bool CSolidBlockReader::ReadMember(const StreamReadAtFunction& readAt, std::uint64_t position,
                                   std::uint64_t length, std::uint32_t password, std::size_t member,
                                   std::size_t memberCount, const StreamSinkFunction& sink,
                                   std::uint64_t* size, std::string* error)
{
    if (size)
        *size = 0;
    State& s = *m_state;
    if (member >= memberCount)
        return SetError(error, "no such member of the solid block");
    // Looked up before the block is compared with the state, so a kept member is served even after
    // other blocks were decoded.
    const auto keptAt = s.keptIndex.find({position, length, password, memberCount, member});
    if (keptAt != s.keptIndex.end()) {
        // The bytes were checked when they were decoded; handed out in chunk-sized pieces as a
        // decoded member is.
        const std::shared_ptr<const std::vector<std::uint8_t>> bytes = keptAt->second;
        // A kept member of 2.5 × kChunkInputSize bytes reaches the sink in three calls, the last
        // with half a chunk.
        for (std::size_t at = 0; at < bytes->size(); at += kChunkInputSize)
            if (!sink(bytes->data() + at, std::min<std::size_t>(kChunkInputSize, bytes->size() - at)))
                return SetError(error, "the decoded data could not be written");
        if (size)
            *size = bytes->size();
        return true;
    }
    const bool same = s.valid && s.position == position && s.length == length && s.password == password &&
                      s.entries.size() == memberCount;
    std::size_t target = member;
    if (same) {
        // A repeat is served by reading the bytes of its source member.
        target = s.entries[member].source == kSolidOwnBytes ? member : s.entries[member].source;
    }
    // Starts again for another block or for a target already passed. For example, asking for
    // member 1 after member 3 was read decodes the block again from chunk 0.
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
    // If a read fails midway, the next call finds `valid` false and starts the block again instead
    // of continuing from an unknown place.
    s.valid = false; // until the member is read whole
    // Only members with their own bytes occupy the stream; repeats are skipped without reading
    // anything.
    for (; s.nextMember < target; ++s.nextMember)
        if (s.entries[s.nextMember].source == kSolidOwnBytes &&
            !s.Take(readAt, s.entries[s.nextMember].size, nullptr, nullptr, error))
            return false;
    // Only a member that is repeated, no larger than kSolidKeptMemberSize and not yet kept is
    // copied while it is read.
    const bool keep = s.entries[target].repeated && s.entries[target].size <= kSolidKeptMemberSize &&
                      s.keptIndex.count(s.Key(target)) == 0;
    std::vector<std::uint8_t> keptBytes(keep ? static_cast<std::size_t>(s.entries[target].size) : 0);
    if (!s.Take(readAt, s.entries[target].size, &sink, keep ? keptBytes.data() : nullptr, error))
        return false;
    s.nextMember = target + 1;
    // After the last member with bytes, the current chunk must be used up and must be the chunk
    // flagged last.
    if (target == s.lastOwn && (s.plainAt != s.plainSize || !s.lastSeen))
        return SetError(error, "the solid block holds more than its members");
    if (keep)
        s.Keep(target, std::move(keptBytes));
    if (size)
        *size = s.entries[target].size;
    s.valid = true;
    return true;
}

// Looks only at the first chunk header. `readAt` gets a null error, so a failed read simply gives
// false.
bool IsSolidStream(const StreamReadAtFunction& readAt, std::uint64_t position, std::uint64_t length)
{
    std::uint8_t bytes[kChunkHeaderSize];
    ChunkHeader header;
    return length >= kChunkHeaderSize && readAt(position, bytes, kChunkHeaderSize, nullptr) &&
           DecodeChunkHeader(bytes, header) && IsSolidMethod(header.method);
}

} // namespace qb
