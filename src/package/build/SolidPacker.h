// CSolidPacker: compresses the solid blocks of a build on worker threads, one block per worker
// at a time, and hands each block's chunks to the build thread in block order.
#pragma once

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

// One file record of a solid block. `source` is kSolidOwnBytes when the file's bytes are in the
// block, else the member number of an identical earlier member.
struct SolidMember
{
    std::size_t file = 0; // index into the build's sources
    std::uint64_t size = 0;
    std::uint32_t source = 0;
    // A member with own bytes that later members repeat: the hash (CContentHash) its bytes had
    // when they were found identical, which the bytes packed must still have.
    bool repeated = false;
    std::uint64_t hash = 0;
};

struct SolidBlock
{
    std::vector<SolidMember> members; // in record order
    std::uint64_t ownBytes = 0;       // the sizes of the members with own bytes
    bool x86 = false;                 // compress through the x86 branch filter
};

// The member table at the start of a block's decoded bytes (ChunkFormat.h).
std::vector<std::uint8_t> EncodeSolidTable(const SolidBlock& block);

class CSolidPacker
{
public:
    using WriteFunction = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;
    using ProgressFunction = std::function<void(std::uint64_t inputDone)>;

    // Starts compressing `blocks` at once, reading the member files from `paths`; all three
    // are borrowed and must outlive the packer. `workers` 0: one per core, at most 2 unless asked.
    CSolidPacker(const std::vector<std::string>& paths, const std::vector<SolidBlock>& blocks, int level,
                 std::uint32_t password, unsigned workers = 0);
    // Stops the workers; blocks not written are dropped.
    ~CSolidPacker();
    CSolidPacker(const CSolidPacker&) = delete;
    CSolidPacker& operator=(const CSolidPacker&) = delete;

    // Gives the stream of the next block in order to `write`, one call per chunk, and after each
    // chunk the count of the block's member bytes done to `progress` (may be empty). Gives the
    // stream's length; -1 when a member cannot be read, changed its size, or a repeated member's
    // bytes are not those found identical (kSourceBytesChanged) (`error` says why, `failedFile`
    // names it), or the encoder fails, or when `write` refuses (`error` empty).
    std::int64_t WriteNextBlock(const WriteFunction& write, const ProgressFunction& progress,
                                std::string* error, std::size_t* failedFile);

private:
    struct Output;
    void WorkerLoop();
    // Compresses one block into `out`; false with the reason on a failure or a stop.
    bool Compress(std::size_t index, Output& out);
    bool Push(std::size_t index, Output& out, std::vector<std::uint8_t> chunk, std::uint64_t input);

    const std::vector<std::string>& m_paths;
    const std::vector<SolidBlock>& m_blocks;
    const int m_level;
    const std::uint32_t m_password;

    std::mutex m_mutex;
    std::condition_variable m_wake; // any change: a chunk, a block taken, written or the stop
    bool m_stop = false;
    std::size_t m_nextToTake = 0;
    std::size_t m_head = 0; // the block the build thread writes
    std::uint64_t m_buffered = 0;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::vector<std::thread> m_workers;
};

} // namespace qb
