// The terminal of the command-line program: whether standard error is one, its width, its
// standard output, and interrupts.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// True when standard error is a terminal.
bool IsStandardErrorTerminal();
// The width of the terminal on standard error; 80 when it cannot be found.
int TerminalColumns();

// Writes to standard output at once (after what stdio holds). An interrupt that ends the
// process while a text written here is half out first ends that line. False on error.
bool WriteStandardOutput(std::string_view text);

// Interrupts (SIGINT, SIGTERM, SIGHUP). CatchInterrupts installs their handlers; call it
// before the first output. Until SetInterruptCancel gives a cancel function, an interrupt ends
// the process at once: it ends the program RunProgram runs and waits for it, removes the paths
// of AddInterruptCleanupPath, writes the line of SetInterruptEndLine and exits with code 130.
void CatchInterrupts();
// From now on the first interrupt calls `onInterrupt` inside the signal handler (it must only
// store to lock-free atomics) and ends the program RunProgram runs; a second one ends the
// process as above. Null: interrupts end the process at once again.
void SetInterruptCancel(void (*onInterrupt)());
// The process ends by itself from here on: later interrupts are ignored. When an interrupt is
// ending the process already, this waits for that and never returns.
void EndInterrupts();
// The last line written to standard output when an interrupt ends the process: `head`, the
// milliseconds since this call, then `tail` (with its line end). An empty head: none. Texts
// longer than 4000 bytes are not kept.
void SetInterruptEndLine(const std::string& head, const std::string& tail);
// Adds a file or an empty folder to remove when an interrupt ends the process; paths are
// removed in the reverse order of their adding, so a folder added before its files goes after
// them. Call from one thread at a time. False when the list is full (16384 paths).
bool AddInterruptCleanupPath(const std::string& path);
// Empties the list of AddInterruptCleanupPath.
void ClearInterruptCleanupPaths();

} // namespace qb
