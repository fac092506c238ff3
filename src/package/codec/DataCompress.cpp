// The compression component: a reader thread that cuts the input into chunks, two workers that
// deflate and scramble them, and in-order delivery of the finished chunks to the write callback.
#include "package/codec/DataCompress.h"
#include "package/ReadUpTo.h"

#include "package/ChunkFormat.h"
#include "package/codec/ChunkEncoder.h"
#include "platform/FileSystem.h"

#include <libdeflate.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qb {
namespace {

constexpr int kWorkerCount = 2;
// Chunks in flight at once: being read, compressed or waiting for their turn to be written.
// Each holds two buffers of about kChunkInputSize, so this bounds the memory of a run.
constexpr std::uint32_t kSlotCount = 4;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 12;

enum class SlotState
{
    Free,
    Queued, // waiting for or in the hands of a worker
    Done,
    Failed,
};

// One chunk on its way through the workers. Both buffers keep kChunkHeaderSize bytes free in
// front, so a finished chunk goes out in one write with its header.
struct Slot
{
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    std::uint32_t inputSize = 0;
    std::uint32_t index = 0;
    std::uint32_t password = 0;
    int level = 0;
    SlotState state = SlotState::Free;
    ChunkHeader header;
    std::uint8_t* payload = nullptr; // inside input or output, kChunkHeaderSize bytes in
};

// What one StartCompress works with, taken from the settings when it is called.
struct Job
{
    std::uint32_t password = 0;
    int level = 6;
    NativeFileHandle input = kInvalidFileHandle;
    CompressWriteCallBack write = nullptr;
    void* writeContext = nullptr;
    CompressCompleteCallBack complete = nullptr;
    void* completeContext = nullptr;
};

} // namespace

struct TCCSuperDataCompress::Impl
{
    ~Impl();
    void EnsureThreads();
    void CoordinatorLoop();
    void WorkerLoop();
    // Runs one job on the coordinator thread; gives false with the reason in `reason`.
    bool RunJob(const Job& current, std::uint64_t& inputBytes, std::uint64_t& outputBytes,
                std::string& reason);
    void CompressSlot(Slot& slot, libdeflate_compressor*& compressor, int& compressorLevel);

    Job m_settings; // set by the caller between runs

    mutable std::mutex m_mutex;
    std::condition_variable m_jobPosted;  // coordinator: a job or the shutdown
    std::condition_variable m_workQueued; // workers: a slot or the shutdown
    std::condition_variable m_slotDone;   // coordinator: a worker finished a slot
    std::condition_variable m_idle;       // callers: a run ended
    std::vector<std::thread> m_threads;
    bool m_shutdown = false;
    bool m_jobPending = false;
    bool m_busy = false;
    Job m_job;
    std::vector<Slot*> m_workQueue;
    Slot m_slots[kSlotCount];
    std::atomic<bool> m_cancel{false};

    bool m_succeeded = false;
    std::uint64_t m_inputSize = 0;
    std::uint64_t m_outputSize = 0;
    std::string m_error;
};

TCCSuperDataCompress::Impl::~Impl()
{
    {
        std::unique_lock lock(m_mutex);
        m_cancel = true;
        m_idle.wait(lock, [this] { return !m_busy; });
        m_shutdown = true;
    }
    m_jobPosted.notify_all();
    m_workQueued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TCCSuperDataCompress::Impl::EnsureThreads()
{
    if (!m_threads.empty())
        return;
    for (Slot& slot : m_slots) {
        slot.input.resize(kChunkHeaderSize + kChunkInputSize);
        slot.output.resize(kChunkHeaderSize + kChunkInputSize);
    }
    m_threads.emplace_back([this] { CoordinatorLoop(); });
    for (int i = 0; i < kWorkerCount; ++i)
        m_threads.emplace_back([this] { WorkerLoop(); });
}

void TCCSuperDataCompress::Impl::CoordinatorLoop()
{
    for (;;) {
        Job current;
        {
            std::unique_lock lock(m_mutex);
            m_jobPosted.wait(lock, [this] { return m_jobPending || m_shutdown; });
            if (!m_jobPending)
                return;
            m_jobPending = false;
            current = m_job;
        }
        std::uint64_t inBytes = 0;
        std::uint64_t outBytes = 0;
        std::string reason;
        const bool ok = RunJob(current, inBytes, outBytes, reason);
        {
            std::lock_guard lock(m_mutex);
            m_succeeded = ok;
            m_inputSize = inBytes;
            m_outputSize = outBytes;
            m_error = ok ? std::string() : reason;
        }
        if (current.complete)
            current.complete(current.completeContext);
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
}

void TCCSuperDataCompress::Impl::WorkerLoop()
{
    libdeflate_compressor* compressor = nullptr;
    int compressorLevel = 0;
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_workQueued.wait(lock, [this] { return !m_workQueue.empty() || m_shutdown; });
            if (m_workQueue.empty())
                break;
            slot = m_workQueue.front();
            m_workQueue.erase(m_workQueue.begin());
        }
        CompressSlot(*slot, compressor, compressorLevel);
        m_slotDone.notify_one();
    }
    libdeflate_free_compressor(compressor);
}

void TCCSuperDataCompress::Impl::CompressSlot(Slot& slot, libdeflate_compressor*& compressor,
                                              int& compressorLevel)
{
    if (!compressor || compressorLevel != slot.level) {
        libdeflate_free_compressor(compressor);
        compressor = libdeflate_alloc_compressor(slot.level);
        compressorLevel = slot.level;
    }
    ChunkHeader header;
    if (compressor)
        slot.payload = EncodeChunk(compressor, slot.input.data() + kChunkHeaderSize, slot.inputSize,
                                   slot.output.data() + kChunkHeaderSize, slot.password, slot.index, header);
    std::lock_guard lock(m_mutex);
    slot.header = header;
    slot.state = compressor ? SlotState::Done : SlotState::Failed;
}

bool TCCSuperDataCompress::Impl::RunJob(const Job& current, std::uint64_t& inputBytes,
                                        std::uint64_t& outputBytes, std::string& reason)
{
    if (current.input == kInvalidFileHandle) {
        reason = "no input file";
        return false;
    }
    if (!current.write) {
        reason = "no write callback";
        return false;
    }
    std::uint32_t nextRead = 0; // chunk number of the next chunk to read
    std::uint32_t nextEmit = 0; // chunk number of the next chunk to write
    bool inputEnded = false;
    bool ok = true;
    for (;;) {
        if (m_cancel) {
            reason = "cancelled";
            ok = false;
            break;
        }
        // Write the finished chunks in order. A chunk goes out only once it is known whether
        // it is the last one, that is when a chunk after it has been read or the input ended.
        bool wroteAny = false;
        while (!m_cancel && nextEmit != nextRead && (inputEnded || nextEmit + 1 != nextRead)) {
            Slot& slot = m_slots[nextEmit % kSlotCount];
            SlotState state;
            {
                std::lock_guard lock(m_mutex);
                state = slot.state;
            }
            if (state == SlotState::Queued)
                break;
            if (state == SlotState::Failed) {
                reason = "cannot allocate the compressor";
                ok = false;
                break;
            }
            if (inputEnded && nextEmit + 1 == nextRead)
                slot.header.flags |= kChunkFlagLast;
            std::uint8_t* bytes = slot.payload - kChunkHeaderSize;
            EncodeChunkHeader(slot.header, bytes);
            const std::uint32_t count =
                static_cast<std::uint32_t>(kChunkHeaderSize) + slot.header.payloadSize;
            std::uint32_t accepted = 0;
            if (!current.write(current.writeContext, bytes, count, &accepted) || accepted != count) {
                reason = "the compressed data could not be written";
                ok = false;
                break;
            }
            outputBytes += count;
            {
                std::lock_guard lock(m_mutex);
                slot.state = SlotState::Free;
            }
            ++nextEmit;
            wroteAny = true;
        }
        if (!ok)
            break;
        if (wroteAny)
            continue;
        const std::uint32_t inFlight = nextRead - nextEmit;
        if (!inputEnded && inFlight < kSlotCount) {
            Slot& slot = m_slots[nextRead % kSlotCount];
            std::int64_t n = ReadUpTo(current.input, slot.input.data() + kChunkHeaderSize, kChunkInputSize);
            if (n < 0) {
                reason = kInputReadError + LastSystemError();
                ok = false;
                break;
            }
            inputBytes += static_cast<std::uint64_t>(n);
            if (n < kChunkInputSize)
                inputEnded = true;
            if (n == 0)
                continue;
            slot.inputSize = static_cast<std::uint32_t>(n);
            slot.index = nextRead;
            slot.password = current.password;
            slot.level = current.level;
            {
                std::lock_guard lock(m_mutex);
                slot.state = SlotState::Queued;
                m_workQueue.push_back(&slot);
            }
            m_workQueued.notify_one();
            ++nextRead;
            continue;
        }
        if (inFlight == 0)
            break;
        std::unique_lock lock(m_mutex);
        m_slotDone.wait(lock, [&] { return m_slots[nextEmit % kSlotCount].state != SlotState::Queued; });
    }
    // After a failure, drop the chunks no worker has taken and let the workers finish the ones
    // they hold before the slots are reused.
    std::unique_lock lock(m_mutex);
    for (Slot* slot : m_workQueue)
        slot->state = SlotState::Free;
    m_workQueue.clear();
    m_slotDone.wait(lock, [this] {
        for (const Slot& slot : m_slots)
            if (slot.state == SlotState::Queued)
                return false;
        return true;
    });
    for (Slot& slot : m_slots)
        slot.state = SlotState::Free;
    return ok;
}

TCCSuperDataCompress::TCCSuperDataCompress() : m_impl(std::make_unique<Impl>()) {}

TCCSuperDataCompress::~TCCSuperDataCompress() = default;

void TCCSuperDataCompress::SetPass(std::uint32_t password)
{
    m_impl->m_settings.password = password;
}

void TCCSuperDataCompress::SetLevel(int level)
{
    m_impl->m_settings.level = level < kMinLevel ? kMinLevel : (level > kMaxLevel ? kMaxLevel : level);
}

std::uint32_t TCCSuperDataCompress::GetPass() const
{
    return m_impl->m_settings.password;
}

int TCCSuperDataCompress::GetLevel() const
{
    return m_impl->m_settings.level;
}

void TCCSuperDataCompress::SetInFileHandle(NativeFileHandle handle)
{
    m_impl->m_settings.input = handle;
}

void TCCSuperDataCompress::SetOutFileHandle(NativeFileHandle /*handle*/) {}

void TCCSuperDataCompress::SetWriteCallBack(CompressWriteCallBack callBack, void* context)
{
    m_impl->m_settings.write = callBack;
    m_impl->m_settings.writeContext = context;
}

void TCCSuperDataCompress::SetCompressCompleteCallBack(CompressCompleteCallBack callBack, void* context)
{
    m_impl->m_settings.complete = callBack;
    m_impl->m_settings.completeContext = context;
}

void TCCSuperDataCompress::StartCompress()
{
    Impl& impl = *m_impl;
    {
        std::unique_lock lock(impl.m_mutex);
        impl.m_idle.wait(lock, [&] { return !impl.m_busy; });
        impl.EnsureThreads();
        impl.m_job = impl.m_settings;
        impl.m_cancel = false;
        impl.m_succeeded = false;
        impl.m_inputSize = 0;
        impl.m_outputSize = 0;
        impl.m_error.clear();
        impl.m_busy = true;
        impl.m_jobPending = true;
    }
    impl.m_jobPosted.notify_one();
}

void TCCSuperDataCompress::CancelCompress()
{
    m_impl->m_cancel = true;
}

void TCCSuperDataCompress::WaitForCompress()
{
    std::unique_lock lock(m_impl->m_mutex);
    m_impl->m_idle.wait(lock, [this] { return !m_impl->m_busy; });
}

bool TCCSuperDataCompress::LastCompressSucceeded() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_succeeded;
}

std::uint64_t TCCSuperDataCompress::LastInputSize() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_inputSize;
}

std::uint64_t TCCSuperDataCompress::LastOutputSize() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_outputSize;
}

std::string TCCSuperDataCompress::LastError() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_error;
}

} // namespace qb
