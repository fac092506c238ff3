// POSIX programs run with fork and exec; the secret input goes through a pipe on descriptor 3.
#include "platform/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace qb {
namespace {

// The child receives the secret pipe on this descriptor number, and SecretInputPath names the same
// descriptor.
constexpr int kSecretDescriptor = 3;
// Upper bound on the secret input, which RunProgram writes whole into the pipe before forking.
constexpr size_t kMaxSecretInput = 4096;
// Descriptors of the parent are moved above the ones the child sets up, so no dup2 there
// overwrites another one still needed.
constexpr int kFirstParentDescriptor = 10;

// The program RunProgram waits for; 0 when none.
std::atomic<pid_t> g_running{0};
// g_running may be read inside signal handlers, which a lock-free atomic allows without any risk
// of deadlock.
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in signal handlers");

// The signals of an interrupt, which the handlers of the command line catch.
sigset_t InterruptSignals()
{
    // These signals are blocked around fork and reset to their default in the child.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

std::string SystemError(const std::string& what)
{
    // Reads errno at the moment of the call, so it must come before any other call that could
    // change errno.
    return what + ": " + std::strerror(errno);
}

bool IsRunnable(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A pipe whose two ends lie above the descriptors the child uses, both closed on exec.
bool MakePipe(int ends[2])
{
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        // Copies each end to the lowest free descriptor at or above 10 and drops the original. If
        // the secret read end were descriptor 1, the child's dup2 of the output pipe onto 1 would
        // close it before it reached 3.
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, kFirstParentDescriptor);
        ::close(raw[i]);
    }
    if (ends[0] >= 0 && ends[1] >= 0)
        return true;
    for (int i = 0; i < 2; ++i)
        if (ends[i] >= 0)
            ::close(ends[i]);
    return false;
}

void CloseBoth(int ends[2])
{
    for (int i = 0; i < 2; ++i)
        if (ends[i] >= 0)
            ::close(ends[i]);
    ends[0] = ends[1] = -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

const char* SecretInputPath()
{
    // The path under which the child reaches descriptor 3, for programs that take a file name for
    // their secret.
    return "/dev/fd/3";
}

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    // A name with a slash is taken as a path and checked as it stands, without any PATH search.
    if (name.find('/') != std::string::npos)
        return IsRunnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty entry stands for the current folder: PATH "/a::/b" tries /a/name, then ./name,
        // then /b/name. The `<=` in the loop also tries ./name after a trailing colon.
        if (folder.empty())
            folder = ".";
        std::string candidate = std::move(folder);
        candidate.append("/").append(name);
        if (IsRunnable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Returns the program's exit status. It returns -1 with error set when the program cannot be run,
// cannot be waited for, or ends by a signal. Output receives stdout and stderr together.
int RunProgram(const ProgramRun& run, std::string* output, std::string* error)
{
    auto failed = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return -1;
    };
    if (run.arguments.empty())
        return failed("no program to run");
    if (run.hasSecretInput && run.secretInput.size() > kMaxSecretInput)
        return failed("the secret input is longer than 4096 bytes");
    const std::string program = FindProgram(run.arguments.front());
    if (program.empty())
        return failed(run.arguments.front() + " is not installed (not found in PATH)");

    // Everything the child needs is made before fork: between fork and exec it only calls
    // functions that are safe there.
    std::vector<char*> argv;
    argv.reserve(run.arguments.size() + 1);
    for (const std::string& argument : run.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int outputPipe[2] = {-1, -1};
    int secretPipe[2] = {-1, -1};
    if (!MakePipe(outputPipe))
        return failed(SystemError("cannot make a pipe"));
    if (run.hasSecretInput) {
        // The whole secret fits the pipe's buffer, so it is written before the program starts.
        if (!MakePipe(secretPipe) || !WriteAll(secretPipe[1], run.secretInput)) {
            std::string reason = SystemError("cannot hand over the secret input");
            CloseBoth(outputPipe);
            CloseBoth(secretPipe);
            return failed(reason);
        }
        ::close(secretPipe[1]);
        secretPipe[1] = -1;
    }
    // If /dev/null cannot be opened, the child keeps the parent's standard input.
    int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    // No interrupt is handled between fork and the noting of the child, so none misses it.
    const sigset_t interrupts = InterruptSignals();
    sigset_t oldMask;
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &oldMask);
    pid_t child = ::fork();
    if (child == 0) {
        // The child's own process group, and the default reaction to interrupts before they
        // are let through again: the parent's handlers are not for it.
        ::setpgid(0, 0);
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &fallback, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
        // dup2 leaves the new descriptors open across exec.
        if ((nullInput >= 0 && ::dup2(nullInput, 0) < 0) || ::dup2(outputPipe[1], 1) < 0 ||
            ::dup2(outputPipe[1], 2) < 0 ||
            (secretPipe[0] >= 0 && ::dup2(secretPipe[0], kSecretDescriptor) < 0))
            ::_exit(127);
        // chdir comes after the descriptors are set. Like a failed execv, a failed chdir exits
        // with 127, so the parent sees an exit status rather than an error.
        if (!run.workingFolder.empty() && ::chdir(run.workingFolder.c_str()) != 0)
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The child is noted before the interrupts are let through, so a handler that runs afterwards
    // sees it in g_running.
    if (child > 0)
        g_running.store(child);
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    // The reason is taken before the closes below, which could change errno.
    std::string reason = child < 0 ? SystemError("cannot start " + program) : std::string();
    if (nullInput >= 0)
        ::close(nullInput);
    ::close(outputPipe[1]);
    if (secretPipe[0] >= 0)
        ::close(secretPipe[0]);
    std::string collected;
    // All output is drained before waitpid, so a child that fills the pipe is never left blocked
    // while the parent waits. End of file comes only when every holder of the write end has closed
    // it, including the child's own children.
    if (child > 0) {
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(outputPipe[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            collected.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(outputPipe[0]);
    if (child < 0)
        return failed(reason);
    int status = 0;
    // If the child was already reaped elsewhere, for example by StopRunningProgram with wait,
    // waitpid fails and this returns -1.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            g_running.store(0);
            return failed(SystemError("cannot wait for " + program));
        }
    }
    g_running.store(0);
    if (output)
        *output = std::move(collected);
    if (WIFSIGNALED(status))
        return failed(program + " ended by signal " + std::to_string(WTERMSIG(status)));
    // A failed dup2, chdir or exec in the child shows up here as 127.
    return WEXITSTATUS(status);
}

// Sends SIGTERM only to the process noted by RunProgram or RunProgramToFile, not to its group.
// With wait it also reaps that process.
void StopRunningProgram(bool wait)
{
    const pid_t child = g_running.load();
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    if (!wait)
        return;
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

namespace {

// Forks the program with its output in `outputPath`, in a process group of its own; the
// process number, or -1 with `reason` set.
pid_t StartToFile(const ProgramRun& run, const std::string& outputPath, bool noteRunning, std::string& reason)
{
    if (run.arguments.empty()) {
        reason = "no program to run";
        return -1;
    }
    const std::string program = FindProgram(run.arguments.front());
    if (program.empty()) {
        reason = run.arguments.front() + " is not installed (not found in PATH)";
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& argument : run.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The output file is truncated on open, and a new one is readable by its owner only.
    int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || nullInput < 0) {
        reason = SystemError("cannot open " + outputPath);
        if (output >= 0)
            ::close(output);
        if (nullInput >= 0)
            ::close(nullInput);
        return -1;
    }
    const sigset_t interrupts = InterruptSignals();
    sigset_t oldMask;
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &oldMask);
    pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &fallback, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
        if (::dup2(nullInput, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0)
            ::_exit(127);
        if (!run.workingFolder.empty() && ::chdir(run.workingFolder.c_str()) != 0)
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Only RunProgramToFile notes its child, so StopRunningProgram never reaches a background
    // program.
    if (child > 0 && noteRunning)
        g_running.store(child);
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    if (child < 0)
        reason = SystemError("cannot start " + program);
    ::close(output);
    ::close(nullInput);
    return child;
}

void Pause(long milliseconds)
{
    // Splits the milliseconds: 1500 gives 1 s and 500000000 ns.
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    ::nanosleep(&pause, nullptr);
}

} // namespace

// Waits at most timeoutSeconds, or without limit when that is 0 or less. Returns the exit status,
// or -1 with error set; *timedOut becomes true only when the limit ended the program.
int RunProgramToFile(const ProgramRun& run, const std::string& outputPath, int timeoutSeconds, bool* timedOut,
                     std::string* error)
{
    if (timedOut)
        *timedOut = false;
    std::string reason;
    const pid_t child = StartToFile(run, outputPath, true, reason);
    if (child < 0) {
        if (error)
            *error = reason;
        return -1;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    int status = 0;
    bool ended = false;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, so the loop polls every 100 ms instead of
        // blocking.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            g_running.store(0);
            if (error)
                *error = SystemError("cannot wait for " + run.arguments.front());
            return -1;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // Only whole seconds are compared: with a limit of 5, a start at 10.9 s and a reading at
        // 15.0 s already count as 5 seconds.
        if (!ended && timeoutSeconds > 0 && now.tv_sec - start.tv_sec >= timeoutSeconds) {
            // Ended in its process group, with whatever it started there.
            ended = true;
            ::kill(-child, SIGTERM);
            // The group gets 2 s to end after SIGTERM, then SIGKILL. The loop goes on until
            // waitpid reaps the child, and `ended` keeps this step from running twice.
            Pause(2000);
            ::kill(-child, SIGKILL);
            continue;
        }
        Pause(100);
    }
    g_running.store(0);
    // Once the limit was hit, the result is -1 even if the program exited by itself during the
    // grace period.
    if (ended) {
        if (timedOut)
            *timedOut = true;
        if (error)
            *error = run.arguments.front() + " ran longer than " + std::to_string(timeoutSeconds) + " s";
        return -1;
    }
    if (WIFSIGNALED(status)) {
        if (error)
            *error = run.arguments.front() + " ended by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

// Returns the process number. The child is not noted in g_running, so here only
// StopBackgroundProgram ends and reaps it.
int StartBackgroundProgram(const ProgramRun& run, const std::string& outputPath, std::string* error)
{
    std::string reason;
    const pid_t child = StartToFile(run, outputPath, false, reason);
    if (child < 0 && error)
        *error = reason;
    return child < 0 ? -1 : static_cast<int>(child);
}

void StopBackgroundProgram(int process)
{
    if (process <= 0)
        return;
    ::kill(process, SIGTERM);
    // Only the process itself gets SIGTERM, not its group, and the wait has no time limit.
    while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool SetProgramEnvironment(const std::string& name, const std::string& value)
{
    // An empty value removes the variable instead of setting it empty. The change reaches programs
    // started later, since execv passes on the process environment.
    if (value.empty())
        return ::unsetenv(name.c_str()) == 0;
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

} // namespace qb
