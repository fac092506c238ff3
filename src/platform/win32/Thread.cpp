// Threads and their synchronisation on the Win32 calls: slim reader/writer locks and condition
// variables need neither creation nor cleanup, and no C++ thread library comes with them.
#include "platform/Thread.h"

#include <windows.h>

namespace qb {
namespace {

// The lock and condition members are read through SRWLOCK and CONDITION_VARIABLE casts; this check
// ties their sizes to a pointer so those casts stay valid.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

struct ThreadStart
{
    void (*entry)(void*);
    void* argument;
};

DWORD WINAPI ThreadMain(void* parameter)
{
    // The heap record is copied and freed before the entry runs, so it does not live as long as
    // the thread.
    const ThreadStart start = *static_cast<ThreadStart*>(parameter);
    delete static_cast<ThreadStart*>(parameter);
    start.entry(start.argument);
    return 0;
}

} // namespace

void CMutex::Lock()
{
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&m_lock));
}

void CMutex::Unlock()
{
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&m_lock));
}

void CCondition::Wait(CMutex& mutex)
{
    // Releases the mutex while sleeping and takes it again before returning, with no timeout.
    // Wakeups can be spurious, so callers check their condition again in a loop.
    SleepConditionVariableSRW(reinterpret_cast<CONDITION_VARIABLE*>(&m_condition),
                              reinterpret_cast<SRWLOCK*>(&mutex.m_lock), INFINITE, 0);
}

void CCondition::NotifyAll()
{
    WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&m_condition));
}

bool CThread::StartEntry(void (*entry)(void*), void* argument)
{
    // A thread already started and not yet joined refuses a second start.
    if (m_handle)
        return false;
    auto* start = new ThreadStart{entry, argument};
    m_handle = CreateThread(nullptr, 0, ThreadMain, start, 0, nullptr);
    // When creation fails, ThreadMain never receives the record, so it is freed here.
    if (!m_handle)
        delete start;
    return m_handle != nullptr;
}

void CThread::Join()
{
    if (!m_handle)
        return;
    // Waits for the thread to end, then closes and clears the handle so the object can start
    // again.
    WaitForSingleObject(m_handle, INFINITE);
    CloseHandle(m_handle);
    m_handle = nullptr;
}

void SleepMilliseconds(unsigned milliseconds)
{
    Sleep(milliseconds);
}

} // namespace qb
