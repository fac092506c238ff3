// A build's cancel request: set by the cancel button, by an interrupt's signal handler or by the
// build itself when its observer asks, and polled at the build's cancel points.
#pragma once

#include <atomic>

namespace qb {

class CCancelToken
{
public:
    // Safe to call from a signal handler and from any thread: a lock-free atomic store.
    void Request() { m_requested.store(true); }
    bool IsRequested() const { return m_requested.load(); }
    // A new build on the token starts without a request.
    void Reset() { m_requested.store(false); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "the cancel token is set from signal handlers");
    std::atomic<bool> m_requested{false};
};

} // namespace qb
