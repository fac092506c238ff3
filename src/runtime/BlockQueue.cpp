// The bounded queue between the decoding and the writing thread.
#include "runtime/BlockQueue.h"

namespace qb {

bool CBlockQueue::Push(DecodedBlock block)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopped || m_blocks.empty() || m_bytes < m_capacity; });
    if (m_stopped)
        return false;
    m_bytes += block.bytes.size();
    m_blocks.push_back(std::move(block));
    m_changed.notify_all();
    return true;
}

bool CBlockQueue::Pop(DecodedBlock& block)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished || !m_blocks.empty(); });
    if (m_blocks.empty())
        return false;
    block = std::move(m_blocks.front());
    m_blocks.pop_front();
    m_bytes -= block.bytes.size();
    m_changed.notify_all();
    return true;
}

void CBlockQueue::Finish()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = --m_producers <= 0;
    m_changed.notify_all();
}

void CBlockQueue::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_blocks.clear();
    m_bytes = 0;
    m_changed.notify_all();
}

bool CBlockQueue::IsStopped()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

} // namespace qb
