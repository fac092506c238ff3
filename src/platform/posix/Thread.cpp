// Threads and their synchronisation on the standard library, for the native build and its tests.
#include "platform/Thread.h"

#include <chrono>

namespace qb {

void CMutex::Lock()
{
    m_mutex.lock();
}

void CMutex::Unlock()
{
    m_mutex.unlock();
}

void CCondition::Wait(CMutex& mutex)
{
    // The caller holds the lock: adopted for the wait, handed back held.
    std::unique_lock<std::mutex> lock(mutex.m_mutex, std::adopt_lock);
    m_condition.wait(lock);
    lock.release();
}

void CCondition::NotifyAll()
{
    m_condition.notify_all();
}

bool CThread::StartEntry(void (*entry)(void*), void* argument)
{
    if (m_thread.joinable())
        return false;
    m_thread = std::thread(entry, argument);
    return true;
}

void CThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace qb
