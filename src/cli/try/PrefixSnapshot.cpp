// Snapshots of a prefix compared by path: files by size and status change time, registry
// values by their data as wine writes it.
#include "cli/try/PrefixSnapshot.h"

#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace qb::cli {
namespace fs = std::filesystem;
namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

// Keys wine rewrites on its own: its settings, the devices it finds, the fonts of the host.
constexpr std::string_view kWineOwnKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WINE",
    "HKEY_CURRENT_USER\\SOFTWARE\\WINE",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\CLASS",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\DEVICECLASSES",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\ENUM",
    "HKEY_LOCAL_MACHINE\\HARDWARE",
};

// Values wine writes on first use of a part of itself, whichever program uses it: shell32 notes
// the profiles folder when a program first asks for a known folder.
constexpr std::string_view kWineOwnValues[][2] = {
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION", "USERS"},
};

bool IsBelow(std::string_view key, std::string_view folder)
{
    return key.size() >= folder.size() && key.substr(0, folder.size()) == folder &&
           (key.size() == folder.size() || key[folder.size()] == '\\');
}

void ReadFiles(const fs::path& driveC, const std::string& skip, std::map<std::string, FileState>& files)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(driveC, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(driveC);
        std::string windows = "C:";
        for (const fs::path& part : relative)
            windows += "\\" + part.string();
        std::string id = Upper(windows);
        if (!skip.empty() && (id == skip || id.rfind(skip + "\\", 0) == 0)) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        struct stat st
        {
        };
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        FileState state;
        state.windowsPath = windows;
        state.folder = S_ISDIR(st.st_mode);
        state.size = state.folder ? 0 : static_cast<std::uint64_t>(st.st_size);
        state.changeTime = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        files.emplace(id, state);
    }
}

} // namespace

bool IsWineOwnRegistry(const std::string& keyId, const std::string& name, const std::string& data)
{
    for (std::string_view own : kWineOwnKeys)
        if (IsBelow(keyId, own))
            return true;
    for (const auto& value : kWineOwnValues)
        if (keyId == value[0] && RegistryKeyId(name) == value[1])
            return true;
    // Wine lists the host's fonts in the fonts keys by their host paths, again at each start.
    if (keyId.size() > 6 && keyId.substr(keyId.size() - 6) == "\\FONTS")
        return data.find("\\\\??\\\\unix\\\\") != std::string::npos || data.rfind("\"Z:\\\\", 0) == 0;
    return false;
}

bool TakeSnapshot(const std::string& prefix, const std::string& skipFolder, PrefixSnapshot& snapshot,
                  std::string* error)
{
    snapshot = {};
    ReadFiles(fs::path(prefix) / "drive_c", Upper(skipFolder), snapshot.files);
    return ReadRegistryHive(prefix + "/system.reg", "HKEY_LOCAL_MACHINE", snapshot.registry, error) &&
           ReadRegistryHive(prefix + "/user.reg", "HKEY_CURRENT_USER", snapshot.registry, error);
}

SnapshotDiff CompareSnapshots(const PrefixSnapshot& before, const PrefixSnapshot& after)
{
    SnapshotDiff diff;
    for (const auto& [id, state] : after.files) {
        auto old = before.files.find(id);
        // New, or a file whose size or status-change time moved (writes keep no other trace).
        const bool changed =
            old == before.files.end() ||
            (!state.folder && (old->second.size != state.size || old->second.changeTime != state.changeTime));
        if (changed)
            diff.filesAdded.push_back(state);
    }
    for (const auto& [id, state] : before.files)
        if (!after.files.count(id))
            diff.filesRemoved.push_back(state);
    for (const auto& [id, key] : after.registry) {
        auto old = before.registry.find(id);
        if (old == before.registry.end() && !IsWineOwnRegistry(id, {}, {}))
            diff.registryAdded.push_back({key.path, {}, {}, true});
        for (const auto& [name, data] : key.values) {
            if (IsWineOwnRegistry(id, name, data))
                continue;
            if (old == before.registry.end()) {
                diff.registryAdded.push_back({key.path, name, data, false});
                continue;
            }
            auto value = old->second.values.find(name);
            if (value == old->second.values.end() || value->second != data)
                diff.registryAdded.push_back({key.path, name, data, false});
        }
    }
    for (const auto& [id, key] : before.registry) {
        auto now = after.registry.find(id);
        if (now == after.registry.end()) {
            if (!IsWineOwnRegistry(id, {}, {}))
                diff.registryRemoved.push_back({key.path, {}, {}, true});
            continue;
        }
        for (const auto& [name, data] : key.values)
            if (!now->second.values.count(name) && !IsWineOwnRegistry(id, name, data))
                diff.registryRemoved.push_back({key.path, name, {}, false});
    }
    return diff;
}

} // namespace qb::cli
