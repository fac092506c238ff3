// POSIX terminal queries and interrupt handling of the command-line program.
#include "platform/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace qb {
namespace {

void (*g_onInterrupt)() = nullptr;
std::atomic<int> g_interrupts{0};
char g_cleanupPath[4096] = {};

// The paths of AddInterruptCleanupPath: each slot is filled before the count includes it, so
// the handler reads only whole entries.
constexpr std::size_t kCleanupSlots = 16384;
std::atomic<char*> g_cleanupSlots[kCleanupSlots];
std::atomic<std::size_t> g_cleanupCount{0};

void RemoveRegisteredPaths()
{
    for (std::size_t i = g_cleanupCount.load(); i-- > 0;) {
        const char* path = g_cleanupSlots[i].load();
        if (path && ::unlink(path) != 0)
            ::rmdir(path);
    }
}

extern "C" void HandleInterrupt(int)
{
    if (g_interrupts.fetch_add(1) == 0) {
        if (g_onInterrupt)
            g_onInterrupt();
        return;
    }
    RemoveRegisteredPaths();
    if (g_cleanupPath[0] != '\0')
        ::unlink(g_cleanupPath);
    ::_exit(130);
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

void CatchInterrupts(void (*onInterrupt)())
{
    g_onInterrupt = onInterrupt;
    struct sigaction action
    {
    };
    action.sa_handler = HandleInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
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

void SetInterruptCleanupPath(const char* path)
{
    size_t length = path ? std::strlen(path) : 0;
    if (length >= sizeof g_cleanupPath)
        length = 0;
    if (length > 0)
        std::memcpy(g_cleanupPath, path, length);
    g_cleanupPath[length] = '\0';
}

} // namespace qb
