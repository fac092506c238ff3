// The build's solid blocks: member table and member files cut into pieces, LZMA2 on workers,
// chunks to the build thread in order.
#include "package/build/SolidPacker.h"

#include "package/ChunkFormat.h"
#include "package/File.h"
#include "package/ReadUpTo.h"
#include "package/build/DuplicateFinder.h"
#include "package/codec/ChunkEncoder.h"
#include "package/codec/SolidEncoder.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>

namespace qb {
namespace {

// Compressed bytes the workers may hold ahead of the build thread beyond the block it writes.
constexpr std::uint64_t kBufferedLimit = 64ull << 20;

// Appends the low `bytes` bytes of `value`, least significant first; for example 0x0102 with 4
// bytes gives 02 01 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// Lays out a 4-byte member count, then 12 bytes per member: an 8-byte size and a 4-byte source.
// Three members give 4 + 36 = 40 bytes.
std::vector<std::uint8_t> EncodeSolidTable(const SolidBlock& block)
{
    std::vector<std::uint8_t> table;
    table.reserve(kSolidTableHeaderSize + kSolidMemberEntrySize * block.members.size());
    PutLe(table, block.members.size(), 4);
    for (const SolidMember& member : block.members) {
        PutLe(table, member.size, 8);
        PutLe(table, member.source, 4);
    }
    return table;
}

// One block's hand-over queue. `chunks` and `inputs` are pushed and popped together, so their
// fronts always pair up. `done` and `failed` are set by the worker under the mutex. `failedFile`
// names the member file being opened or read when a failure happened.
struct CSolidPacker::Output
{
    std::deque<std::vector<std::uint8_t>> chunks;
    std::deque<std::uint64_t> inputs; // member bytes done after each chunk
    bool done = false;
    bool failed = false;
    std::string error;
    std::size_t failedFile = SIZE_MAX;
};

CSolidPacker::CSolidPacker(const std::vector<std::string>& paths, const std::vector<SolidBlock>& blocks,
                           int level, std::uint32_t password, unsigned workers)
    : m_paths(paths), m_blocks(blocks), m_level(level), m_password(password)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
        m_outputs.push_back(std::make_unique<Output>());
    // Asking for 0 takes the reported core count clamped to 1..2, so a reported 0 still gives one
    // worker. The count is then capped at the number of blocks, but never below 1. For example, 8
    // asked with 3 blocks gives 3 threads.
    if (workers == 0)
        workers = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(blocks.size(), 1)));
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

// The stop flag, set under the lock, releases workers waiting in Push so they return and can be
// joined.
CSolidPacker::~CSolidPacker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

// Each pass takes the next untaken block under the lock and compresses it outside the lock. A
// worker whose block failed takes no more blocks, while the other workers go on.
void CSolidPacker::WorkerLoop()
{
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop || m_nextToTake >= m_blocks.size())
                return;
            index = m_nextToTake++;
        }
        Output& out = *m_outputs[index];
        const bool ok = Compress(index, out);
        {
            std::lock_guard lock(m_mutex);
            out.done = true;
            out.failed = !ok;
        }
        m_wake.notify_all();
        if (!ok)
            return;
    }
}

bool CSolidPacker::Push(std::size_t index, Output& out, std::vector<std::uint8_t> chunk, std::uint64_t input)
{
    std::unique_lock lock(m_mutex);
    // Only the block being written may run past the limit: the build thread waits on it.
    m_wake.wait(lock, [&] { return m_stop || index == m_head || m_buffered < kBufferedLimit; });
    if (m_stop)
        return false;
    // `m_buffered` counts compressed bytes waiting in any queue. WriteNextBlock subtracts them
    // again as it takes chunks.
    m_buffered += chunk.size();
    out.chunks.push_back(std::move(chunk));
    out.inputs.push_back(input);
    lock.unlock();
    m_wake.notify_all();
    return true;
}

bool CSolidPacker::Compress(std::size_t index, Output& out)
{
    const SolidBlock& block = m_blocks[index];
    CSolidEncoder encoder;
    if (!encoder.BeginBlock(m_level, block.x86, m_password, &out.error))
        return false;
    const std::vector<std::uint8_t> table = EncodeSolidTable(block);
    // Only members with own bytes are read, so repeated members add nothing here beyond their
    // table entry.
    const std::uint64_t total = table.size() + block.ownBytes;
    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kChunkInputSize]);
    std::vector<std::uint8_t> encoded; // one chunk, reused
    std::uint64_t consumed = 0;        // block bytes given to the encoder
    std::uint64_t memberDone = 0;      // member bytes read
    std::size_t tableAt = 0;
    std::size_t member = 0;
    CFile file;
    std::uint64_t fileLeft = 0;
    const SolidMember* reading = nullptr;
    CContentHash hash; // of the bytes of a repeated member, as they are packed
    // Each piece holds up to kChunkInputSize bytes, taken first from the table and then from the
    // member files in record order. A piece may span the end of one member and the start of the
    // next.
    while (consumed < total) {
        const std::uint32_t want =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkInputSize, total - consumed));
        std::uint32_t filled = 0;
        while (filled < want) {
            if (tableAt < table.size()) {
                const std::size_t take = std::min<std::size_t>(want - filled, table.size() - tableAt);
                std::memcpy(piece.get() + filled, table.data() + tableAt, take);
                tableAt += take;
                filled += static_cast<std::uint32_t>(take);
                continue;
            }
            if (fileLeft == 0) {
                // Members that repeat an earlier one carry no bytes and are skipped. Because
                // `consumed < total`, a member with own bytes is still left.
                while (block.members[member].source != kSolidOwnBytes)
                    ++member;
                const SolidMember& next = block.members[member++];
                // This is set before the open so that any failure from here on names this member.
                out.failedFile = next.file;
                if (!file.Open(m_paths[next.file], CFile::kRead)) {
                    out.error = file.LastError();
                    return false;
                }
                fileLeft = next.size;
                reading = &next;
                hash = CContentHash();
            }
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(want - filled, fileLeft));
            // A read shorter than the measured size means the file shrank after it was measured.
            const std::int64_t n = ReadUpTo(file.GetHandle(), piece.get() + filled, take);
            if (n < 0) {
                out.error = kInputReadError + LastSystemError();
                return false;
            }
            if (static_cast<std::size_t>(n) != take) {
                out.error = kSourceSizeChanged;
                return false;
            }
            if (reading->repeated)
                hash.Add(piece.get() + filled, take);
            filled += static_cast<std::uint32_t>(take);
            fileLeft -= take;
            memberDone += take;
            if (fileLeft == 0) {
                // Bytes beyond the measured size would not be in the package.
                std::uint8_t beyond = 0;
                if (ReadUpTo(file.GetHandle(), &beyond, 1) != 0) {
                    out.error = kSourceSizeChanged;
                    return false;
                }
                file.Close();
                // Its repeats get these bytes: they must be the ones found identical.
                if (reading->repeated && hash.Value() != reading->hash) {
                    out.error = kSourceBytesChanged;
                    return false;
                }
            }
        }
        consumed += filled;
        encoded.clear();
        // The encoder is told the piece is the last one when the whole block, table and members,
        // has been consumed.
        if (!encoder.EncodePiece(piece.get(), filled, consumed == total, encoded, &out.error))
            return false;
        // The encoder needs room for the worst case; a waiting chunk keeps only its bytes, so
        // the buffered limit is the memory it takes.
        std::vector<std::uint8_t> chunk(encoded.begin(), encoded.end());
        // Push fails only on a stop. The error is cleared so a stop is not reported as a
        // compression failure.
        if (!Push(index, out, std::move(chunk), memberDone)) {
            out.error.clear();
            return false;
        }
    }
    // After success no file is blamed.
    out.failedFile = SIZE_MAX;
    return true;
}

// Serves the block at `m_head`: waits for chunks or completion and writes the chunks in queue
// order. Chunks queued before a failure are still written before -1 is given. Only a completed
// block advances `m_head`, and the wake-up lets a worker blocked in Push on the new head continue.
// On any -1 the head stays put.
std::int64_t CSolidPacker::WriteNextBlock(const WriteFunction& write, const ProgressFunction& progress,
                                          std::string* error, std::size_t* failedFile)
{
    if (error)
        error->clear();
    std::size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        index = m_head;
    }
    Output& out = *m_outputs[index];
    std::int64_t length = 0;
    for (;;) {
        std::vector<std::uint8_t> chunk;
        std::uint64_t input = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !out.chunks.empty() || out.done; });
            if (out.chunks.empty()) {
                if (out.failed) {
                    if (error)
                        *error = out.error.empty() ? "the block could not be compressed" : out.error;
                    if (failedFile)
                        *failedFile = out.failedFile;
                    return -1;
                }
                ++m_head;
                lock.unlock();
                m_wake.notify_all();
                return length;
            }
            chunk = std::move(out.chunks.front());
            out.chunks.pop_front();
            input = out.inputs.front();
            out.inputs.pop_front();
            m_buffered -= chunk.size();
        }
        m_wake.notify_all();
        // A refused write gives -1 with `error` still empty from the clearing above. The chunk has
        // already left the buffered count.
        if (!write(chunk.data(), chunk.size()))
            return -1;
        length += static_cast<std::int64_t>(chunk.size());
        if (progress)
            progress(input);
    }
}

} // namespace qb
