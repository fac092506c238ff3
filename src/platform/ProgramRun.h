// Running another program directly (never through a shell) and waiting for it.
#pragma once

#include <string>
#include <vector>

namespace qb {

struct ProgramRun
{
    // The program and its arguments; a program name without a separator is looked up in PATH.
    std::vector<std::string> arguments;
    // Bytes handed to the program through a pipe that it reads as the file SecretInputPath()
    // names; nothing of it appears in the arguments or the environment. At most 4096 bytes.
    std::string secretInput;
    bool hasSecretInput = false;
    // The folder the program starts in; empty: this process's.
    std::string workingFolder;
};

// The path under which a started program reads ProgramRun::secretInput.
const char* SecretInputPath();

// The full path of a program found in PATH (or `name` itself when it holds a separator and can
// be run); empty when there is none.
std::string FindProgram(const std::string& name);

// Runs the program, waits for it and gives its exit code, with its standard output and error
// together in `output` (may be null). Gives -1, with `error` set, when it could not be started
// or ended by a signal. The program's standard input reads nothing. It runs in a process group
// of its own, so an interrupt from the terminal reaches only this process, which decides
// (StopRunningProgram).
int RunProgram(const ProgramRun& run, std::string* output, std::string* error = nullptr);

// Asks the program that RunProgram runs (the latest one started, if several threads run
// programs) to end; with `wait`, waits until it has. Safe in a signal handler.
void StopRunningProgram(bool wait);

// Runs the program as RunProgram does, but its standard output and error go to the file
// `outputPath` (replaced; "/dev/null" to drop them), so helpers it leaves running cannot hold a
// pipe open. With `timeoutSeconds` above 0 a program still running then is ended (SIGTERM, then
// SIGKILL) and `timedOut` set. Gives its exit code; -1, with `error` set, when it could not be
// started, was ended by a signal or ran out of time.
int RunProgramToFile(const ProgramRun& run, const std::string& outputPath, int timeoutSeconds, bool* timedOut,
                     std::string* error = nullptr);

// Starts a program that runs beside this one (a display server), output to `outputPath`.
// Gives its process number; -1, with `error` set, when it could not be started.
int StartBackgroundProgram(const ProgramRun& run, const std::string& outputPath,
                           std::string* error = nullptr);
// Ends a program StartBackgroundProgram started and waits for it.
void StopBackgroundProgram(int process);

// Sets a variable of this process's environment, which the programs it starts inherit; an
// empty `value` removes it. False when it cannot be set.
bool SetProgramEnvironment(const std::string& name, const std::string& value);

} // namespace qb
