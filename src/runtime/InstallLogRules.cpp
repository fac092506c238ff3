// The rules an install log's entries must keep before the uninstaller acts on any of them.
#include "runtime/InstallLogRules.h"

#include "common/RegistryRoots.h"
#include "common/TextCase.h"
#include "platform/Path.h"
#include "runtime/InstallNames.h"

namespace qb {
namespace {

// Splits `text` at `separator`; false when a part is empty, "." or "..".
bool SplitParts(std::string_view text, char separator, std::vector<std::string_view>& parts)
{
    // The parts are views into `text` and last only as long as it does. A trailing separator
    // leaves an empty last part, so "a\b\" is refused, and an empty text is refused as one empty
    // part.
    parts.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        parts.push_back(part);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string WithoutFinalSeparator(std::string path)
{
    // It stops at one character, so "/" stays "/", while "C:\Windows\" becomes "C:\Windows" and
    // "C:\" becomes "C:".
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

} // namespace

bool IsSafeLogPath(const std::string& path, const std::vector<std::string>& protectedFolders)
{
    std::vector<std::string_view> parts;
    const std::string_view text(path);
    bool ok = false;
    // Requiring more than three characters forces at least one part below the drive. Searching
    // from index 2 skips the drive's own colon but refuses any later ":" or "/".
    if (text.size() > 3 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
        text[1] == ':' && text[2] == '\\')
        ok = SplitParts(text.substr(3), '\\', parts) && text.find_first_of("/:", 2) == std::string_view::npos;
    else if (text.starts_with("\\\\"))
        ok = SplitParts(text.substr(2), '\\', parts) && parts.size() >= 3 &&
             text.find_first_of("/:") == std::string_view::npos;
    else if (kPathSeparator == '/' && text.size() > 1 && text[0] == '/')
        ok = SplitParts(text.substr(1), '/', parts);
    if (!ok)
        return false;
    // Only an exact match with a protected folder is refused, so paths below one still pass.
    for (const std::string& folder : protectedFolders)
        if (!folder.empty() && EqualsNoCase(path, WithoutFinalSeparator(folder)))
            return false;
    return true;
}

bool IsSafeLogKey(const std::string& key, std::size_t depth)
{
    // The root is the text before the first backslash. With depth 2,
    // "HKEY_LOCAL_MACHINE\Software\Demo" passes but "HKEY_LOCAL_MACHINE\Software" passes only with
    // depth 1.
    const std::size_t separator = key.find('\\');
    if (separator == std::string::npos)
        return false;
    const std::string_view root = std::string_view(key).substr(0, separator);
    const bool known = RegistryRootIndexExact(root) >= 0;
    std::vector<std::string_view> parts;
    return known && SplitParts(std::string_view(key).substr(separator + 1), '\\', parts) &&
           parts.size() >= depth;
}

bool CheckLogEntries(const CInstallLog& log, const std::vector<std::string>& protectedFolders,
                     std::string* error)
{
    using Kind = CInstallLog::Kind;
    // The entry must sit exactly one level below this prefix: longer than it, starting with it in
    // any case, and with no further backslash.
    const std::string entryPrefix = std::string(kUninstallRoot) + "\\" + kUninstallKey + "\\";
    for (const CInstallLog::Entry& entry : log.GetEntries()) {
        bool safe = false;
        switch (entry.kind) {
        case Kind::RegistryKey:
        case Kind::RegistryParent:
            safe = IsSafeLogKey(entry.path);
            break;
        case Kind::RegistryValue:
            safe = IsSafeLogKey(entry.path, 1);
            break;
        case Kind::UninstallEntry:
            safe = IsSafeLogKey(entry.path) && entry.path.size() > entryPrefix.size() &&
                   EqualsNoCase(entry.path.substr(0, entryPrefix.size()), entryPrefix) &&
                   entry.path.find('\\', entryPrefix.size()) == std::string::npos;
            break;
        // The remaining eight kinds all name files or folders, so all of them get the path rules.
        default:
            safe = IsSafeLogPath(entry.path, protectedFolders);
            break;
        }
        if (!safe) {
            if (error)
                *error = entry.path;
            return false;
        }
    }
    return true;
}

} // namespace qb
