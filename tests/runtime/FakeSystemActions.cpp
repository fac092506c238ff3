// The recording stand-in for the Windows actions.
#include "FakeSystemActions.h"

#include "platform/FileIO.h"
#include "platform/FileSystem.h"

namespace qb::test {
namespace {

// Builds the "ROOT\sub\key" form stored in `keys`; value entries append "|name" to it.
std::string Key(const std::string& root, const std::string& subKey)
{
    return root + "\\" + subKey;
}

bool IsBelow(const std::string& path, const std::string& key)
{
    // Matches the key itself, any key below it or any of its values. The separator in each prefix
    // keeps "HKCU\ab" from counting as below "HKCU\a".
    return path == key || path.rfind(key + "\\", 0) == 0 || path.rfind(key + "|", 0) == 0;
}

} // namespace

bool FakeSystemActions::RegistryKeyExists(const std::string& root, const std::string& subKey)
{
    // A key exists only if CreateRegistryKey or WriteRegistryValue inserted exactly this string;
    // parents of a written key are not implied.
    return keys.count(Key(root, subKey)) > 0;
}

bool FakeSystemActions::ReadRegistryString(const std::string& root, const std::string& subKey,
                                           const std::string& name, std::string& value)
{
    auto found = values.find(Key(root, subKey) + "|" + name);
    // A value of another type reads as absent, and `value` is left untouched on any failure.
    if (found == values.end() || found->second.type != RegistryData::Type::String)
        return false;
    value = found->second.text;
    return true;
}

bool FakeSystemActions::CreateRegistryKey(const std::string& root, const std::string& subKey, std::string*)
{
    keys.insert(Key(root, subKey));
    return true;
}

bool FakeSystemActions::WriteRegistryValue(const std::string& root, const std::string& subKey,
                                           const std::string& name, const RegistryData& data, std::string*)
{
    // Writing a value also creates its key, so DeleteEmptyRegistryKey and RegistryKeyExists see
    // it.
    keys.insert(Key(root, subKey));
    values[Key(root, subKey) + "|" + name] = data;
    return true;
}

bool FakeSystemActions::DeleteRegistryValue(const std::string& root, const std::string& subKey,
                                            const std::string& name, std::string*)
{
    // Deleting a value that is not there still succeeds.
    values.erase(Key(root, subKey) + "|" + name);
    return true;
}

bool FakeSystemActions::DeleteRegistryTree(const std::string& root, const std::string& subKey, std::string*)
{
    const std::string key = Key(root, subKey);
    // Removes the key, every key below it and every value of any of them, and succeeds even if
    // none existed.
    std::erase_if(keys, [&](const std::string& path) { return IsBelow(path, key); });
    std::erase_if(values, [&](const auto& value) { return IsBelow(value.first, key); });
    return true;
}

bool FakeSystemActions::DeleteEmptyRegistryKey(const std::string& root, const std::string& subKey)
{
    // Refuses while any other key or any value lies below, and returns false too when the key
    // itself was never created.
    const std::string key = Key(root, subKey);
    for (const std::string& path : keys)
        if (path != key && IsBelow(path, key))
            return false;
    for (const auto& value : values)
        if (IsBelow(value.first, key))
            return false;
    return keys.erase(key) > 0;
}

bool FakeSystemActions::CreateShortcut(const ShortcutData& shortcut, std::string* error)
{
    // The shortcut is recorded before the file write, so a failed write still leaves it in
    // `shortcuts`. The link file holds "target|arguments".
    shortcuts.push_back(shortcut);
    return WriteFileAtomically(shortcut.linkPath, shortcut.target + "|" + shortcut.arguments, error);
}

bool FakeSystemActions::AddFont(const std::string& fontPath, const std::string& registryName, std::string*)
{
    // A second font under the same registry name replaces the first path.
    fonts[registryName] = fontPath;
    return true;
}

bool FakeSystemActions::RemoveFont(const std::string& fontPath, const std::string& registryName, std::string*)
{
    // As Windows: a value that names another file now is someone else's.
    const auto value = fonts.find(registryName);
    if (value != fonts.end() && value->second == fontPath)
        fonts.erase(value);
    return true;
}

bool FakeSystemActions::RegisterComponent(const std::string& path, bool unregister, std::string* error)
{
    // Only a regular file on disk can be registered or unregistered. Either call succeeds even
    // when the set does not change.
    if (GetFileKind(path) != FileKind::Regular) {
        if (error)
            *error = "missing";
        return false;
    }
    if (unregister)
        components.erase(path);
    else
        components.insert(path);
    return true;
}

bool FakeSystemActions::RunProgram(const std::string& program, const std::string& arguments,
                                   const std::string& workingFolder, std::uint32_t& exitCode,
                                   std::string* error)
{
    // With `failPrograms` set, every start fails even for an existing file, and nothing is
    // recorded.
    if (failPrograms || GetFileKind(program) != FileKind::Regular) {
        if (error)
            *error = "cannot start";
        return false;
    }
    programs.push_back(program + "|" + arguments + "|" + workingFolder);
    // Every started program reports the same configured exit code.
    exitCode = programExitCode;
    return true;
}

std::int64_t FakeSystemActions::GetSharedCount(const std::string& path)
{
    auto found = sharedCounts.find(path);
    // -1 means no count is kept. Because SetSharedCount drops counts of zero or below, a count set
    // to 0 reads back as -1.
    return found == sharedCounts.end() ? -1 : found->second;
}

bool FakeSystemActions::SetSharedCount(const std::string& path, std::int64_t count, std::string*)
{
    if (count <= 0)
        sharedCounts.erase(path);
    else
        sharedCounts[path] = count;
    return true;
}

bool FakeSystemActions::RemoveFileInUse(const std::string& path, std::string*)
{
    // Only removes the file now; no in-use state is modelled.
    return RemoveFile(path);
}

} // namespace qb::test
