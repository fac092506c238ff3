// The terminal of the command-line program: whether standard error is one, its width, and interrupts.
#pragma once

namespace qb {

// True when standard error is a terminal.
bool IsStandardErrorTerminal();
// The width of the terminal on standard error; 80 when it cannot be found.
int TerminalColumns();

// On the first SIGINT or SIGTERM `onInterrupt` is called inside the signal handler (it must
// only store to lock-free atomics); a second one removes the file named by
// SetInterruptCleanupPath, if any, and ends the process with exit code 130.
void CatchInterrupts(void (*onInterrupt)());
// The file to remove when a second interrupt ends the process; empty for none. Paths longer
// than 4095 bytes are not kept.
void SetInterruptCleanupPath(const char* path);

} // namespace qb
