// The build's compression pipeline: a reader thread opens the files in packing order, finds
// identical ones and cuts the others into chunks; workers compress the chunks; the build thread
// takes the finished chunks file by file, in order.
#include "package/build/CompressPipeline.h"
#include "package/ReadUpTo.h"

#include "package/ChunkFormat.h"
#include "package/File.h"
#include "package/build/DuplicateFinder.h"
#include "package/codec/ChunkEncoder.h"
#include "platform/FileSystem.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace qb {
namespace {

// Chunk buffers come in sizes of powers of two from kSmallestBuffer to a whole chunk, so a run
// of small files does not hold whole-chunk buffers and buffers are reused without page faults.
constexpr std::size_t kSmallestBuffer = 4096;

unsigned WorkerCount(unsigned wanted)
{
    if (wanted != 0)
        return wanted;
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

} // namespace

// One chunk of a compressed file. Both buffers keep kChunkHeaderSize bytes free in front, so
// the chunk goes out in one write with its header.
struct CCompressPipeline::Chunk
{
    Entry* owner = nullptr;
    Buffer input;
    Buffer output;
    std::size_t capacity = 0; // of each buffer, without the header room
    std::uint64_t charge = 0; // counted in m_bytesInFlight
    std::uint32_t size = 0;
    std::uint32_t index = 0;
    bool done = false;   // compressed (or failed)
    bool failed = false; // no compressor could be made
    ChunkHeader header;
    std::uint8_t* payload = nullptr;
};

struct CCompressPipeline::Entry
{
    FileInfo info;
    CFile file;
    std::deque<std::unique_ptr<Chunk>> chunks; // read and not yet written, in order
    bool ended = false;                        // the reader is done with this file
    bool dropped = false;                      // finished before the reader was done with it
    std::string readError;                     // set when the source could not be read to its end
};

CCompressPipeline::CCompressPipeline(const std::vector<std::string>& paths, const std::vector<bool>& compress,
                                     std::uint32_t password, int level, PipelineLimits limits)
    : m_paths(paths), m_compress(compress), m_password(password), m_level(level), m_limits(limits)
{
    const unsigned workers = WorkerCount(limits.workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
    m_reader = std::thread([this] { ReaderLoop(); });
}

CCompressPipeline::~CCompressPipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_readerWake.notify_all();
    m_workerWake.notify_all();
    m_reader.join();
    for (std::thread& worker : m_workers)
        worker.join();
}

int CCompressPipeline::BufferClass(std::size_t size)
{
    static_assert((kSmallestBuffer << (kBufferClasses - 1)) == kChunkInputSize);
    int sizeClass = 0;
    while ((kSmallestBuffer << sizeClass) < size)
        ++sizeClass;
    return sizeClass;
}

CCompressPipeline::Buffer CCompressPipeline::TakeBuffer(std::size_t capacity)
{
    std::vector<Buffer>& spares = m_spareBuffers[BufferClass(capacity)];
    if (!spares.empty()) {
        Buffer buffer = std::move(spares.back());
        spares.pop_back();
        m_spareBytes -= capacity;
        return buffer;
    }
    // Spare buffers of other sizes give way, so spares and chunks in flight keep to the limit.
    for (int sizeClass = kBufferClasses - 1; sizeClass >= 0; --sizeClass) {
        std::vector<Buffer>& other = m_spareBuffers[sizeClass];
        while (!other.empty() && m_spareBytes + m_bytesInFlight > m_limits.bytes) {
            other.pop_back();
            m_spareBytes -= kSmallestBuffer << sizeClass;
        }
    }
    return Buffer(new std::uint8_t[kChunkHeaderSize + capacity]);
}

void CCompressPipeline::ReleaseChunk(Chunk& chunk)
{
    m_bytesInFlight -= chunk.charge;
    chunk.charge = 0;
    for (Buffer* buffer : {&chunk.input, &chunk.output}) {
        if (*buffer && m_spareBytes + chunk.capacity + m_bytesInFlight <= m_limits.bytes) {
            m_spareBuffers[BufferClass(chunk.capacity)].push_back(std::move(*buffer));
            m_spareBytes += chunk.capacity;
        }
        buffer->reset();
    }
}

void CCompressPipeline::Publish(std::unique_ptr<Entry> entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    m_consumerWake.notify_one();
}

void CCompressPipeline::ReaderLoop()
{
    CDuplicateFinder duplicates;
    for (std::size_t j = 0; j < m_paths.size(); ++j) {
        {
            std::unique_lock lock(m_mutex);
            m_readerWake.wait(lock, [this] { return m_stop || m_entries.size() < m_limits.files; });
            if (m_stop)
                return;
        }
        auto owned = std::make_unique<Entry>();
        Entry& entry = *owned;
        const std::string& path = m_paths[j];
        const bool compress = m_compress[j];
        if (!entry.file.Open(path, CFile::kRead)) {
            // The build fails at this file: nothing after it is needed.
            entry.info.openError = entry.file.LastError();
            entry.ended = true;
            Publish(std::move(owned));
            return;
        }
        entry.info.opened = true;
        entry.info.size = entry.file.GetOpenSize();
        entry.info.timeText = entry.file.GetTimeText();
        std::size_t earlier = kNoFile;
        if (duplicates.Find(entry.file.GetHandle(), entry.info.size, compress, earlier)) {
            entry.info.duplicateOf = earlier;
            entry.file.Close();
            entry.ended = true;
            Publish(std::move(owned));
            continue;
        }
        duplicates.Remember(path, entry.info.size, compress, j);
        if (!compress) {
            entry.info.handle = entry.file.GetHandle();
            entry.ended = true;
            Publish(std::move(owned));
            continue;
        }
        Publish(std::move(owned));
        if (!ReadChunks(entry))
            return;
    }
}

bool CCompressPipeline::ReadChunks(Entry& entry)
{
    const NativeFileHandle handle = entry.file.GetHandle();
    const std::uint64_t size = entry.info.size;
    std::uint64_t done = 0;
    for (std::uint32_t index = 0;; ++index) {
        // One byte more than the open size promises, so the end shows in the same reads.
        const std::uint64_t expected = size > done ? size - done : 0;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkInputSize, expected + 1));
        auto chunk = std::make_unique<Chunk>();
        chunk->capacity = kSmallestBuffer << BufferClass(want);
        chunk->charge = 2 * chunk->capacity;
        {
            std::unique_lock lock(m_mutex);
            // Whatever the limit, the file being written may have its next chunk read: the
            // build thread writes a chunk only once it knows whether it is the last one.
            m_readerWake.wait(lock, [&] {
                return m_stop || entry.dropped || m_bytesInFlight + chunk->charge <= m_limits.bytes ||
                       (m_entries.front().get() == &entry && entry.chunks.size() < 2);
            });
            if (m_stop)
                return false;
            if (entry.dropped) {
                entry.ended = true;
                m_consumerWake.notify_one();
                return true;
            }
            m_bytesInFlight += chunk->charge;
            chunk->input = TakeBuffer(chunk->capacity);
            chunk->output = TakeBuffer(chunk->capacity);
        }
        std::int64_t n = ReadUpTo(handle, chunk->input.get() + kChunkHeaderSize, want);
        // Exactly the size measured at the open is packed: a file that holds more or fewer
        // bytes now would not match its record.
        const bool changed =
            n >= 0 && (static_cast<std::uint64_t>(n) > expected ||
                       (static_cast<std::uint64_t>(n) < want && static_cast<std::uint64_t>(n) < expected));
        if (n <= 0 || changed) {
            const std::string reason = n < 0     ? kInputReadError + LastSystemError()
                                       : changed ? std::string(kSourceSizeChanged)
                                                 : std::string();
            {
                std::lock_guard lock(m_mutex);
                ReleaseChunk(*chunk);
                entry.readError = reason;
                entry.ended = true;
            }
            m_consumerWake.notify_one();
            return reason.empty();
        }
        chunk->size = static_cast<std::uint32_t>(n);
        chunk->index = index;
        chunk->owner = &entry;
        const bool last = chunk->size < kChunkInputSize;
        bool wakeConsumer = false;
        {
            std::lock_guard lock(m_mutex);
            if (entry.dropped) {
                ReleaseChunk(*chunk);
                entry.ended = true;
                m_consumerWake.notify_one();
                return true;
            }
            m_work.push_back(chunk.get());
            entry.chunks.push_back(std::move(chunk));
            entry.ended = last;
            // The build thread waits only on the file it writes.
            wakeConsumer = m_entries.front().get() == &entry;
        }
        m_workerWake.notify_one();
        if (wakeConsumer)
            m_consumerWake.notify_one();
        if (last)
            return true;
        done += kChunkInputSize;
    }
}

void CCompressPipeline::WorkerLoop()
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(m_level);
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_workerWake.wait(lock, [this] { return m_stop || !m_work.empty(); });
            if (m_stop)
                break;
            chunk = m_work.front();
            m_work.pop_front();
        }
        if (compressor)
            chunk->payload =
                EncodeChunk(compressor, chunk->input.get() + kChunkHeaderSize, chunk->size,
                            chunk->output.get() + kChunkHeaderSize, m_password, chunk->index, chunk->header);
        bool wakeConsumer = false;
        {
            std::lock_guard lock(m_mutex);
            chunk->done = true;
            chunk->failed = !compressor;
            wakeConsumer = m_entries.front().get() == chunk->owner;
        }
        if (wakeConsumer)
            m_consumerWake.notify_one();
    }
    libdeflate_free_compressor(compressor);
}

const CCompressPipeline::FileInfo& CCompressPipeline::NextFile()
{
    std::unique_lock lock(m_mutex);
    m_consumerWake.wait(lock, [this] { return !m_entries.empty(); });
    return m_entries.front()->info;
}

std::int64_t CCompressPipeline::WriteStream(const WriteFunction& write, const ProgressFunction& progress,
                                            std::string* error)
{
    if (error)
        error->clear();
    Entry* entry = nullptr;
    {
        std::lock_guard lock(m_mutex);
        entry = m_entries.front().get();
    }
    std::int64_t length = 0;
    std::uint64_t inputDone = 0;
    for (;;) {
        std::unique_ptr<Chunk> chunk;
        bool last = false;
        {
            // A chunk goes out once it is compressed and it is known whether it is the last one.
            std::unique_lock lock(m_mutex);
            m_consumerWake.wait(lock, [entry] {
                if (!entry->readError.empty())
                    return true;
                if (entry->chunks.empty())
                    return entry->ended;
                return entry->chunks.front()->done && (entry->chunks.size() > 1 || entry->ended);
            });
            if (!entry->readError.empty()) {
                if (error)
                    *error = entry->readError;
                return -1;
            }
            if (entry->chunks.empty())
                return length;
            chunk = std::move(entry->chunks.front());
            entry->chunks.pop_front();
            last = entry->chunks.empty() && entry->ended;
        }
        bool written = false;
        if (!chunk->failed) {
            if (last)
                chunk->header.flags |= kChunkFlagLast;
            std::uint8_t* bytes = chunk->payload - kChunkHeaderSize;
            EncodeChunkHeader(chunk->header, bytes);
            const std::size_t count = kChunkHeaderSize + chunk->header.payloadSize;
            written = write(bytes, count);
            length += static_cast<std::int64_t>(count);
            inputDone += chunk->size;
        }
        bool wakeReader = false;
        {
            std::lock_guard lock(m_mutex);
            ReleaseChunk(*chunk);
            wakeReader = ReaderMayWantWaking();
        }
        if (wakeReader)
            m_readerWake.notify_one();
        if (chunk->failed) {
            if (error)
                *error = "cannot allocate the compressor";
            return -1;
        }
        if (!written)
            return -1;
        if (progress)
            progress(inputDone);
    }
}

void CCompressPipeline::FinishFile()
{
    std::unique_ptr<Entry> finished;
    {
        std::unique_lock lock(m_mutex);
        if (m_entries.empty())
            return;
        Entry& entry = *m_entries.front();
        // Chunks not written (a file given up on) go: those no worker has taken leave the queue,
        // the ones a worker holds are waited for, and the reader stops reading the file.
        entry.dropped = true;
        std::erase_if(m_work, [&entry](Chunk* chunk) {
            if (chunk->owner != &entry)
                return false;
            chunk->done = true;
            return true;
        });
        if (!entry.ended)
            m_readerWake.notify_one();
        m_consumerWake.wait(lock, [&entry] {
            return entry.ended &&
                   std::all_of(entry.chunks.begin(), entry.chunks.end(),
                               [](const std::unique_ptr<Chunk>& chunk) { return chunk->done; });
        });
        for (std::unique_ptr<Chunk>& chunk : entry.chunks)
            ReleaseChunk(*chunk);
        finished = std::move(m_entries.front());
        m_entries.pop_front();
        if (!ReaderMayWantWaking())
            return;
    }
    m_readerWake.notify_one();
}

bool CCompressPipeline::ReaderMayWantWaking() const
{
    // The reader is woken once a quarter of a limit is free, not for every chunk or file, unless
    // it reads the file being written (which may need its next chunk read to be written).
    return m_entries.size() * 4 <= m_limits.files * 3 || m_bytesInFlight * 4 <= m_limits.bytes * 3 ||
           (!m_entries.empty() && m_entries.front() == m_entries.back());
}

} // namespace qb
