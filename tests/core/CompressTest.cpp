// The compression component, the stream decoder and the compression settings.
#include "package/ChunkFormat.h"
#include "package/build/BuildPreparation.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
#include "package/codec/DataDecompress.h"
#include "platform/NativeFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <semaphore>
#include <set>
#include <thread>

namespace qb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One password for every stream in this file, so each stream decodes with the same key.
constexpr std::uint32_t kPassword = 0x12345678;
constexpr std::size_t kChunk = kChunkInputSize;

// Text-like bytes that deflate well.
Bytes TextBytes(std::size_t size, std::uint32_t seed)
{
    // TextBytes draws words from the ten entries with a seeded generator, so the same seed always
    // gives the same bytes. The reserve leaves room for the last word, which may run past `size`
    // before the cut.
    static const char* const kWords[] = {"install",  "folder ",  "the ", "setup ", "registry\r\n",
                                         "Program ", "shortcut", "; ",   "files=", "0123"};
    std::mt19937 random(seed);
    Bytes bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        const char* word = kWords[random() % 10];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    bytes.resize(size);
    return bytes;
}

// Random bytes: deflate cannot shrink them, so their chunks are stored.
Bytes NoiseBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    Bytes bytes(size);
    // Each byte is the top 8 bits of a 64-bit draw.
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random() >> 56);
    return bytes;
}

// Chunk-sized pieces alternating between text and noise, with a ragged tail.
Bytes MixedBytes(std::size_t chunks, std::size_t tail)
{
    Bytes bytes;
    for (std::size_t i = 0; i < chunks; ++i) {
        // Even pieces are text (deflated chunks) and odd pieces noise (stored chunks).
        // MixedBytes(2, 4000), for example, gives text, noise and then 4000 text bytes: three
        // chunks.
        Bytes piece = i % 2 == 0 ? TextBytes(kChunk, static_cast<std::uint32_t>(i)) : NoiseBytes(kChunk, i);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    Bytes last = TextBytes(tail, 99);
    bytes.insert(bytes.end(), last.begin(), last.end());
    return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// What the callbacks saw, with the packager's semaphore as the waiter.
struct Receiver
{
    // The mutex guards the stream, the write count and the thread set, because the callbacks run
    // on the component's threads while the test may read them.
    std::mutex mutex;
    Bytes stream;
    int writes = 0;
    std::atomic<int> completions{0};
    std::set<std::thread::id> callbackThreads;
    std::binary_semaphore done{0};
    // When set, the first write cancels the component from inside its own callback. That write is
    // still accepted, so exactly one write reaches the stream.
    TCCSuperDataCompress* cancelOnFirstWrite = nullptr;
    bool refuseWrites = false;

    // Write records the calling thread and counts the call. It may trigger the cancel, and it
    // returns false before appending when refusing. Otherwise it appends the bytes and reports
    // them all accepted, so the component never has to resend part of a block.
    static bool Write(void* context, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t* accepted)
    {
        auto* self = static_cast<Receiver*>(context);
        std::lock_guard lock(self->mutex);
        self->callbackThreads.insert(std::this_thread::get_id());
        ++self->writes;
        if (self->cancelOnFirstWrite && self->writes == 1)
            self->cancelOnFirstWrite->CancelCompress();
        if (self->refuseWrites)
            return false;
        self->stream.insert(self->stream.end(), bytes, bytes + count);
        *accepted = count;
        return true;
    }

    static void Complete(void* context)
    {
        auto* self = static_cast<Receiver*>(context);
        {
            std::lock_guard lock(self->mutex);
            self->callbackThreads.insert(std::this_thread::get_id());
        }
        // The count is raised before the semaphore is released, so a test woken by acquire already
        // sees it.
        self->completions++;
        self->done.release();
    }
};

struct RunResult
{
    bool succeeded = false;
    std::uint64_t inputSize = 0;
    std::uint64_t outputSize = 0;
    std::string error;
};

// Runs one file through the component the way the packager does: set up, start, wait on the semaphore.
RunResult RunCompress(TCCSuperDataCompress& compress, NativeFileHandle input, Receiver& receiver)
{
    compress.SetInFileHandle(input);
    compress.SetWriteCallBack(&Receiver::Write, &receiver);
    compress.SetCompressCompleteCallBack(&Receiver::Complete, &receiver);
    compress.StartCompress();
    receiver.done.acquire();
    return {compress.LastCompressSucceeded(), compress.LastInputSize(), compress.LastOutputSize(),
            compress.LastError()};
}

// CompressBytes writes the data to a temporary file, runs it through a new component and checks
// four things: success, the input size, an output size equal to the bytes received, and exactly
// one completion.
Bytes CompressBytes(const Bytes& data, std::uint32_t password, int level = 6, RunResult* result = nullptr)
{
    test::TempDir dir;
    WriteBytes(dir.File("in.bin"), data);
    NativeFileHandle input = OpenNativeFile(dir.File("in.bin"), FileOpenMode::Read);
    EXPECT_NE(input, kInvalidFileHandle);
    TCCSuperDataCompress compress;
    compress.SetPass(password);
    compress.SetLevel(level);
    Receiver receiver;
    RunResult run = RunCompress(compress, input, receiver);
    // The component's thread is waited for before the input handle is closed, so it is done with
    // the handle first.
    compress.WaitForCompress();
    CloseNativeFile(input);
    EXPECT_TRUE(run.succeeded) << run.error;
    EXPECT_EQ(run.inputSize, data.size());
    EXPECT_EQ(run.outputSize, receiver.stream.size());
    EXPECT_EQ(receiver.completions, 1);
    if (result)
        *result = run;
    return receiver.stream;
}

// The headers of a stream, walked with the layout alone.
std::vector<ChunkHeader> WalkChunks(const Bytes& stream)
{
    // WalkChunks steps from header to header by the header size plus each payload size. It stops
    // when fewer bytes than a header remain, and the final position must be exactly the stream's
    // end, so leftover bytes or an overrun fail the check.
    std::vector<ChunkHeader> chunks;
    std::size_t pos = 0;
    while (pos + kChunkHeaderSize <= stream.size()) {
        ChunkHeader header;
        EXPECT_TRUE(DecodeChunkHeader(stream.data() + pos, header));
        chunks.push_back(header);
        pos += kChunkHeaderSize + header.payloadSize;
    }
    EXPECT_EQ(pos, stream.size());
    return chunks;
}

TEST(Compress, RoundTripsAcrossChunkBoundariesAndLevels)
{
    struct Case
    {
        const char* name;
        Bytes data;
        int level;
        std::size_t chunks;
        bool storedChunk;  // at least one chunk is stored
        bool deflateChunk; // at least one chunk is deflated
    };
    // Chunk counts round up. "mixed, level 1" is five full chunks plus 12345 bytes, giving 6
    // chunks. A single byte cannot be shrunk and is stored. Levels 0 and 99, outside the range,
    // must still produce a deflated chunk that round-trips.
    const Case kCases[] = {
        {"empty", {}, 6, 0, false, false},
        {"one byte", {0x41}, 6, 1, true, false},
        {"one chunk of text", TextBytes(kChunk, 1), 6, 1, false, true},
        {"one chunk and one byte", TextBytes(kChunk + 1, 2), 6, 2, true, true},
        {"mixed, level 1", MixedBytes(5, 12345), 1, 6, true, true},
        {"mixed, level 12", MixedBytes(3, 777), 12, 4, true, true},
        {"level below the range", TextBytes(5000, 3), 0, 1, false, true},
        {"level above the range", TextBytes(5000, 4), 99, 1, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = CompressBytes(c.data, kPassword, c.level);
        const std::vector<ChunkHeader> chunks = WalkChunks(stream);
        ASSERT_EQ(chunks.size(), c.chunks);
        bool stored = false;
        bool deflated = false;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const bool last = i + 1 == chunks.size();
            // Only the last chunk carries the last flag, and every chunk before it holds a full
            // kChunk of input.
            EXPECT_EQ((chunks[i].flags & kChunkFlagLast) != 0, last) << i;
            if (!last) {
                EXPECT_EQ(chunks[i].inputSize, kChunk) << i;
            }
            stored = stored || chunks[i].method == kChunkMethodStored;
            deflated = deflated || chunks[i].method == kChunkMethodDeflate;
        }
        EXPECT_EQ(stored, c.storedChunk);
        EXPECT_EQ(deflated, c.deflateChunk);

        Bytes decoded;
        std::string error;
        EXPECT_TRUE(DecompressBuffer(stream.data(), stream.size(), kPassword, decoded, &error)) << error;
        EXPECT_TRUE(decoded == c.data);
    }
}

TEST(Compress, KeepsChunkOrderWhenWorkersFinishOutOfTurn)
{
    // Noise chunks are quick to give up on, text chunks at level 12 are slow: the two workers
    // finish out of order all the time, yet each chunk must appear at its place with its own CRC.
    const Bytes data = MixedBytes(12, 5000);
    const Bytes stream = CompressBytes(data, kPassword, 12);
    const std::vector<ChunkHeader> chunks = WalkChunks(stream);
    // Twelve full chunks plus a 5000-byte tail make 13 chunks.
    ASSERT_EQ(chunks.size(), 13u);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // The size is kChunk for every chunk but the last, which gets the remaining 5000 bytes.
        const std::size_t size = std::min(kChunk, data.size() - i * kChunk);
        EXPECT_EQ(chunks[i].inputSize, size);
        // Each header's CRC must be zlib's CRC-32, started from 0, over that chunk's own slice of
        // the input. A chunk written at another chunk's place would fail this check.
        EXPECT_EQ(chunks[i].crc32, crc32(0, data.data() + i * kChunk, static_cast<uInt>(size))) << i;
        // Odd chunks hold noise and must be stored; even chunks and the text tail must be
        // deflated.
        EXPECT_EQ(chunks[i].method, i % 2 == 1 ? kChunkMethodStored : kChunkMethodDeflate) << i;
    }
    Bytes decoded;
    ASSERT_TRUE(DecompressBuffer(stream.data(), stream.size(), kPassword, decoded));
    EXPECT_TRUE(decoded == data);
}

TEST(Compress, OneObjectServesFileAfterFileFromItsOwnThreads)
{
    // The packager's way: one component, the next file started right after the semaphore.
    test::TempDir dir;
    // Empty files sit between others and at the end, so a run that follows an empty file must
    // still work.
    const std::vector<Bytes> files = {TextBytes(3000, 1), {}, MixedBytes(2, 10), NoiseBytes(10, 2), {}};
    TCCSuperDataCompress compress;
    compress.SetPass(kPassword);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = dir.File("f" + std::to_string(i));
        WriteBytes(path, files[i]);
        NativeFileHandle input = OpenNativeFile(path, FileOpenMode::Read);
        Receiver receiver;
        const RunResult run = RunCompress(compress, input, receiver);
        // The results are read right after the semaphore, before the component's thread is idle.
        EXPECT_TRUE(run.succeeded) << run.error;
        EXPECT_EQ(run.inputSize, files[i].size());
        compress.WaitForCompress();
        CloseNativeFile(input);
        EXPECT_EQ(receiver.completions, 1);
        EXPECT_EQ(run.outputSize, receiver.stream.size());
        // No callback runs on the test's thread: both come from the component's own threads.
        EXPECT_EQ(receiver.callbackThreads.count(std::this_thread::get_id()), 0u);
        if (files[i].empty()) {
            // An empty file gives an empty stream, and DecompressBuffer accepts an empty stream as
            // an empty file.
            EXPECT_TRUE(receiver.stream.empty());
        }
        Bytes decoded;
        EXPECT_TRUE(DecompressBuffer(receiver.stream.data(), receiver.stream.size(), kPassword, decoded));
        EXPECT_TRUE(decoded == files[i]);
    }
}

TEST(Compress, FailuresStillCompleteOnceAndAreReported)
{
    test::TempDir dir;
    const Bytes data = MixedBytes(4, 100);
    WriteBytes(dir.File("in.bin"), data);

    struct Case
    {
        const char* name;
        enum
        {
            WriteOnlyHandle, // the input cannot be read
            ClosedHandle,
            NoHandle,
            RefusedWrite,
            Cancelled,
            NoWriteCallBack,
        } kind;
    };
    const Case kCases[] = {
        {"write-only input", Case::WriteOnlyHandle},
        {"closed input", Case::ClosedHandle},
        {"no input", Case::NoHandle},
        {"refused write", Case::RefusedWrite},
        {"cancelled", Case::Cancelled},
        {"no write callback", Case::NoWriteCallBack},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TCCSuperDataCompress compress;
        compress.SetPass(kPassword);
        Receiver receiver;
        NativeFileHandle input = kInvalidFileHandle;
        if (c.kind == Case::WriteOnlyHandle)
            input = OpenNativeFile(dir.File("out.bin"), FileOpenMode::Create);
        else if (c.kind != Case::NoHandle)
            input = OpenNativeFile(dir.File("in.bin"), FileOpenMode::Read);
        if (c.kind == Case::ClosedHandle)
            CloseNativeFile(input);
        receiver.refuseWrites = c.kind == Case::RefusedWrite;
        if (c.kind == Case::Cancelled)
            receiver.cancelOnFirstWrite = &compress;

        compress.SetInFileHandle(input);
        // In the NoWriteCallBack case a null write callback is set. The completion callback still
        // has to fire once.
        compress.SetWriteCallBack(c.kind == Case::NoWriteCallBack ? nullptr : &Receiver::Write, &receiver);
        compress.SetCompressCompleteCallBack(&Receiver::Complete, &receiver);
        compress.StartCompress();
        receiver.done.acquire();
        // The result is already known when the semaphore is acquired, before WaitForCompress.
        EXPECT_FALSE(compress.LastCompressSucceeded());
        EXPECT_FALSE(compress.LastError().empty());
        if (c.kind == Case::WriteOnlyHandle || c.kind == Case::ClosedHandle) {
            EXPECT_NE(compress.LastError().find("cannot be read"), std::string::npos) << compress.LastError();
        }
        compress.WaitForCompress();
        EXPECT_EQ(receiver.completions, 1);
        if (c.kind == Case::RefusedWrite || c.kind == Case::Cancelled) {
            // After a refusal or a cancel in the first write, no second write is attempted.
            EXPECT_EQ(receiver.writes, 1); // nothing more is written after a refusal or a cancel
        }
        // Only handles this case still holds open are closed: the closed case closed its handle
        // already, and the no-input case never had one.
        if (c.kind != Case::ClosedHandle && c.kind != Case::NoHandle)
            CloseNativeFile(input);
        // Whatever came out is not a complete stream.
        Bytes decoded;
        // Any bytes a failed run produced must not decode as a complete stream.
        if (!receiver.stream.empty()) {
            EXPECT_FALSE(
                DecompressBuffer(receiver.stream.data(), receiver.stream.size(), kPassword, decoded));
        }
    }
}

TEST(Compress, StreamDependsOnThePassword)
{
    const Bytes data = MixedBytes(2, 4000); // deflate, stored and deflate chunks
    const Bytes streamA = CompressBytes(data, kPassword);
    const Bytes streamB = CompressBytes(data, kPassword + 1);
    // Both streams have the same size, because the password changes only the payload bytes, not
    // the compression.
    ASSERT_EQ(streamA.size(), streamB.size());
    EXPECT_FALSE(streamA == streamB);
    // Every chunk's payload differs, not just the first.
    const std::vector<ChunkHeader> chunks = WalkChunks(streamA);
    std::size_t pos = 0;
    for (const ChunkHeader& header : chunks) {
        // The headers are identical under both passwords, since they describe the plain input.
        // Only the payloads differ.
        EXPECT_TRUE(std::equal(streamA.begin() + pos, streamA.begin() + pos + kChunkHeaderSize,
                               streamB.begin() + pos));
        pos += kChunkHeaderSize;
        EXPECT_FALSE(std::equal(streamA.begin() + pos, streamA.begin() + pos + header.payloadSize,
                                streamB.begin() + pos));
        pos += header.payloadSize;
    }

    Bytes decoded;
    std::string error;
    EXPECT_FALSE(DecompressBuffer(streamA.data(), streamA.size(), kPassword + 1, decoded, &error));
    // With the wrong password decoding fails at the first chunk, and the error names chunk 0.
    EXPECT_NE(error.find("chunk 0"), std::string::npos) << error;
    // A stored chunk alone is caught by its CRC.
    const Bytes noise = CompressBytes(NoiseBytes(300, 5), kPassword);
    // Three hundred noise bytes make one stored chunk with no deflate data to fail on. Only the
    // CRC check can tell the password is wrong, here one with its top bit flipped.
    EXPECT_FALSE(DecompressBuffer(noise.data(), noise.size(), kPassword ^ 0x80000000u, decoded, &error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

// Rewrites the little-endian 32-bit field at `offset`.
void SetField(Bytes& stream, std::size_t offset, std::uint32_t value)
{
    // The field is written little-endian through the format's own helper, so damaged sizes are
    // encoded as a real writer would encode them.
    chunk::PutLe32(stream.data() + offset, value);
}

TEST(Decompress, RefusesDamagedAndTruncatedStreams)
{
    // Chunk 0: a full text chunk (deflate), chunk 1: 3000 noise bytes (stored, last).
    Bytes data = TextBytes(kChunk, 7);
    const Bytes noise = NoiseBytes(3000, 8);
    data.insert(data.end(), noise.begin(), noise.end());
    const Bytes good = CompressBytes(data, kPassword);
    const std::vector<ChunkHeader> chunks = WalkChunks(good);
    ASSERT_EQ(chunks.size(), 2u);
    ASSERT_EQ(chunks[0].method, kChunkMethodDeflate);
    ASSERT_EQ(chunks[1].method, kChunkMethodStored);
    // Chunk 1's header starts right after chunk 0's header and payload.
    const std::size_t second = kChunkHeaderSize + chunks[0].payloadSize; // where chunk 1 starts

    struct Case
    {
        const char* name;
        void (*damage)(Bytes& stream, std::size_t second);
    };
    // The offsets follow the header as read field by field further below: bytes 0 and 1 are the
    // signature, 2 the method, 3 the flags, 4 the input size, 8 the payload size and 12 the CRC.
    // Every damage must be refused with an error text.
    const Case kCases[] = {
        {"deflate payload byte", [](Bytes& s, std::size_t) { s[kChunkHeaderSize + 100] ^= 0x01; }},
        {"stored payload byte", [](Bytes& s, std::size_t at) { s[at + kChunkHeaderSize + 5] ^= 0x40; }},
        {"signature", [](Bytes& s, std::size_t) { s[0] = 'X'; }},
        {"unknown method", [](Bytes& s, std::size_t) { s[2] = 7; }},
        {"stored marked as deflate", [](Bytes& s, std::size_t at) { s[at + 2] = kChunkMethodDeflate; }},
        {"deflate marked as stored", [](Bytes& s, std::size_t) { s[2] = kChunkMethodStored; }},
        {"unknown flag", [](Bytes& s, std::size_t at) { s[at + 3] |= 0x02; }},
        {"first chunk marked last", [](Bytes& s, std::size_t) { s[3] = kChunkFlagLast; }},
        {"last chunk not marked", [](Bytes& s, std::size_t at) { s[at + 3] = 0; }},
        {"huge input size", [](Bytes& s, std::size_t) { SetField(s, 4, 0xFFFFFFF0u); }},
        {"input size one over the chunk", [](Bytes& s, std::size_t) { SetField(s, 4, kChunkInputSize + 1); }},
        {"input size short in a full chunk",
         [](Bytes& s, std::size_t) { SetField(s, 4, kChunkInputSize - 1); }},
        {"zero input size", [](Bytes& s, std::size_t at) { SetField(s, at + 4, 0); }},
        {"huge payload size", [](Bytes& s, std::size_t) { SetField(s, 8, 0xFFFFFFF0u); }},
        {"payload size one less",
         [](Bytes& s, std::size_t) { SetField(s, 8, chunk::GetLe32(s.data() + 8) - 1); }},
        {"CRC field", [](Bytes& s, std::size_t at) { s[at + 12] ^= 0x10; }},
        {"cut inside the last payload", [](Bytes& s, std::size_t) { s.pop_back(); }},
        {"cut inside the second header", [](Bytes& s, std::size_t at) { s.resize(at + 7); }},
        {"cut after the first chunk", [](Bytes& s, std::size_t at) { s.resize(at); }},
        {"cut to a few bytes", [](Bytes& s, std::size_t) { s.resize(5); }},
        {"bytes after the last chunk", [](Bytes& s, std::size_t) { s.push_back(0); }},
        {"chunks swapped",
         [](Bytes& s, std::size_t at) {
             Bytes swapped(s.begin() + static_cast<std::ptrdiff_t>(at), s.end());
             swapped.insert(swapped.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at));
             s = swapped;
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes stream = good;
        // Each case damages a fresh copy of the good stream, so cases never add up.
        c.damage(stream, second);
        Bytes decoded;
        std::string error;
        EXPECT_FALSE(DecompressBuffer(stream.data(), stream.size(), kPassword, decoded, &error));
        EXPECT_FALSE(error.empty());
    }

    // A reader that fails and a sink that refuses are failures too.
    std::string error;
    // A reader that fails on its first call must fail the decode even though the sink accepts
    // everything.
    EXPECT_FALSE(DecompressStream([](std::uint8_t*, std::size_t) { return false; }, good.size(), kPassword,
                                  [](const std::uint8_t*, std::size_t) { return true; }, nullptr, &error));
    EXPECT_FALSE(error.empty());
    std::size_t at = 0;
    // The reader hands out the good stream in order, so the only failure left is the sink's
    // refusal.
    auto read = [&](std::uint8_t* buffer, std::size_t count) {
        std::memcpy(buffer, good.data() + at, count);
        at += count;
        return true;
    };
    EXPECT_FALSE(DecompressStream(
        read, good.size(), kPassword, [](const std::uint8_t*, std::size_t) { return false; }, nullptr,
        &error));
    EXPECT_FALSE(error.empty());
}

TEST(Decompress, RandomDamageNeverYieldsWrongBytes)
{
    const Bytes data = MixedBytes(1, 20000);
    const Bytes good = CompressBytes(data, kPassword);
    std::mt19937 random(11);
    // A fixed seed makes the 300 single-bit flips the same on every run.
    for (int round = 0; round < 300; ++round) {
        Bytes stream = good;
        const std::size_t pos = random() % stream.size();
        stream[pos] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        Bytes decoded;
        // A flip in the unused bits at the end of a deflate block may go unnoticed, but then the
        // bytes are the original ones.
        if (DecompressBuffer(stream.data(), stream.size(), kPassword, decoded)) {
            EXPECT_TRUE(decoded == data) << "flip at " << pos;
        }
    }
}

TEST(Decompress, ZlibInflateReadsTheChunks)
{
    // An independent reader: the header read field by field, the keystream undone, then zlib's
    // raw inflate and zlib's CRC-32, as the installer runtime will do it.
    const Bytes data = MixedBytes(2, 54321);
    const Bytes stream = CompressBytes(data, kPassword);
    Bytes decoded;
    std::size_t pos = 0;
    bool sawLast = false;
    for (std::uint32_t index = 0; pos < stream.size(); ++index) {
        ASSERT_FALSE(sawLast);
        const std::uint8_t* h = stream.data() + pos;
        // The first two header bytes must be the signature values, checked here without the
        // decoder's help.
        ASSERT_EQ(h[0], 0x51);
        ASSERT_EQ(h[1], 0x43);
        const std::uint8_t method = h[2];
        sawLast = (h[3] & 1) != 0;
        // The fields are assembled little-endian. The top byte is widened to 32 bits before the
        // shift by 24 so the shift cannot land in an int's sign bit.
        const std::uint32_t inputSize =
            h[4] | h[5] << 8 | h[6] << 16 | static_cast<std::uint32_t>(h[7]) << 24;
        const std::uint32_t payloadSize =
            h[8] | h[9] << 8 | h[10] << 16 | static_cast<std::uint32_t>(h[11]) << 24;
        const std::uint32_t crc = h[12] | h[13] << 8 | h[14] << 16 | static_cast<std::uint32_t>(h[15]) << 24;
        pos += kChunkHeaderSize;
        // The payload must lie wholly inside the stream before it is copied.
        ASSERT_LE(pos + payloadSize, stream.size());
        Bytes payload(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                      stream.begin() + static_cast<std::ptrdiff_t>(pos + payloadSize));
        pos += payloadSize;
        // Scrambling is an XOR with a keystream chosen by password and chunk index, so applying it
        // again to the payload undoes it.
        ScrambleChunkPayload(payload.data(), payload.size(), kPassword, index);

        Bytes plain(inputSize);
        if (method == kChunkMethodStored) {
            plain = payload;
        } else {
            ASSERT_EQ(method, kChunkMethodDeflate);
            z_stream z{};
            // A window-bits value of -15 makes inflate read raw deflate data with no zlib header
            // or trailer.
            ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
            z.next_in = payload.data();
            z.avail_in = payloadSize;
            z.next_out = plain.data();
            z.avail_out = inputSize;
            // One Z_FINISH call must inflate the whole chunk into exactly inputSize bytes and
            // consume every payload byte.
            EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << index;
            EXPECT_EQ(z.total_out, inputSize);
            EXPECT_EQ(z.avail_in, 0u);
            inflateEnd(&z);
        }
        EXPECT_EQ(crc32(0, plain.data(), inputSize), crc) << index;
        decoded.insert(decoded.end(), plain.begin(), plain.end());
    }
    EXPECT_TRUE(sawLast);
    EXPECT_TRUE(decoded == data);
}

TEST(Compress, KeystreamMatchesTheWrittenRecipe)
{
    // First keystream words of password 1, chunk 2: splitmix64 from state 0x0000000100000002.
    std::uint64_t state = 0x0000000100000002ULL;
    auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    const std::uint64_t first = next();
    const std::uint64_t second = next();
    std::uint8_t bytes[11] = {};
    // Scrambling zero bytes leaves the keystream itself: bytes 0 to 7 are the first word low byte
    // first, and bytes 8 to 10 are the low three bytes of the second word.
    ScrambleChunkPayload(bytes, sizeof bytes, 1, 2);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(bytes[k], static_cast<std::uint8_t>(first >> (8 * k))) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(bytes[8 + k], static_cast<std::uint8_t>(second >> (8 * k))) << k;
    // A second scramble with the same password and chunk brings every byte back to zero.
    ScrambleChunkPayload(bytes, sizeof bytes, 1, 2);
    for (std::uint8_t byte : bytes)
        EXPECT_EQ(byte, 0);

    // The check values of the format description: the stream must never change under a reader.
    const std::uint8_t kChunk0[12] = {0x5A, 0x88, 0x3A, 0xAA, 0x72, 0xBC, 0x0C, 0x55, 0xC8, 0xE8, 0x0D, 0x43};
    const std::uint8_t kChunk1[12] = {0xB4, 0xA3, 0x34, 0xEC, 0x08, 0xE0, 0xCC, 0x06, 0x27, 0x31, 0xC3, 0xF3};
    std::uint8_t zeros0[12] = {};
    std::uint8_t zeros1[12] = {};
    // Scrambling zeros exposes the keystream for chunks 0 and 1 under this password, which must
    // equal the fixed tables above.
    ScrambleChunkPayload(zeros0, 12, 0x5142554E, 0);
    ScrambleChunkPayload(zeros1, 12, 0x5142554E, 1);
    EXPECT_EQ(std::memcmp(zeros0, kChunk0, 12), 0);
    EXPECT_EQ(std::memcmp(zeros1, kChunk1, 12), 0);
}

TEST(CompressSettings, ReadsDecimalSettingsWithDefaults)
{
    struct Case
    {
        const char* text; // null: the setting is missing
        std::uint32_t password;
        int level;
    };
    // Both settings must be plain decimal digits. The password takes anything up to 4294967295,
    // including 0. The level takes only 1 to 12. A sign, space, hex prefix, letters or overflow
    // falls back to the default.
    const Case kCases[] = {
        {nullptr, kDefaultCompressPassword, kDefaultCompressLevel},
        {"", kDefaultCompressPassword, kDefaultCompressLevel},
        {"1", 1, 1},
        {"12", 12, 12},
        {"0", 0, kDefaultCompressLevel},
        {"13", 13, kDefaultCompressLevel},
        {"4294967295", 4294967295u, kDefaultCompressLevel},
        {"4294967296", kDefaultCompressPassword, kDefaultCompressLevel},
        {"-1", kDefaultCompressPassword, kDefaultCompressLevel},
        {"+5", kDefaultCompressPassword, kDefaultCompressLevel},
        {" 5", kDefaultCompressPassword, kDefaultCompressLevel},
        {"5 ", kDefaultCompressPassword, kDefaultCompressLevel},
        {"0x10", kDefaultCompressPassword, kDefaultCompressLevel},
        {"abc", kDefaultCompressPassword, kDefaultCompressLevel},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // A new store for each case, so the settings start out missing.
        test::MemorySettingsStore store;
        if (c.text) {
            // The same text is written to both settings, so one case checks how each setting reads
            // it.
            WriteProgramSetting(kCompressPasswordSetting, c.text);
            WriteProgramSetting(kCompressLevelSetting, c.text);
        }
        EXPECT_EQ(GetCompressPassword(), c.password);
        EXPECT_EQ(GetCompressLevel(), c.level);
    }
}

TEST(CompressSettings, MethodDefaultsToDeflateAndLevelsFollowTheMethod)
{
    struct Case
    {
        const char* method; // null: the setting is missing
        const char* level;  // null: the setting is missing
        CompressMethod expectedMethod;
        int deflateLevel;
        int solidLevel;
    };
    // The method name is matched exactly, so "Solid" gives Deflate. The level setting always sets
    // the deflate level but sets the solid level only when the method is solid. An invalid level
    // such as 0 leaves both at their defaults.
    const Case kCases[] = {
        {nullptr, nullptr, CompressMethod::Deflate, kDefaultCompressLevel, kDefaultSolidCompressLevel},
        {"deflate", "12", CompressMethod::Deflate, 12, kDefaultSolidCompressLevel},
        {"solid", "9", CompressMethod::Solid, 9, 9},
        {"solid", "1", CompressMethod::Solid, 1, 1},
        {"Solid", "10", CompressMethod::Deflate, 10, kDefaultSolidCompressLevel},
        {"lzma", "0", CompressMethod::Deflate, kDefaultCompressLevel, kDefaultSolidCompressLevel},
        {"", "", CompressMethod::Deflate, kDefaultCompressLevel, kDefaultSolidCompressLevel},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.method ? c.method : "(missing)") + " " +
                     (c.level ? c.level : "(missing)"));
        test::MemorySettingsStore store;
        if (c.method)
            WriteProgramSetting(kCompressMethodSetting, c.method);
        if (c.level)
            WriteProgramSetting(kCompressLevelSetting, c.level);
        EXPECT_EQ(GetCompressMethod(), c.expectedMethod);
        EXPECT_EQ(GetCompressLevel(CompressMethod::Deflate), c.deflateLevel);
        EXPECT_EQ(GetCompressLevel(CompressMethod::Solid), c.solidLevel);
    }
    BuildOptions options;
    // A default-built BuildOptions must start with the same method the settings default to.
    EXPECT_EQ(options.method, kDefaultCompressMethod);
}

} // namespace
} // namespace qb
