// The build's compression pipeline: its streams against the component's, identical files, failures
// of files read ahead, files that change size under it, and limits that force it to wait.
#include "package/build/CompressPipeline.h"

#include "package/ChunkFormat.h"
#include "package/codec/ChunkEncoder.h"
#include "package/codec/DataCompress.h"
#include "package/codec/DataDecompress.h"
#include "support/PackageFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <semaphore>

namespace qb {
namespace {

using test::NoiseBytes;
using test::TempDir;
using test::WriteFile;

constexpr std::uint32_t kPassword = 0x5142554E;
constexpr std::size_t kChunk = kChunkInputSize;

std::string TextBytes(std::size_t size, std::uint32_t seed)
{
    std::string text;
    for (std::uint32_t i = seed; text.size() < size; ++i)
        text += "entry " + std::to_string(i % 977) + " of the list; ";
    text.resize(size);
    return text;
}

// Chunk-sized pieces alternating between text and noise (deflated and stored chunks).
std::string MixedBytes(std::size_t chunks, std::size_t tail)
{
    std::string bytes;
    for (std::size_t i = 0; i < chunks; ++i)
        bytes += i % 2 == 0 ? TextBytes(kChunk, static_cast<std::uint32_t>(i)) : NoiseBytes(kChunk, 7 + i);
    return bytes + TextBytes(tail, 99);
}

// The stream the per-file component makes of a file.
std::string ComponentStream(const std::string& path, int level)
{
    TCCSuperDataCompress compress;
    compress.SetPass(kPassword);
    compress.SetLevel(level);
    struct Sink
    {
        std::string stream;
        std::binary_semaphore done{0};
    } sink;
    NativeFileHandle input = OpenNativeFile(path, FileOpenMode::Read);
    EXPECT_NE(input, kInvalidFileHandle);
    compress.SetInFileHandle(input);
    compress.SetWriteCallBack(
        [](void* context, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t* accepted) {
            static_cast<Sink*>(context)->stream.append(reinterpret_cast<const char*>(bytes), count);
            *accepted = count;
            return true;
        },
        &sink);
    compress.SetCompressCompleteCallBack([](void* context) { static_cast<Sink*>(context)->done.release(); },
                                         &sink);
    compress.StartCompress();
    sink.done.acquire();
    compress.WaitForCompress();
    EXPECT_TRUE(compress.LastCompressSucceeded()) << compress.LastError();
    CloseNativeFile(input);
    return sink.stream;
}

// The current file's stream from the pipeline; `chunks` receives the count of write calls.
std::string PipelineStream(CCompressPipeline& pipeline, std::size_t* chunks = nullptr,
                           std::uint64_t* lastProgress = nullptr)
{
    std::string stream;
    std::size_t calls = 0;
    std::string error;
    std::int64_t length = pipeline.WriteStream(
        [&](const std::uint8_t* bytes, std::size_t count) {
            stream.append(reinterpret_cast<const char*>(bytes), count);
            ++calls;
            return true;
        },
        [&](std::uint64_t done) {
            if (lastProgress)
                *lastProgress = done;
        },
        &error);
    EXPECT_EQ(length, static_cast<std::int64_t>(stream.size())) << error;
    if (chunks)
        *chunks = calls;
    return stream;
}

std::string Decode(const std::string& stream)
{
    std::vector<std::uint8_t> output;
    std::string error;
    EXPECT_TRUE(DecompressBuffer(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size(),
                                 kPassword, output, &error))
        << error;
    return std::string(output.begin(), output.end());
}

// Each file in the list is checked against a fresh component run on the same path at the same
// level. The pipeline's stream must therefore match byte for byte, not merely decode to the same
// contents.
TEST(CompressPipeline, StreamsEqualThoseOfTheComponentFileByFile)
{
    TempDir dir;
    // The list covers an empty file, one byte, incompressible bytes and sizes one under, on and
    // one over a chunk boundary. It also has mixed deflated and stored chunks, a large file, and
    // at index 9 a second empty file that duplicates index 0.
    const std::vector<std::string> contents = {
        "",
        "x",
        TextBytes(5000, 1),
        NoiseBytes(5000, 2),
        TextBytes(kChunk - 1, 3),
        TextBytes(kChunk, 4),
        TextBytes(kChunk + 1, 5),
        MixedBytes(3, 4321),
        TextBytes(300 * 1024, 6), // above the size of the buffers made to measure
        "",
        TextBytes(20, 7),
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        paths.push_back(dir.File("f" + std::to_string(i)));
        WriteFile(paths.back(), contents[i]);
    }
    const std::vector<bool> compress(paths.size(), true);
    struct Case
    {
        const char* name;
        int level;
        PipelineLimits limits;
    };
    // Each case builds a new pipeline over the same files, so a tight limit that makes the
    // pipeline wait at nearly every step must still yield the same streams as the default limits.
    const Case kCases[] = {
        {"level 6, default limits", 6, {}},
        {"level 1, one file and one byte in flight, one worker", 1, {1, 1, 1}},
        {"level 12, two files and three chunks in flight", 12, {2, 6 * kChunk, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Files must be taken in list order. Each takes NextFile, then at most one WriteStream,
        // then FinishFile before the next NextFile.
        CCompressPipeline pipeline(paths, compress, kPassword, c.level, c.limits);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(i);
            const CCompressPipeline::FileInfo& info = pipeline.NextFile();
            ASSERT_TRUE(info.opened);
            EXPECT_EQ(info.size, contents[i].size());
            // A file the pipeline compresses is read by the pipeline itself, so no handle is
            // handed to the caller.
            EXPECT_EQ(info.handle, kInvalidFileHandle) << "a compressed file is read by the pipeline";
            CFile file;
            ASSERT_TRUE(file.Open(paths[i], CFile::kRead));
            // The time text must equal what CFile reports for the same path, so the packed file
            // keeps its source's time.
            EXPECT_EQ(info.timeText, file.GetTimeText());
            // Two empty files are identical: the second is not read again.
            if (i == 9) {
                // The duplicate index is that of the first identical file, here the empty file 0.
                // FinishFile is still needed to move on, even though no stream is taken.
                EXPECT_EQ(info.duplicateOf, 0u);
                pipeline.FinishFile();
                continue;
            }
            EXPECT_EQ(info.duplicateOf, CCompressPipeline::kNoFile);
            std::size_t chunks = 0;
            std::uint64_t progress = 0;
            const std::string stream = PipelineStream(pipeline, &chunks, &progress);
            // One write per chunk means the count rounds up: an empty file gives 0 writes, kChunk
            // bytes give 1 and kChunk + 1 bytes give 2.
            EXPECT_EQ(chunks, (contents[i].size() + kChunk - 1) / kChunk) << "one write per chunk";
            // After the last write the progress reported is the whole file size. An empty file
            // makes no write and so no progress call, and the value stays 0.
            EXPECT_EQ(progress, chunks == 0 ? 0 : contents[i].size());
            EXPECT_TRUE(stream == ComponentStream(paths[i], c.level)) << "the stream differs";
            EXPECT_TRUE(Decode(stream) == contents[i]);
            pipeline.FinishFile();
        }
    }
}

TEST(CompressPipeline, IdenticalFilesPointAtTheFirstEvenBeforeItIsWritten)
{
    TempDir dir;
    // Three chunks plus 100 bytes. The copy below flips one bit in the middle, so it has the same
    // size but other bytes, and size alone must not make a duplicate.
    const std::string big = MixedBytes(3, 100);
    std::string sameSize = big;
    sameSize[sameSize.size() / 2] ^= 1;
    struct File
    {
        std::string content;
        bool compress;
        std::size_t duplicateOf;
    };
    const std::size_t none = CCompressPipeline::kNoFile;
    // Twins are matched only among files with the same compress flag. File 3 has file 0's bytes
    // but is stored, and the stored empty file 6 is not a twin of the compressed empty file 5.
    // File 8 points at file 2 and file 10 at file 9.
    const File kFiles[] = {
        {big, true, none},   {big, true, 0},       {sameSize, true, none}, {big, false, none},
        {big, false, 3},     {"", true, none},     {"", false, none},      {"", true, 5},
        {sameSize, true, 2}, {"tiny", true, none}, {"tiny", true, 9},
    };
    std::vector<std::string> paths;
    std::vector<bool> compress;
    for (const File& file : kFiles) {
        paths.push_back(dir.File("f" + std::to_string(paths.size())));
        WriteFile(paths.back(), file.content);
        compress.push_back(file.compress);
    }
    CCompressPipeline pipeline(paths, compress, kPassword, 6);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        const CCompressPipeline::FileInfo& info = pipeline.NextFile();
        ASSERT_TRUE(info.opened);
        EXPECT_EQ(info.duplicateOf, kFiles[i].duplicateOf);
        // Only a stored file that is not a duplicate is handed back open, for the caller to copy
        // itself.
        const bool copied = !kFiles[i].compress && kFiles[i].duplicateOf == none;
        EXPECT_EQ(info.handle != kInvalidFileHandle, copied) << "only a stored file is left to the caller";
        if (copied) {
            std::string bytes(info.size, '\0');
            // Reading the whole size from the handle must return every byte, which shows the
            // pipeline has not moved the file position.
            EXPECT_EQ(ReadNativeFile(info.handle, bytes.data(), bytes.size()),
                      static_cast<std::int64_t>(bytes.size()));
            EXPECT_TRUE(bytes == kFiles[i].content) << "the handle is at the start of the file";
        }
        // No stream is ever taken: the first files are still in flight, or dropped, when their
        // twins are looked at.
        pipeline.FinishFile();
    }
}

TEST(CompressPipeline, FilesThatCannotBeOpenedOrReadStopTheReaderThere)
{
    TempDir dir;
    WriteFile(dir.File("good"), TextBytes(3 * kChunk, 1));
    WriteFile(dir.File("after"), "after");
    ::symlink("/proc/self/mem", dir.File("unreadable").c_str()); // opens, but offset 0 cannot be read
    struct Case
    {
        const char* name;
        std::string failing;
        bool opens;
    };
    const Case kCases[] = {
        {"missing file", dir.File("missing"), false},
        {"unreadable file", dir.File("unreadable"), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The failing file sits between two good ones, so the first file's stream must come out
        // whole before the failure is met.
        const std::vector<std::string> paths = {dir.File("good"), c.failing, dir.File("after")};
        const std::vector<bool> compress = {true, true, true};
        CCompressPipeline pipeline(paths, compress, kPassword, 6);
        ASSERT_TRUE(pipeline.NextFile().opened);
        EXPECT_TRUE(Decode(PipelineStream(pipeline)) == test::ReadFile(dir.File("good")))
            << "the file before the failing one is complete";
        pipeline.FinishFile();
        const CCompressPipeline::FileInfo& info = pipeline.NextFile();
        EXPECT_EQ(info.opened, c.opens);
        if (!c.opens) {
            // A file that cannot be opened reports opened false, and its open error names the
            // path. There is no stream to take, so the case ends here.
            EXPECT_NE(info.openError.find(c.failing), std::string::npos) << info.openError;
            continue;
        }
        std::string error;
        int writes = 0;
        // A file that opens but cannot be read fails in WriteStream with -1 before any write
        // reaches the writer.
        EXPECT_EQ(pipeline.WriteStream(
                      [&writes](const std::uint8_t*, std::size_t) {
                          ++writes;
                          return true;
                      },
                      nullptr, &error),
                  -1);
        EXPECT_EQ(writes, 0);
        // rfind at position 0 is a prefix test: the error must begin with kInputReadError and may
        // carry more detail after it.
        EXPECT_EQ(error.rfind(kInputReadError, 0), 0u) << error;
    }
}

TEST(CompressPipeline, RefusedWriteEndsTheStream)
{
    TempDir dir;
    WriteFile(dir.File("a"), MixedBytes(3, 10));
    WriteFile(dir.File("b"), "next");
    const std::vector<std::string> paths = {dir.File("a"), dir.File("b")};
    const std::vector<bool> compress = {true, true};
    CCompressPipeline pipeline(paths, compress, kPassword, 6);
    pipeline.NextFile();
    int writes = 0;
    // The error is preset to a non-empty text, so the check below shows that WriteStream clears it
    // rather than leaving it.
    std::string error = "unchanged";
    EXPECT_EQ(pipeline.WriteStream(
                  [&writes](const std::uint8_t*, std::size_t) {
                      ++writes;
                      // The writer takes the first chunk and refuses the second. MixedBytes(3, 10)
                      // has four chunks, so the refusal comes before the stream's end.
                      return writes < 2;
                  },
                  nullptr, &error),
              -1);
    // Exactly two calls means nothing more is offered to the writer after it refuses.
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(error.empty()) << "a refusal is the writer's own failure";
    // The rest of the file is dropped; the next one still comes.
    pipeline.FinishFile();
    // After FinishFile drops the rest of the refused file, the next file still opens and decodes
    // whole.
    ASSERT_TRUE(pipeline.NextFile().opened);
    EXPECT_EQ(Decode(PipelineStream(pipeline)), "next");
}

// Whether this process holds `path` open (the reader thread's files show in /proc/self/fd).
bool HoldsOpen(const std::string& path)
{
    // Each entry of /proc/self/fd is a link to the open file. The path must be canonical to match,
    // and read_symlink takes an error_code so a descriptor closed during the scan does not throw.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path)
            return true;
    }
    return false;
}

TEST(CompressPipeline, FileThatChangesAfterItsOpenFails)
{
    // The first file fills the byte limit, so the reader opens the second and then waits for
    // room before reading it; the second grows or shrinks in between. Only the size measured at
    // the open may be packed, so either change fails the file.
    struct Case
    {
        const char* name;
        std::size_t before;
        std::size_t after;
    };
    const Case kCases[] = {
        {"grows within a chunk", 5, 900},
        {"grows past a chunk", 5, kChunk + kChunk / 2},
        {"grows by one byte at a chunk's end", kChunk, kChunk + 1},
        {"shrinks", kChunk + 100, 3000},
        {"shrinks to nothing", 4000, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("first"), TextBytes(kChunk + 10, 1));
        WriteFile(dir.File("second"), TextBytes(c.before, 2));
        const std::vector<std::string> paths = {dir.File("first"), dir.File("second")};
        const std::vector<bool> compress = {true, true};
        // Four files, a byte limit of 2 * kChunk + 20 and a third limit of 2, set so the reader
        // waits between opening the second file and reading it.
        CCompressPipeline pipeline(paths, compress, kPassword, 6, {4, 2 * kChunk + 20, 2});
        ASSERT_EQ(pipeline.NextFile().size, kChunk + 10);
        bool opened = false;
        // The test polls until the reader holds the second file open: up to 20000 tries 500
        // microseconds apart, about ten seconds.
        for (int tries = 0; tries < 20000 && !opened; ++tries) {
            opened = HoldsOpen(std::filesystem::canonical(dir.File("second")).string());
            if (!opened)
                ::usleep(500);
        }
        ASSERT_TRUE(opened) << "the reader never opened the second file";
        // The size changes only after the open has measured it, in the window where the reader is
        // waiting for room.
        std::filesystem::resize_file(dir.File("second"), c.after);
        EXPECT_TRUE(Decode(PipelineStream(pipeline)) == test::ReadFile(dir.File("first")));
        pipeline.FinishFile();
        const CCompressPipeline::FileInfo& info = pipeline.NextFile();
        EXPECT_EQ(info.size, c.before) << "the size measured at the open";
        std::string error;
        std::int64_t length =
            pipeline.WriteStream([](const std::uint8_t*, std::size_t) { return true; }, nullptr, &error);
        EXPECT_EQ(length, -1);
        // The error must be exactly kSourceSizeChanged for growth and for shrinking alike, even
        // when the file shrinks to zero.
        EXPECT_EQ(error, kSourceSizeChanged);
        pipeline.FinishFile();
    }
}

TEST(CompressPipeline, DroppingTheRestWithFilesInFlightEndsCleanly)
{
    TempDir dir;
    std::vector<std::string> paths;
    // Forty files: every third is two chunks plus a tail, the rest about a thousand text bytes.
    // None is empty, so each stream taken below has bytes.
    for (int i = 0; i < 40; ++i) {
        paths.push_back(dir.File("f" + std::to_string(i)));
        WriteFile(paths.back(), i % 3 == 0 ? MixedBytes(2, 100 + i) : TextBytes(1000 + i, i));
    }
    const std::vector<bool> compress(paths.size(), true);
    // The pipeline is destroyed with nothing taken, after one whole file, and after five whole
    // files plus a sixth taken but not written. The test passes if destruction returns with files
    // still in flight.
    for (std::size_t taken : {0, 1, 5}) {
        SCOPED_TRACE(taken);
        CCompressPipeline pipeline(paths, compress, kPassword, 6, {8, 3 * kChunk, 0});
        for (std::size_t i = 0; i < taken; ++i) {
            pipeline.NextFile();
            EXPECT_FALSE(PipelineStream(pipeline).empty());
            pipeline.FinishFile();
        }
        if (taken == 5)
            pipeline.NextFile(); // a file taken and left half way
    }
}

} // namespace
} // namespace qb
