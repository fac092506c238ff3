// The bounded queue between the decoding and the writing thread.
#include "runtime/BlockQueue.h"

namespace qb {

bool CBlockQueue::Push(DecodedBlock block)
{
    CLockGuard lock(m_mutex);
    // The empty-queue test admits one block even when it alone exceeds the capacity, so a large
    // block cannot wait forever. The total may thus pass the capacity by one block.
    m_changed.Wait(m_mutex, [this] { return m_stopped || m_blocks.empty() || m_bytes < m_capacity; });
    if (m_stopped)
        return false;
    m_bytes += block.bytes.size();
    m_blocks.push_back(std::move(block));
    m_changed.NotifyAll();
    return true;
}

bool CBlockQueue::Pop(DecodedBlock& block)
{
    CLockGuard lock(m_mutex);
    // Blocks queued before Finish are still handed out.
    m_changed.Wait(m_mutex, [this] { return m_finished || !m_blocks.empty(); });
    if (m_blocks.empty())
        return false;
    block = std::move(m_blocks.front());
    m_blocks.pop_front();
    m_bytes -= block.bytes.size();
    m_changed.NotifyAll();
    return true;
}

void CBlockQueue::Finish()
{
    CLockGuard lock(m_mutex);
    // Each producer calls this once. With two producers, the first call leaves 1 and only the
    // second ends Pop.
    m_finished = --m_producers <= 0;
    m_changed.NotifyAll();
}

void CBlockQueue::Stop()
{
    CLockGuard lock(m_mutex);
    m_stopped = true;
    // Dropping the blocks empties the queue, so a Push waiting for room wakes and returns false.
    m_blocks.clear();
    m_bytes = 0;
    m_changed.NotifyAll();
}

bool CBlockQueue::IsStopped()
{
    CLockGuard lock(m_mutex);
    return m_stopped;
}

} // namespace qb
