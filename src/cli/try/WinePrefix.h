// A throwaway wine prefix: made from a template cached per user, cut off from the host's files
// as far as wine allows, with the programs run in it given a time limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb::cli {

// The environment every wine program of a try run gets: no debug output, no mono or gecko
// prompts, no menu entries or file types written to the host's desktop.
void SetQuietWineEnvironment();

// The folder of the cached template prefixes: $XDG_CACHE_HOME/quillbundle, else
// ~/.cache/quillbundle; empty when neither can be found.
std::string TryCacheFolder();

// `wine --version` with its line end cut; empty when wine cannot be run.
std::string WineVersion();

// The template prefix of this wine version below `cacheFolder`, made (wineboot) when missing;
// templates of other versions are removed. Gives its path; empty, with `error` set, on failure.
std::string EnsureTemplatePrefix(const std::string& cacheFolder, const std::string& version,
                                 int timeoutSeconds, std::string* error = nullptr);

// What CopyPrefix copied: regular files, their bytes, and how many of them share the
// template's blocks (a file system with reflinks) instead of being copied.
struct PrefixCopy
{
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t cloned = 0;
};

// Copies the template into `prefix`, sharing its files' blocks where the file system can, and
// cuts its links to the host: the drive z: (the host's root) and the user folders wine links to
// the host's home become plain folders. False, with `error` set, on failure.
bool CopyPrefix(const std::string& templatePath, const std::string& prefix, std::string* error = nullptr,
                PrefixCopy* copied = nullptr);

// Runs `wine ARGUMENTS...` in `prefix`, in its drive C, with output to `logPath`; gives the
// program's exit code, or -1 with `error` set (not started, ended, out of time: `timedOut`).
int RunInPrefix(const std::string& prefix, const std::vector<std::string>& arguments,
                const std::string& logPath, int timeoutSeconds, bool* timedOut, std::string* error = nullptr);
// Waits until the prefix's wine server has ended, so its registry files are written.
void WaitForPrefix(const std::string& prefix, int timeoutSeconds);
// Ends every program of this prefix and its wine server (other prefixes are not touched).
void StopPrefix(const std::string& prefix);

// The host path of a Windows path of drive C in the prefix ("C:\Program Files\x"), each part
// matched without regard to case as Windows does; empty for another drive.
std::string HostPathOf(const std::string& prefix, const std::string& windowsPath);

} // namespace qb::cli
