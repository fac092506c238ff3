// CCompressPipeline: opens, reads and compresses the files of a build ahead of the packager on a
// reader thread and worker threads, so all cores work across files, and hands every file to the
// build thread in packing order.
#pragma once

#include "platform/NativeFile.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qb {

// How far the reader may run ahead of the build thread.
struct PipelineLimits
{
    std::size_t files = 128;           // files opened and not yet finished by the build thread
    std::uint64_t bytes = 24ull << 20; // buffer bytes of the chunks in flight, input and output
    unsigned workers = 0;              // compressing threads; 0: one per core, at least 2
};

class CCompressPipeline
{
public:
    static constexpr std::size_t kNoFile = SIZE_MAX;

    // What the reader found when it opened a file.
    struct FileInfo
    {
        bool opened = false;
        std::string openError;  // "path: reason" of a file that could not be opened
        std::uint64_t size = 0; // measured at the open
        std::string timeText;   // its last-write time text (CFile::GetTimeText)
        // An earlier file of this run with the same bytes and compression choice (then nothing
        // is read), or kNoFile.
        std::size_t duplicateOf = kNoFile;
        // A stored file that is no duplicate: its source, open at its start until FinishFile.
        NativeFileHandle handle = kInvalidFileHandle;
    };

    using WriteFunction = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
    using ProgressFunction = std::function<void(std::uint64_t inputDone)>;

    // Starts reading `paths` in order at once; file i is compressed when `compress[i]` is true,
    // else the caller copies it from FileInfo::handle. Both lists are borrowed and must outlive
    // the pipeline. Identical files are found as CDuplicateFinder does, among earlier files of
    // the same compression choice.
    CCompressPipeline(const std::vector<std::string>& paths, const std::vector<bool>& compress,
                      std::uint32_t password, int level, PipelineLimits limits = {});
    // Stops the threads; files read or compressed ahead and not finished are dropped.
    ~CCompressPipeline();
    CCompressPipeline(const CCompressPipeline&) = delete;
    CCompressPipeline& operator=(const CCompressPipeline&) = delete;

    // Waits for the next file in packing order and gives what was found on opening it; valid
    // until FinishFile. The reader goes no further than a file that cannot be opened or read,
    // so it must not be called again after such a file.
    const FileInfo& NextFile();
    // For the current file when it is compressed and no duplicate: gives its compressed stream
    // (build/ChunkFormat.h) to `write` in order, one call per chunk, and after each chunk the
    // count of input bytes done to `progress` (may be empty). Gives the stream's length; -1 when
    // the source cannot be read to its end or no compressor can be made (`error` says why), or
    // when `write` refuses bytes (`error` empty).
    std::int64_t WriteStream(const WriteFunction& write, const ProgressFunction& progress,
                             std::string* error);
    // Ends the current file and closes its source; what was read of it and not written is dropped.
    void FinishFile();

private:
    struct Chunk;
    struct Entry;
    using Buffer = std::unique_ptr<std::uint8_t[]>;

    void ReaderLoop();
    // Reads a compressed file into chunks; false after a read failure or a stop.
    bool ReadChunks(Entry& entry);
    void WorkerLoop();
    void Publish(std::unique_ptr<Entry> entry);
    // Chunk buffers: kChunkHeaderSize bytes free in front, then `capacity` bytes, a size of a
    // class; those given back are reused. Under the lock.
    static constexpr int kBufferClasses = 9; // 4 KiB to 1 MiB
    static int BufferClass(std::size_t size);
    Buffer TakeBuffer(std::size_t capacity);
    // Gives a chunk's buffers and charge back; under the lock.
    void ReleaseChunk(Chunk& chunk);
    // Whether a wait of the reader may now end; under the lock.
    bool ReaderMayWantWaking() const;

    const std::vector<std::string>& m_paths;
    const std::vector<bool>& m_compress;
    const std::uint32_t m_password;
    const int m_level;
    const PipelineLimits m_limits;

    std::mutex m_mutex;
    std::condition_variable m_readerWake;   // a file finished, a chunk written, or the stop
    std::condition_variable m_workerWake;   // a chunk to compress, or the stop
    std::condition_variable m_consumerWake; // a file opened, a chunk read or compressed
    bool m_stop = false;
    std::deque<std::unique_ptr<Entry>> m_entries; // opened, not yet finished, in order
    std::deque<Chunk*> m_work;                    // read, waiting for a worker
    std::uint64_t m_bytesInFlight = 0;
    std::vector<Buffer> m_spareBuffers[kBufferClasses]; // given back, by size class
    std::uint64_t m_spareBytes = 0;
    std::thread m_reader;
    std::vector<std::thread> m_workers;
};

} // namespace qb
