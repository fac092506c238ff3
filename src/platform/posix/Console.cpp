// POSIX terminal queries and interrupt handling of the command-line program.
#include "platform/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace qb {
namespace {

void (*g_onInterrupt)() = nullptr;
std::atomic<int> g_interrupts{0};
char g_cleanupPath[4096] = {};

extern "C" void HandleInterrupt(int)
{
    if (g_interrupts.fetch_add(1) == 0) {
        if (g_onInterrupt)
            g_onInterrupt();
        return;
    }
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
