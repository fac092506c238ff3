// Threads, a lock and a condition for the installer: Win32 primitives in the Windows build, so no
// thread library is linked into the programs, and the standard library's in the native build.
#pragma once

#include <memory>
#include <utility>

#if !defined(_WIN32)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace qb {

class CMutex
{
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void Lock();
    void Unlock();

private:
    friend class CCondition;
#if defined(_WIN32)
    void* m_lock = nullptr; // an SRWLOCK, which needs no cleanup
#else
    std::mutex m_mutex;
#endif
};

// Holds a CMutex for its own lifetime.
class CLockGuard
{
public:
    explicit CLockGuard(CMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CLockGuard() { m_mutex.Unlock(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CMutex& m_mutex;
};

class CCondition
{
public:
    CCondition() = default;
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    // Releases `mutex`, which the caller holds, until notified (or woken spuriously).
    void Wait(CMutex& mutex);
    // Waits, `mutex` held, until `ready()` is true.
    template <class Ready> void Wait(CMutex& mutex, Ready ready)
    {
        while (!ready())
            Wait(mutex);
    }
    void NotifyAll();

private:
#if defined(_WIN32)
    void* m_condition = nullptr; // a CONDITION_VARIABLE, which needs no cleanup
#else
    std::condition_variable m_condition;
#endif
};

// One thread running a callable; the destructor waits for it.
class CThread
{
public:
    CThread() = default;
    ~CThread() { Join(); }
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Runs `body` on a new thread. False when no thread could be made: `body` has not run.
    template <class Body> bool Start(Body body)
    {
        auto owned = std::make_unique<Body>(std::move(body));
        if (!StartEntry(&Run<Body>, owned.get()))
            return false;
        static_cast<void>(owned.release()); // the thread owns it now
        return true;
    }
    // Waits for the thread to end; nothing when none was started.
    void Join();

private:
    template <class Body> static void Run(void* body)
    {
        std::unique_ptr<Body> owned(static_cast<Body*>(body));
        (*owned)();
    }
    bool StartEntry(void (*entry)(void*), void* argument);

#if defined(_WIN32)
    void* m_handle = nullptr;
#else
    std::thread m_thread;
#endif
};

// Lets the calling thread wait `milliseconds`.
void SleepMilliseconds(unsigned milliseconds);

} // namespace qb
