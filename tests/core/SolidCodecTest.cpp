// The solid method's codec: our LZMA2 decoder against liblzma's encoder, the x86 filter, and
// damaged blocks.
#include "package/ChunkFormat.h"
#include "package/codec/DataDecompress.h"
#include "package/codec/Lzma2Decoder.h"
#include "package/codec/SolidEncoder.h"
#include "package/codec/X86Filter.h"
#include "package/reader/SolidBlockReader.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qb {
namespace {

// One fixed value is given to the encoder and to every decoder and reader below. A block decodes
// only with the same value it was encoded with.
constexpr std::uint32_t kPassword = 0x5142554E;

// Encodes `data` as one solid block stream.
std::vector<std::uint8_t> EncodeBlock(std::vector<std::uint8_t> data, int level, bool x86)
{
    // BeginBlock takes the level, whether to apply the x86 filter, and the password. It must
    // succeed before any piece is encoded.
    CSolidEncoder encoder;
    std::string error;
    EXPECT_TRUE(encoder.BeginBlock(level, x86, kPassword, &error)) << error;
    std::vector<std::uint8_t> stream;
    std::size_t at = 0;
    // Pieces hold at most kChunkInputSize bytes, and only the final one is flagged last. The
    // do-while sends one empty final piece when the data is empty. Example: 2 * kChunkInputSize +
    // 12345 bytes go as two full pieces, then 12345 bytes flagged last.
    do {
        const std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::size_t>(kChunkInputSize, data.size() - at));
        const bool last = at + size == data.size();
        EXPECT_TRUE(encoder.EncodePiece(data.data() + at, size, last, stream, &error)) << error;
        at += size;
    } while (at < data.size());
    return stream;
}

bool DecodeBlock(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out, std::string* error)
{
    // Decodes the whole stream with one DecompressBuffer call, which fills `out` or sets `error`.
    return DecompressBuffer(stream.data(), stream.size(), kPassword, out, error);
}

// Text-like bytes with repeats near and far, x86-like calls, and random stretches.
std::vector<std::uint8_t> MixedData(std::size_t size, unsigned seed)
{
    // The seed fixes the output, so every case sees the same bytes on every run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data;
    data.reserve(size);
    const std::string words[] = {"alpha ", "beta ", "gamma\n", "delta ", "epsilon, ", "zeta "};
    while (data.size() < size) {
        switch (random() % 5) {
        case 0:
            for (int i = 0; i < 40; ++i)
                for (char c : words[random() % 6])
                    data.push_back(static_cast<std::uint8_t>(c));
            break;
        case 1: // a call with a near displacement
            data.push_back(0xE8);
            for (int k = 0; k < 3; ++k)
                data.push_back(static_cast<std::uint8_t>(random()));
            // The top displacement byte is 0x00 or 0xFF, making a small positive or small negative
            // displacement. That is the form the x86 filter converts.
            data.push_back(random() % 2 ? 0x00 : 0xFF);
            break;
        case 2:
            for (int i = 0; i < 300; ++i)
                data.push_back(static_cast<std::uint8_t>(random()));
            break;
        default:
            if (data.size() > 5000) { // a repeat from anywhere earlier
                // `from` stays below size - 4000 and `length` is at most 3002, so every byte
                // copied already exists when it is read. Before 5000 bytes this branch adds
                // nothing, and the loop draws again.
                const std::size_t from = random() % (data.size() - 4000);
                const std::size_t length = 3 + random() % 3000;
                for (std::size_t i = 0; i < length; ++i)
                    data.push_back(data[from + i]);
            }
            break;
        }
    }
    // The last burst usually overshoots, so resize cuts the data to exactly `size`.
    data.resize(size);
    return data;
}

TEST(SolidCodecTest, RoundTripsEveryLevelWithAndWithoutTheFilter)
{
    // Two full pieces plus a partial one make every round cross piece boundaries. Every level,
    // with and without the filter, must shrink the data and decode back to it exactly.
    const std::vector<std::uint8_t> data = MixedData(2 * kChunkInputSize + 12345, 7);
    for (int level = kMinSolidLevel; level <= kMaxSolidLevel; ++level) {
        for (bool x86 : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (x86 ? " x86" : ""));
            const std::vector<std::uint8_t> stream = EncodeBlock(data, level, x86);
            EXPECT_LT(stream.size(), data.size());
            std::vector<std::uint8_t> out;
            std::string error;
            ASSERT_TRUE(DecodeBlock(stream, out, &error)) << error;
            EXPECT_TRUE(out == data);
        }
    }
}

// The first bytes of this test's own program: real x86 code for the filter.
std::vector<std::uint8_t> ProgramBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // /proc/self/exe is Linux's link to the running program. fread may return fewer bytes than
    // asked when the file is smaller, and the vector is cut to what arrived.
    FILE* file = std::fopen("/proc/self/exe", "rb");
    EXPECT_NE(file, nullptr);
    if (file) {
        bytes.resize(std::fread(bytes.data(), 1, size, file));
        std::fclose(file);
    }
    return bytes;
}

TEST(SolidCodecTest, RoundTripsEdgeSizesAndIncompressibleData)
{
    std::mt19937 random(3);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    std::vector<std::uint8_t> noise(kChunkInputSize + 100);
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    // Sizes at the edges: a single byte, an 0xE8 with only three bytes after it, exactly one
    // piece, three pieces of zeros, random noise just over a piece that cannot shrink, and real
    // machine code. All of them encode with the filter on.
    const Case cases[] = {
        {"one byte", {0x41}},
        {"a call cut by the end", {0x90, 0xE8, 0x01, 0x02, 0x00}},
        {"a full piece", MixedData(kChunkInputSize, 1)},
        {"zeros", std::vector<std::uint8_t>(3 * kChunkInputSize, 0)},
        {"noise", noise},
        {"x86-like bytes", MixedData(100000, 9)},
        {"this test program", ProgramBytes(3 * kChunkInputSize)},
    };
    for (const Case& c : cases) {
        for (int level : {kMinSolidLevel, kMaxSolidLevel}) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            const std::vector<std::uint8_t> stream = EncodeBlock(c.data, level, true);
            std::vector<std::uint8_t> out;
            std::string error;
            ASSERT_TRUE(DecodeBlock(stream, out, &error)) << error;
            EXPECT_TRUE(out == c.data);
        }
    }
}

TEST(SolidCodecTest, FilterIsItsOwnInverseAndKeepsNonCalls)
{
    std::vector<std::uint8_t> data = MixedData(50000, 11);
    const std::vector<std::uint8_t> original = data;
    // The third argument is the position of the buffer's first byte and enters every converted
    // address, so decoding needs the same value. The mixed data holds near calls, so encoding must
    // change it.
    EncodeX86(data.data(), data.size(), 1000);
    EXPECT_FALSE(data == original);
    DecodeX86(data.data(), data.size(), 1000);
    EXPECT_TRUE(data == original);

    // A far displacement (top byte neither 0x00 nor 0xFF) stays as it is.
    std::uint8_t far[] = {0xE8, 0x10, 0x20, 0x30, 0x40};
    EncodeX86(far, sizeof far, 0);
    EXPECT_EQ(far[4], 0x40);
    // A near call becomes absolute: displacement 0x10 at offset 0 ends at 5, target 0x15.
    std::uint8_t near[] = {0xE8, 0x10, 0x00, 0x00, 0x00};
    EncodeX86(near, sizeof near, 0);
    EXPECT_EQ(near[1], 0x15);
}

// Damaged blocks: every failure is clean (no crash under the sanitizers, no endless loop) and
// never passes as the original.
TEST(SolidCodecTest, DamagedBlocksFailCleanly)
{
    // One block of a little over a piece, damaged in many ways, is decoded with the filter on.
    const std::vector<std::uint8_t> data = MixedData(kChunkInputSize + 5000, 5);
    const std::vector<std::uint8_t> stream = EncodeBlock(data, 3, true);
    std::mt19937 random(17);
    // Each of 300 rounds XORs 1 to 4 random bytes with a non-zero value, so every chosen byte
    // changes. Every tenth round also cuts the stream to a random shorter length.
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> damaged = stream;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        if (round % 10 == 0)
            damaged.resize(random() % damaged.size());
        std::vector<std::uint8_t> out;
        std::string error;
        // Damage can land where it changes nothing in the output, so a decode may still succeed,
        // but only with the original bytes. A failure must come with a message.
        if (DecodeBlock(damaged, out, &error))
            EXPECT_TRUE(out == data);
        else
            EXPECT_FALSE(error.empty());
    }
}

// Hand-made pieces, each with the fault its name gives, must be refused with a message.
TEST(SolidCodecTest, DecoderRefusesBadPackets)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> piece;
        std::size_t outSize;
    };
    const Case cases[] = {
        {"no dictionary reset", {0x02, 0x00, 0x00, 0x41, 0x00}, 1},
        {"unknown control", {0x05, 0x00}, 1},
        {"stored packet longer than the piece", {0x01, 0x00, 0x05, 1, 2, 3, 4, 5, 6, 0x00}, 2},
        {"no end marker", {0x01, 0x00, 0x00, 0x41}, 1},
        {"bytes after the end marker", {0x01, 0x00, 0x00, 0x41, 0x00, 0x00}, 1},
        {"LZMA packet without properties", {0xA0, 0x00, 0x00, 0x00, 0x04, 0, 0, 0, 0, 0, 0x00}, 1},
        {"bad properties", {0xE0, 0x00, 0x00, 0x00, 0x04, 225, 0, 0, 0, 0, 0, 0x00}, 1},
        {"empty", {}, 1},
    };
    // A 64 KiB window is ample for pieces of a few bytes.
    CLzma2Decoder decoder(1u << 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // BeginBlock runs before each case, so a failure in one case cannot carry into the next.
        decoder.BeginBlock();
        std::vector<std::uint8_t> out(c.outSize);
        std::string error;
        EXPECT_FALSE(
            decoder.DecodePiece(c.piece.data(), c.piece.size(), out.data(), out.size(), true, &error));
        EXPECT_FALSE(error.empty());
    }
    // After all the refusals, a valid stored piece still decodes, which shows that BeginBlock
    // brings the decoder back into a working state.
    decoder.BeginBlock();
    const std::uint8_t stored[] = {0x01, 0x00, 0x01, 0x41, 0x42, 0x00};
    std::uint8_t out[2] = {};
    EXPECT_TRUE(decoder.DecodePiece(stored, sizeof stored, out, 2, true));
    EXPECT_EQ(out[1], 0x42);
}

// LZMA2 pieces of `pieceSize` bytes with a dictionary of `dictionarySize`, straight from liblzma.
std::vector<std::vector<std::uint8_t>> EncodePieces(const std::vector<std::uint8_t>& data,
                                                    std::size_t pieceSize, std::uint32_t dictionarySize)
{
    // lzma_lzma_preset returns false on success. Preset 0 then gets the wanted dictionary size,
    // and a raw LZMA2 encoder is built with no container around its output.
    lzma_options_lzma options;
    EXPECT_FALSE(lzma_lzma_preset(&options, 0));
    options.dict_size = dictionarySize;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&stream, filters), LZMA_OK);
    std::vector<std::vector<std::uint8_t>> pieces;
    std::uint8_t buffer[1 << 16];
    // Each piece ends with LZMA_SYNC_FLUSH, so it decodes without the input that follows, and the
    // last one uses LZMA_FINISH. The inner loop drains 64 KiB at a time until liblzma reports
    // LZMA_STREAM_END, which it returns once a flush or finish is complete.
    for (std::size_t at = 0; at < data.size(); at += pieceSize) {
        const std::size_t size = std::min(pieceSize, data.size() - at);
        const bool last = at + size == data.size();
        stream.next_in = data.data() + at;
        stream.avail_in = size;
        std::vector<std::uint8_t> piece;
        lzma_ret result;
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            result = lzma_code(&stream, last ? LZMA_FINISH : LZMA_SYNC_FLUSH);
            piece.insert(piece.end(), buffer, stream.next_out);
        } while (result == LZMA_OK);
        EXPECT_EQ(result, LZMA_STREAM_END);
        pieces.push_back(std::move(piece));
    }
    lzma_end(&stream);
    return pieces;
}

TEST(SolidCodecTest, DecoderServesPiecesFromItsWindowAsItGrowsAndWraps)
{
    // The window grows to the dictionary's 4 MiB, then wraps; pieces of 384 KiB straddle its end.
    constexpr std::uint32_t kDictionary = 4u << 20;
    constexpr std::size_t kPiece = 384u << 10;
    // 11 MiB in 384 KiB pieces makes 30 pieces. 4 MiB is not a multiple of 384 KiB, so the
    // eleventh piece runs over the window's end.
    const std::vector<std::uint8_t> data = MixedData(11u << 20, 3);
    const auto pieces = EncodePieces(data, kPiece, kDictionary);
    CLzma2Decoder decoder(kDictionary);
    for (int block = 0; block < 2; ++block) { // the second block reuses the grown window
        SCOPED_TRACE(block);
        decoder.BeginBlock();
        std::vector<std::uint8_t> out;
        int wrapped = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Example: the last piece starts at 29 * 384 KiB = 11136 KiB and holds 11264 - 11136 =
            // 128 KiB.
            const std::size_t size = std::min(kPiece, data.size() - i * kPiece);
            std::string error;
            ASSERT_TRUE(
                decoder.DecodePiece(pieces[i].data(), pieces[i].size(), size, i + 1 == pieces.size(), &error))
                << i << ": " << error;
            CLzma2Decoder::Span first, second;
            decoder.GetOutput(first, second);
            ASSERT_EQ(first.size + second.size, size);
            wrapped += second.size > 0;
            out.insert(out.end(), first.data, first.data + first.size);
            if (second.size > 0)
                out.insert(out.end(), second.data, second.data + second.size);
        }
        // At least one piece must wrap, and in both blocks the joined spans must equal the data.
        EXPECT_GT(wrapped, 0);
        EXPECT_TRUE(out == data);
    }
}

TEST(SolidCodecTest, TwoEncodersOfTheTopLevelFitTheBuildMemory)
{
    for (int level = kMinSolidLevel; level <= kMaxSolidLevel; ++level) {
        SCOPED_TRACE(level);
        // SolidEncoderMemory gives one encoder's memory at a level, and two encoders must stay
        // under 600 MiB. Each level's dictionary must not exceed kSolidDictionarySize, and its
        // block must hold at least one dictionary.
        const std::uint64_t memory = SolidEncoderMemory(level);
        EXPECT_GT(memory, 0u);
        EXPECT_LT(2 * memory, 600ull << 20);
        EXPECT_LE(GetSolidLevel(level).dictionarySize, kSolidDictionarySize);
        EXPECT_GE(GetSolidLevel(level).blockSize, GetSolidLevel(level).dictionarySize);
    }
}

// A block's content: a member table of (size, source) entries, then `body`.
std::vector<std::uint8_t> BlockContent(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& entries,
                                       const std::string& body)
{
    // Every number is little-endian: a 4-byte entry count, then for each entry an 8-byte size and
    // a 4-byte source. A source of kSolidOwnBytes takes the next bytes of `body`, and the tests
    // use other values as the index of an earlier member to repeat. Example: {5, own}, {3, own},
    // {5, 0} over "helloabc" gives "hello", "abc", "hello".
    std::vector<std::uint8_t> content;
    auto put = [&content](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            content.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(entries.size(), 4);
    for (const auto& [size, source] : entries) {
        put(size, 8);
        put(source, 4);
    }
    content.insert(content.end(), body.begin(), body.end());
    return content;
}

// Reads every member of `stream` in order; the members' bytes, or the first error.
bool ReadMembers(CSolidBlockReader& reader, const std::vector<std::uint8_t>& stream, std::size_t count,
                 std::vector<std::string>& members, std::string& error)
{
    // readAt refuses any read that would pass the stream's end. It compares `wanted` with the
    // bytes left, so the sum cannot overflow.
    auto readAt = [&stream](std::uint64_t position, std::uint8_t* buffer, std::size_t wanted, std::string*) {
        if (position > stream.size() || wanted > stream.size() - position)
            return false;
        std::memcpy(buffer, stream.data() + position, wanted);
        return true;
    };
    members.assign(count, std::string());
    for (std::size_t m = 0; m < count; ++m) {
        // Each member gets its own sink that appends to its slot. The loop stops at the first
        // failure, leaving its message in `error`.
        auto sink = [&members, m](const std::uint8_t* bytes, std::size_t n) {
            members[m].append(reinterpret_cast<const char*>(bytes), n);
            return true;
        };
        // The block starts at offset 0 and spans the whole stream, and `count` is the number of
        // records the caller expects in the table.
        if (!reader.ReadMember(readAt, 0, stream.size(), kPassword, m, count, sink, nullptr, &error))
            return false;
    }
    return true;
}

TEST(SolidCodecTest, BlockReaderGivesMembersAndRefusesBadTables)
{
    constexpr std::uint32_t kOwn = kSolidOwnBytes;
    CSolidBlockReader reader;
    std::vector<std::string> members;
    std::string error;
    // One, two own members and a repeat of the first; read twice, the second time from the start.
    const auto good = EncodeBlock(BlockContent({{5, kOwn}, {3, kOwn}, {5, 0}}, "helloabc"), 2, false);
    // The second round starts again from member 0 of a block the reader has already passed
    // through.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ReadMembers(reader, good, 3, members, error)) << error;
        EXPECT_EQ(members, (std::vector<std::string>{"hello", "abc", "hello"}));
    }
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
        std::string body;
        std::size_t records;
    };
    // The rules these cases break: the record count must equal the table's entries, and a member
    // needs at least one byte. A repeat must name an earlier member with its own bytes and the
    // same size. At least one member must own bytes, and the body must end exactly where the own
    // members do.
    const Case cases[] = {
        {"more records than members", {{5, kOwn}}, "hello", 2},
        {"fewer records than members", {{5, kOwn}, {5, 0}}, "hello", 1},
        {"an empty member", {{0, kOwn}, {5, kOwn}}, "hello", 2},
        {"a repeat of a later member", {{5, 1}, {5, kOwn}}, "hello", 2},
        {"a repeat of another size", {{5, kOwn}, {4, 0}}, "hello", 2},
        {"a repeat of a repeat", {{5, kOwn}, {5, 0}, {5, 1}}, "hello", 3},
        {"no member with bytes", {{5, 0}}, "hello", 1},
        {"content after the members", {{5, kOwn}}, "hello!", 1},
        {"content ends inside a member", {{9, kOwn}}, "hello", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = EncodeBlock(BlockContent(c.entries, c.body), 2, false);
        // Clearing `error` makes sure any message checked comes from this case alone.
        error.clear();
        EXPECT_FALSE(ReadMembers(reader, stream, c.records, members, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SolidCodecTest, BlockReaderKeepsRepeatedMembersAcrossBlocks)
{
    constexpr std::uint32_t kOwn = kSolidOwnBytes;
    // Block A at 0: "hello", a large member, and repeats of both; block B right after it.
    const std::string large = [] {
        const auto bytes = MixedData(kSolidKeptMemberSize + 5, 7);
        return std::string(bytes.begin(), bytes.end());
    }();
    const auto first = EncodeBlock(
        BlockContent({{5, kOwn}, {large.size(), kOwn}, {5, 0}, {large.size(), 1}}, "hello" + large), 1,
        false);
    const auto second = EncodeBlock(BlockContent({{3, kOwn}}, "abc"), 1, false);
    // Block B is appended directly after A, so it starts at first.size().
    std::vector<std::uint8_t> stream = first;
    stream.insert(stream.end(), second.begin(), second.end());
    int reads = 0;
    // The same bounds check as in ReadMembers, but this one counts every call, which tells a kept
    // member apart from a fresh decode.
    auto readAt = [&](std::uint64_t position, std::uint8_t* buffer, std::size_t wanted, std::string*) {
        ++reads;
        if (position > stream.size() || wanted > stream.size() - position)
            return false;
        std::memcpy(buffer, stream.data() + position, wanted);
        return true;
    };
    CSolidBlockReader reader;
    auto read = [&](std::uint64_t position, std::uint64_t length, std::size_t member, std::size_t count) {
        std::string bytes;
        auto sink = [&bytes](const std::uint8_t* data, std::size_t n) {
            bytes.append(reinterpret_cast<const char*>(data), n);
            return true;
        };
        std::string error;
        EXPECT_TRUE(
            reader.ReadMember(readAt, position, length, kPassword, member, count, sink, nullptr, &error))
            << error;
        return bytes;
    };
    EXPECT_EQ(read(0, first.size(), 0, 4), "hello");
    EXPECT_EQ(read(0, first.size(), 1, 4), large);
    // Reading block B between the reads of A checks that kept members survive a different block.
    EXPECT_EQ(read(first.size(), second.size(), 0, 1), "abc");
    // The small repeat comes from what the reader kept: not one byte read.
    reads = 0;
    EXPECT_EQ(read(0, first.size(), 2, 4), "hello");
    EXPECT_EQ(reads, 0);
    // The large one was too large to keep: the block is decoded again, and gives the same bytes.
    EXPECT_EQ(read(0, first.size(), 3, 4), large);
    EXPECT_GT(reads, 0);
}

} // namespace
} // namespace qb
