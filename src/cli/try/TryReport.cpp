// The comparisons behind a try report; the command only runs the programs and prints.
#include "cli/try/TryReport.h"

#include "cli/try/WinePrefix.h"
#include "package/codec/FileCrc32.h"

#include <algorithm>

namespace qb::cli {
namespace {

// Each folder is upper case and ends in a backslash, because DescribeInstall matches it against
// ids from Upper and accepts only the keys directly inside it.
constexpr const char* kUninstallKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432NODE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\",
    "HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\",
};
// Written in id form because the after snapshot's registry map is searched with this exact string,
// and SortRemnants also compares Upper ids with it.
constexpr const char* kSessionManager =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\SESSION MANAGER";
constexpr const char* kPendingRenames = "PendingFileRenameOperations";
// The trailing backslash keeps a sibling such as C:\WINDOWS\FONTSX from matching; files in
// subfolders of the fonts folder still match.
constexpr const char* kFontsFolder = "C:\\WINDOWS\\FONTS\\";

// Paths and keys both go through RegistryKeyId, so every comparison in this file uses one form:
// the form the snapshot's registry map is searched with.
std::string Upper(const std::string& text)
{
    return RegistryKeyId(text);
}

// Case-sensitive, so callers pass an upper-cased id with ".LNK"; an ending longer than the text
// gives false.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when `path` is `item` or a folder or key above it.
bool IsAtOrAbove(const std::string& path, const std::string& item)
{
    // The appended backslash stops C:\APP from counting as above C:\APP2, while C:\APP\BIN\X.DLL
    // still counts.
    return item == path || item.rfind(path + "\\", 0) == 0;
}

std::string Value(const RegistryKey& key, const char* name)
{
    // An absent value gives an empty string, so the entry is still recorded, with that field
    // blank.
    auto it = key.values.find(name);
    return it == key.values.end() ? std::string() : DescribeRegistryData(it->second);
}

} // namespace

bool TryReport::Passed() const
{
    // Kept and pending remnants do not fail the run; leftovers, removed things, a missing
    // uninstall entry or a screenshot problem each do.
    if (installExitCode != 0 || !installProblem.empty() || entries.empty() || !uninstallRan ||
        uninstallExitCode != 0 || !leftovers.empty() || !removed.empty() || !shotsProblem.empty())
        return false;
    // With no expected files, all_of gives true, so the file check alone never fails an empty
    // list.
    return std::all_of(files.begin(), files.end(),
                       [](const FileResult& f) { return f.check == FileCheck::Identical; });
}

std::string InstallExitMeaning(int code)
{
    switch (code) {
    case 0:
        return "installed";
    case 1:
        return "the user declined";
    case 2:
        return "the command line is not understood, /D= names no full path, or the product is installed "
               "elsewhere";
    case 3:
        return "the package is damaged or incomplete";
    case 4:
        return "a record or folder names a place outside its folder, or a folder cannot be found";
    case 5:
        return "the install path's registry value is missing and the project stops then";
    case 6:
        return "a folder or file cannot be written";
    case 7:
        return "the program run before installing stopped the install";
    case 8:
        return "the files are installed, but a step after them failed";
    case 3010:
        return "installed, a restart is needed";
    default:
        return "not an exit code of the installer";
    }
}

void CheckExpectedFiles(const std::string& prefix, const std::vector<ExpectedFile>& expected,
                        std::vector<FileResult>& results)
{
    // Cleared first, so a second call replaces the earlier results instead of adding to them.
    results.clear();
    for (const ExpectedFile& file : expected) {
        FileResult result;
        result.expected = file;
        if (file.windowsPath.empty()) {
            result.check = FileCheck::Unplaced;
        } else {
            const std::string host = HostPathOf(prefix, file.windowsPath);
            // HostPathOf gives an empty path for any drive but C:, so such a file counts as
            // Missing, as does one whose CRC cannot be read.
            if (host.empty() || !ComputeFileCrc32(host, result.crc, result.size))
                result.check = FileCheck::Missing;
            else
                result.check = result.size == file.size && result.crc == file.crc ? FileCheck::Identical
                                                                                  : FileCheck::Differs;
        }
        results.push_back(result);
    }
}

void DescribeInstall(const std::string& prefix, const SnapshotDiff& install, const PrefixSnapshot& after,
                     LinkCodePage codePage, TryReport& report)
{
    for (const FileState& state : install.filesAdded) {
        MadeFile made;
        made.path = state.windowsPath;
        made.folder = state.folder;
        const std::string host = HostPathOf(prefix, state.windowsPath);
        // Folders get no CRC, and the result is not checked, so a file that cannot be read stays
        // at size 0 and CRC 0.
        if (!state.folder)
            ComputeFileCrc32(host, made.crc, made.size);
        report.made.push_back(made);
        const std::string id = Upper(state.windowsPath);
        // A shortcut is recognised only by its name; one that ReadShellLink cannot parse is still
        // listed, with readable false.
        if (!state.folder && EndsWith(id, ".LNK")) {
            MadeShortcut shortcut;
            shortcut.path = state.windowsPath;
            shortcut.readable = ReadShellLink(host, shortcut.link, nullptr, codePage);
            report.shortcuts.push_back(shortcut);
        }
        if (!state.folder && id.rfind(kFontsFolder, 0) == 0)
            report.fonts.push_back(state.windowsPath);
    }
    // Every added change is reported, but only whole keys below are considered as uninstall
    // entries.
    report.registry = install.registryAdded;
    for (const RegistryChange& change : install.registryAdded) {
        if (!change.wholeKey)
            continue;
        const std::string id = Upper(change.key);
        for (const char* list : kUninstallKeys) {
            const std::string folder = list;
            // Only a direct child passes: ...\UNINSTALL\APP is an entry, while
            // ...\UNINSTALL\APP\SUB has another backslash after the folder and is skipped.
            if (id.rfind(folder, 0) != 0 || id.find('\\', folder.size()) != std::string::npos)
                continue;
            // Values are read from the after snapshot; a key no longer there gives no entry.
            auto key = after.registry.find(id);
            if (key == after.registry.end())
                continue;
            // The key is stored as the change gave it, not in the upper-case id form.
            report.entries.push_back({change.key, Value(key->second, "QuietUninstallString"),
                                      Value(key->second, "UninstallString"),
                                      Value(key->second, "InstallLocation")});
        }
    }
}

void SortRemnants(const SnapshotDiff& change, const PrefixSnapshot& after, const KeptItems& kept,
                  TryReport& report)
{
    // Files Windows deletes or renames at the next start: the even entries of the list.
    std::vector<std::string> pending;
    // Read from the after snapshot, so pending operations are the ones still queued once the
    // uninstall has run.
    auto session = after.registry.find(kSessionManager);
    if (session != after.registry.end()) {
        auto value = session->second.values.find(kPendingRenames);
        if (value != session->second.values.end()) {
            std::vector<std::string> list = RegistryStringList(value->second);
            for (std::size_t i = 0; i < list.size(); i += 2) {
                std::string path = list[i];
                if (path.rfind("\\??\\", 0) == 0)
                    path = path.substr(4);
                pending.push_back(Upper(path));
            }
        }
    }
    // True when id is one of the items or a folder or key above one: a kept C:\APP\DATA.INI makes
    // the folder C:\APP kept.
    auto isAbove = [](const std::vector<std::string>& items, const std::string& id) {
        return std::any_of(items.begin(), items.end(),
                           [&](const std::string& item) { return IsAtOrAbove(id, item); });
    };
    for (const FileState& state : change.filesAdded) {
        const std::string id = Upper(state.windowsPath);
        const std::string kind = state.folder ? "folder" : EndsWith(id, ".LNK") ? "shortcut" : "file";
        Remnant remnant{kind, state.windowsPath, {}};
        // Pending wins over kept, and kept wins over leftover, when an item matches more than one
        // list.
        if (isAbove(pending, id))
            report.pending.push_back(remnant);
        else if (isAbove(kept.files, id))
            report.kept.push_back(remnant);
        else
            report.leftovers.push_back(remnant);
    }
    for (const RegistryChange& item : change.registryAdded) {
        const std::string id = Upper(item.key);
        // The pending-renames value itself is a sign of waiting work, not something left behind,
        // so it goes to pending.
        if (!item.wholeKey && id == kSessionManager && item.name == kPendingRenames) {
            report.pending.push_back({"value", item.key, item.name});
            continue;
        }
        Remnant remnant{item.wholeKey ? "key" : "value", item.key, item.name};
        // Built in the same key|NAME form as the values of KeptItems.
        const std::string valueId = id + "|" + Upper(item.name);
        // A whole key is kept when a kept key or kept value lies at or below it; a single value is
        // kept when it is listed exactly or its key is at or above a kept key.
        bool isKept = item.wholeKey
                          ? isAbove(kept.keys, id) || std::any_of(kept.values.begin(), kept.values.end(),
                                                                  [&](const std::string& v) {
                                                                      return v.rfind(id + "\\", 0) == 0 ||
                                                                             v.rfind(id + "|", 0) == 0;
                                                                  })
                          : std::find(kept.values.begin(), kept.values.end(), valueId) != kept.values.end() ||
                                isAbove(kept.keys, id);
        (isKept ? report.kept : report.leftovers).push_back(remnant);
    }
    // Anything gone since before the install is reported as removed, which fails Passed.
    for (const FileState& state : change.filesRemoved)
        report.removed.push_back({state.folder ? "folder" : "file", state.windowsPath, {}});
    for (const RegistryChange& item : change.registryRemoved)
        report.removed.push_back({item.wholeKey ? "key" : "value", item.key, item.name});
}

std::vector<std::string> SplitWindowsCommand(const std::string& command)
{
    std::vector<std::string> parts;
    std::string current;
    // any marks a started argument, so a quoted "" gives an empty argument while runs of spaces
    // give none: a "" b splits into a, an empty string, and b.
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '\\') {
            // Backslashes are literal unless they precede a quote.
            std::size_t count = 0;
            // The loop leaves i on the first character after the run of backslashes.
            while (i < command.size() && command[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < command.size() && command[i] == '"') {
                // Before a quote, each pair of backslashes becomes one. An odd count also makes
                // the quote literal, so \\\" gives \". An even count lets the quote open or close
                // a group.
                current.append(count / 2, '\\');
                if (count % 2) {
                    current += '"';
                } else {
                    quoted = !quoted;
                }
            } else {
                current.append(count, '\\');
                // Steps back so the loop's ++i reaches the character after the backslashes again;
                // in the quote case there is no step back, so the quote is used up here.
                --i;
            }
            any = true;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                parts.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no space after it, so it is added here.
    if (any)
        parts.push_back(current);
    return parts;
}

} // namespace qb::cli
