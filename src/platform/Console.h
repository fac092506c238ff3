// The terminal of the command-line program: whether standard error is one, its width, and interrupts.
#pragma once

#include <string>

namespace qb {

// True when standard error is a terminal.
bool IsStandardErrorTerminal();
// The width of the terminal on standard error; 80 when it cannot be found.
int TerminalColumns();

// On the first SIGINT, SIGTERM or SIGHUP `onInterrupt` is called inside the signal handler (it
// must only store to lock-free atomics); a second one removes the paths of
// AddInterruptCleanupPath and the file named by SetInterruptCleanupPath, if any, and ends the
// process with exit code 130.
void CatchInterrupts(void (*onInterrupt)());
// Adds a file or an empty folder to remove when a second interrupt ends the process; paths are
// removed in the reverse order of their adding, so a folder added before its files goes after
// them. Call from one thread at a time. False when the list is full (16384 paths).
bool AddInterruptCleanupPath(const std::string& path);
// Empties the list of AddInterruptCleanupPath.
void ClearInterruptCleanupPaths();
// The file to remove when a second interrupt ends the process; empty for none. Paths longer
// than 4095 bytes are not kept.
void SetInterruptCleanupPath(const char* path);

} // namespace qb
