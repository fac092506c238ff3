// POSIX terminal queries, standard output and interrupt handling of the command-line program.
#include "platform/Console.h"

#include "platform/ProgramRun.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace qb {
namespace {

std::atomic<void (*)()> g_onInterrupt{nullptr};
std::atomic<int> g_interrupts{0};
// 0 running, 1 ended by an interrupt, 2 ending by itself.
std::atomic<int> g_ending{0};

// The paths of AddInterruptCleanupPath: each slot is filled before the count includes it, so
// the handler reads only whole entries.
constexpr std::size_t kCleanupSlots = 16384;
std::atomic<char*> g_cleanupSlots[kCleanupSlots];
std::atomic<std::size_t> g_cleanupCount{0};

// The end line: filled while no interrupt can end the process (see SetInterruptEndLine), read
// by the handler once the flag says it is whole.
constexpr std::size_t kEndLineSize = 4000;
char g_endHead[kEndLineSize];
char g_endTail[kEndLineSize];
timespec g_endStart{};
std::atomic<bool> g_hasEndLine{false};
// True while WriteStandardOutput has written part of a text.
std::atomic<bool> g_lineOpen{false};

static_assert(std::atomic<void (*)()>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler reads these");

void WriteRaw(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void RemoveRegisteredPaths()
{
    for (std::size_t i = g_cleanupCount.load(); i-- > 0;) {
        const char* path = g_cleanupSlots[i].load();
        if (path && ::unlink(path) != 0)
            ::rmdir(path);
    }
}

void WriteEndLine()
{
    if (!g_hasEndLine.load())
        return;
    if (g_lineOpen.load())
        WriteRaw(STDOUT_FILENO, "\n", 1);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    long long ms = (now.tv_sec - g_endStart.tv_sec) * 1000LL + (now.tv_nsec - g_endStart.tv_nsec) / 1000000LL;
    if (ms < 0)
        ms = 0;
    char digits[24];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + ms % 10);
        ms /= 10;
    } while (ms > 0);
    WriteRaw(STDOUT_FILENO, g_endHead, std::strlen(g_endHead));
    WriteRaw(STDOUT_FILENO, digits + at, sizeof digits - at);
    WriteRaw(STDOUT_FILENO, g_endTail, std::strlen(g_endTail));
}

// Ends the process for an interrupt: only async-signal-safe calls from here on.
void EndByInterrupt()
{
    int expected = 0;
    if (!g_ending.compare_exchange_strong(expected, 1)) {
        if (expected == 2)
            return; // the process ends by itself
        for (;;)
            ::pause(); // another thread is ending it
    }
    // The program first: it could still write a file that is to be removed.
    StopRunningProgram(true);
    RemoveRegisteredPaths();
    WriteEndLine();
    ::_exit(130);
}

extern "C" void HandleInterrupt(int)
{
    const int savedErrno = errno;
    if (g_ending.load() == 2)
        return;
    void (*cancel)() = g_onInterrupt.load();
    if (cancel && g_interrupts.fetch_add(1) == 0) {
        cancel();
        StopRunningProgram(false);
        errno = savedErrno;
        return;
    }
    EndByInterrupt();
    errno = savedErrno;
}

} // namespace

bool IsStandardErrorTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int TerminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool WriteStandardOutput(std::string_view text)
{
    std::fflush(stdout);
    const char* bytes = text.data();
    std::size_t size = text.size();
    bool ok = true;
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        g_lineOpen.store(size > 0);
    }
    g_lineOpen.store(false);
    return ok;
}

void CatchInterrupts()
{
    struct sigaction action
    {
    };
    action.sa_handler = HandleInterrupt;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second interrupt waits until the first has returned.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void SetInterruptCancel(void (*onInterrupt)())
{
    g_interrupts.store(0);
    g_onInterrupt.store(onInterrupt);
}

void EndInterrupts()
{
    int expected = 0;
    if (g_ending.compare_exchange_strong(expected, 2) || expected == 2)
        return;
    for (;;)
        ::pause(); // an interrupt is ending the process
}

void SetInterruptEndLine(const std::string& head, const std::string& tail)
{
    g_hasEndLine.store(false);
    if (head.empty() || head.size() >= kEndLineSize || tail.size() >= kEndLineSize)
        return;
    std::memcpy(g_endHead, head.c_str(), head.size() + 1);
    std::memcpy(g_endTail, tail.c_str(), tail.size() + 1);
    ::clock_gettime(CLOCK_MONOTONIC, &g_endStart);
    g_hasEndLine.store(true);
}

bool AddInterruptCleanupPath(const std::string& path)
{
    std::size_t count = g_cleanupCount.load();
    if (count >= kCleanupSlots || path.empty())
        return false;
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    g_cleanupSlots[count].store(copy);
    g_cleanupCount.store(count + 1);
    return true;
}

void ClearInterruptCleanupPaths()
{
    std::size_t count = g_cleanupCount.exchange(0);
    for (std::size_t i = 0; i < count; ++i)
        delete[] g_cleanupSlots[i].exchange(nullptr);
}

} // namespace qb
