// The first-use initialisation of function-local statics, on one slim lock and condition
// variable of Win32. The C++ library's version waits on the thread library and can throw, which
// links winpthreads and the exception machinery into each program for this alone. The algorithm
// is the library's own: the first byte of the guard says "done" (the compiler reads it without
// a call), the second "being initialised"; a thread that finds it being initialised waits. A
// static whose initialisation reaches itself again (undefined behaviour) waits for ever here,
// where the library would end the program.
#include <cxxabi.h>
#include <windows.h>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_changed = CONDITION_VARIABLE_INIT;

unsigned char* Done(__cxxabiv1::__guard* guard)
{
    return reinterpret_cast<unsigned char*>(guard);
}

unsigned char* Pending(__cxxabiv1::__guard* guard)
{
    return reinterpret_cast<unsigned char*>(guard) + 1;
}

} // namespace

namespace __cxxabiv1 {

extern "C" int __cxa_guard_acquire(__guard* guard)
{
    if (__atomic_load_n(Done(guard), __ATOMIC_ACQUIRE))
        return 0;
    AcquireSRWLockExclusive(&g_lock);
    for (;;) {
        if (__atomic_load_n(Done(guard), __ATOMIC_ACQUIRE)) {
            ReleaseSRWLockExclusive(&g_lock);
            return 0;
        }
        if (!*Pending(guard)) {
            *Pending(guard) = 1; // this thread initialises; others wait until it is done
            ReleaseSRWLockExclusive(&g_lock);
            return 1;
        }
        SleepConditionVariableSRW(&g_changed, &g_lock, INFINITE, 0);
    }
}

extern "C" void __cxa_guard_release(__guard* guard) noexcept
{
    AcquireSRWLockExclusive(&g_lock);
    *Pending(guard) = 0;
    __atomic_store_n(Done(guard), 1, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
}

extern "C" void __cxa_guard_abort(__guard* guard) noexcept
{
    AcquireSRWLockExclusive(&g_lock);
    *Pending(guard) = 0;
    ReleaseSRWLockExclusive(&g_lock);
    WakeAllConditionVariable(&g_changed);
}

} // namespace __cxxabiv1
