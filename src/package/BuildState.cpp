// The build flags: lock-free atomics shared by the window thread, the build thread and signal handlers.
#include "package/BuildState.h"

#include <atomic>
#include <mutex>

namespace qb {
namespace {

std::atomic<bool> g_buildRunning{false};
std::atomic<bool> g_buildCancel{true};
std::mutex g_pathMutex;
std::string g_installerPath;

static_assert(std::atomic<bool>::is_always_lock_free, "the cancel flag is set from signal handlers");

} // namespace

bool IsBuildRunning()
{
    return g_buildRunning.load();
}

void SetBuildRunning(bool running)
{
    g_buildRunning.store(running);
}

bool IsBuildCancelled()
{
    return g_buildCancel.load();
}

void SetBuildCancel(bool cancel)
{
    g_buildCancel.store(cancel);
}

std::string GetInstallerPath()
{
    std::lock_guard lock(g_pathMutex);
    return g_installerPath;
}

void SetInstallerPath(const std::string& path)
{
    std::lock_guard lock(g_pathMutex);
    g_installerPath = path;
}

} // namespace qb
