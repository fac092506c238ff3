// Template prefixes are made once per wine version with wineboot; each try copies one.
#include "cli/try/WinePrefix.h"

#include "platform/FileClone.h"
#include "platform/ProgramRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qb::cli {
namespace fs = std::filesystem;
namespace {

// Used both to name this version's template and to find the templates, logs and unfinished folders
// of earlier runs to remove.
constexpr const char* kTemplatePrefix = "wine-template-";

// An unset variable gives an empty string, which callers treat as not found.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Any character but an ASCII letter, digit, dot or hyphen becomes an underscore, so the version
// can name a folder: "a b/c" gives "a_b_c".
std::string SafeName(const std::string& text)
{
    std::string name;
    for (char c : text)
        name +=
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                ? c
                : '_';
    return name;
}

// ASCII only: bytes outside a to z, including those of non-ASCII names, are left as they are.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

// Always returns false, so callers can return its result directly; a null error pointer is
// allowed.
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The folders below drive_c/users that wine links to the host's home (Desktop, Documents, ...).
void CutUserLinks(const fs::path& prefix)
{
    // Errors are ignored: a prefix without drive_c/users just gives no entries.
    std::error_code ec;
    for (const fs::directory_entry& user : fs::directory_iterator(prefix / "drive_c" / "users", ec)) {
        std::error_code inner;
        // The links are gathered first and replaced afterwards, so the folder is not changed while
        // it is being iterated.
        std::vector<fs::path> links;
        for (const fs::directory_entry& entry : fs::directory_iterator(user.path(), inner))
            if (entry.is_symlink(inner))
                links.push_back(entry.path());
        for (const fs::path& link : links) {
            fs::remove(link, inner);
            // Each link becomes an empty folder in the prefix, so what a program writes there
            // stays out of the host's home.
            fs::create_directory(link, inner);
        }
    }
    fs::remove(prefix / "dosdevices" / "z:", ec);
}

} // namespace

void SetQuietWineEnvironment()
{
    SetProgramEnvironment("WINEDEBUG", "-all");
    SetProgramEnvironment("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    SetProgramEnvironment("WINEARCH", "win64");
}

std::string TryCacheFolder()
{
    // XDG_CACHE_HOME is used only when it is an absolute path; otherwise HOME/.cache is used, and
    // with no HOME the result is empty.
    std::string cache = Environment("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/') {
        std::string home = Environment("HOME");
        if (home.empty())
            return {};
        cache = home + "/.cache";
    }
    return cache + "/quillbundle";
}

std::string WineVersion()
{
    ProgramRun run;
    run.arguments = {"wine", "--version"};
    std::string output;
    if (RunProgram(run, &output) != 0)
        return {};
    // Trailing CR and LF characters are cut so the version can be used in a folder name.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

std::string EnsureTemplatePrefix(const std::string& cacheFolder, const std::string& version,
                                 int timeoutSeconds, std::string* error)
{
    const fs::path folder = cacheFolder;
    const std::string name = kTemplatePrefix + SafeName(version);
    const fs::path templatePath = folder / name;
    std::error_code ec;
    // system.reg marks a finished template, since a template folder gets its name only after
    // wineboot has written it.
    if (fs::exists(templatePath / "system.reg", ec))
        return templatePath.string();
    fs::create_directories(folder, ec);
    // Templates of other wine versions are of no more use.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string other = entry.path().filename().string();
        if (other.rfind(kTemplatePrefix, 0) == 0 && other != name) {
            std::error_code inner;
            fs::remove_all(entry.path(), inner);
        }
    }
    // Made beside its place and renamed, so a template that exists is always complete.
    const fs::path making =
        folder /
        (name + ".making-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The clock count makes the folder name differ between runs; any folder already of that name
    // is cleared first.
    fs::remove_all(making, ec);
    fs::create_directories(making, ec);
    // WINEPREFIX is set for the whole process; each later wine call sets it again for its own
    // prefix.
    SetProgramEnvironment("WINEPREFIX", making.string());
    ProgramRun run;
    run.arguments = {"wineboot", "-i"};
    bool timedOut = false;
    std::string reason;
    const std::string log = (folder / (name + ".log")).string();
    int code = RunProgramToFile(run, log, timeoutSeconds, &timedOut, &reason);
    // Waiting for the wine server lets it write the registry files before system.reg is checked.
    WaitForPrefix(making.string(), 60);
    // A failed boot is stopped and removed, so no half-made prefix is ever renamed into place.
    if (code != 0 || !fs::exists(making / "system.reg", ec)) {
        StopPrefix(making.string());
        fs::remove_all(making, ec);
        Fail(error, "wineboot could not make a prefix" + (reason.empty() ? std::string() : ": " + reason) +
                        " (see " + log + ")");
        return {};
    }
    CutUserLinks(making);
    // Windows has this key from the start; wine makes it only when a program first counts a
    // shared file, and an uninstall would seem to leave it. This first start without the drive
    // z: also lets wine rewrite its font lists once, before any try compares them.
    ProgramRun sharedKey;
    sharedKey.arguments = {"wine", "reg", "add",
                           "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "/f"};
    // The result is not checked; the key only keeps uninstall comparisons from showing it as a
    // leftover.
    RunProgramToFile(sharedKey, log, 120, &timedOut);
    WaitForPrefix(making.string(), 60);
    // The rename within the same folder puts the finished template in place in one step.
    fs::rename(making, templatePath, ec);
    if (ec) {
        fs::remove_all(making, ec);
        Fail(error, "cannot put the template prefix in " + templatePath.string());
        return {};
    }
    return templatePath.string();
}

bool CopyPrefix(const std::string& templatePath, const std::string& prefix, std::string* error,
                PrefixCopy* copied)
{
    // Counts reach the caller only when the whole copy succeeds.
    PrefixCopy counts;
    const std::string failure = "cannot copy the template prefix to " + prefix + ": ";
    std::error_code ec;
    // The template folder's attributes are copied; an existing prefix folder is not an error.
    fs::create_directory(prefix, templatePath, ec);
    if (ec)
        return Fail(error, failure + ec.message());
    // Links stay links (dosdevices/c: points into the prefix itself); nothing else is followed.
    for (fs::recursive_directory_iterator entry(templatePath, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const fs::path target = fs::path(prefix) / entry->path().lexically_relative(templatePath);
        // symlink_status does not follow links, so a link into the prefix, or out of it, is copied
        // as a link.
        const fs::file_status status = entry->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_symlink(status)) {
            fs::copy_symlink(entry->path(), target, ec);
        } else if (fs::is_directory(status)) {
            // The recursive iterator visits a folder before its contents, so each folder exists
            // before its files are cloned into it.
            fs::create_directory(target, entry->path(), ec);
        } else if (fs::is_regular_file(status)) {
            std::string reason;
            const CloneResult result = CloneFile(entry->path().string(), target.string(), &reason);
            if (result == CloneResult::Failed)
                return Fail(error, failure + reason);
            ++counts.files;
            // Only files whose blocks are shared count as cloned; a file copied in full still
            // counts in files and bytes.
            counts.cloned += result == CloneResult::Cloned;
            counts.bytes += entry->file_size(ec);
        }
    }
    if (ec)
        return Fail(error, failure + ec.message());
    // Done again on the copy, because the template's own links were cut before wine's first start
    // added more.
    CutUserLinks(prefix);
    if (copied)
        *copied = counts;
    return true;
}

int RunInPrefix(const std::string& prefix, const std::vector<std::string>& arguments,
                const std::string& logPath, int timeoutSeconds, bool* timedOut, std::string* error)
{
    SetProgramEnvironment("WINEPREFIX", prefix);
    ProgramRun run;
    run.arguments = {"wine"};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    // The program starts in drive C of the prefix, not in the caller's folder.
    run.workingFolder = prefix + "/drive_c";
    return RunProgramToFile(run, logPath, timeoutSeconds, timedOut, error);
}

void WaitForPrefix(const std::string& prefix, int timeoutSeconds)
{
    SetProgramEnvironment("WINEPREFIX", prefix);
    ProgramRun run;
    run.arguments = {"wineserver", "-w"};
    bool timedOut = false;
    RunProgramToFile(run, "/dev/null", timeoutSeconds, &timedOut);
    // A server still running after the limit is stopped, so the caller never waits longer than
    // timeoutSeconds.
    if (timedOut)
        StopPrefix(prefix);
}

void StopPrefix(const std::string& prefix)
{
    SetProgramEnvironment("WINEPREFIX", prefix);
    ProgramRun run;
    run.arguments = {"wineserver", "-k"};
    bool timedOut = false;
    RunProgramToFile(run, "/dev/null", 30, &timedOut);
}

std::string HostPathOf(const std::string& prefix, const std::string& windowsPath)
{
    // Only drive C maps into the prefix; "c:" is accepted as well as "C:".
    if (windowsPath.size() < 2 || Upper(windowsPath.substr(0, 2)) != "C:")
        return {};
    fs::path path = fs::path(prefix) / "drive_c";
    std::size_t start = 2;
    // Doubled or trailing backslashes give empty parts, which are skipped.
    while (start < windowsPath.size()) {
        std::size_t end = windowsPath.find('\\', start);
        if (end == std::string::npos)
            end = windowsPath.size();
        std::string part = windowsPath.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        std::error_code ec;
        std::string found = part;
        // An exact name is used when it exists; otherwise the first entry equal without regard to
        // case. If none matches, the part is kept as given, so the path names where the file would
        // be.
        if (!fs::exists(path / part, ec)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
                if (Upper(entry.path().filename().string()) == Upper(part)) {
                    found = entry.path().filename().string();
                    break;
                }
        }
        path /= found;
    }
    return path.string();
}

} // namespace qb::cli
