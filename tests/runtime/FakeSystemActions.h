// A recording stand-in for the Windows actions: a registry, fonts, components and shared counts
// in memory, shortcuts as small files, programs recorded instead of run.
#pragma once

#include "runtime/SystemActions.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qb::test {

// Each override reads or updates the public members below, so tests can set up state and inspect
// it directly. Of the registry calls, only RegistryKeyExists, ReadRegistryString and
// DeleteEmptyRegistryKey can return false. Error text is set only by RegisterComponent, RunProgram
// and the file write inside CreateShortcut.
class FakeSystemActions : public ISystemActions
{
public:
    bool RegistryKeyExists(const std::string& root, const std::string& subKey) override;
    bool ReadRegistryString(const std::string& root, const std::string& subKey, const std::string& name,
                            std::string& value) override;
    bool CreateRegistryKey(const std::string& root, const std::string& subKey, std::string* error) override;
    bool WriteRegistryValue(const std::string& root, const std::string& subKey, const std::string& name,
                            const RegistryData& data, std::string* error) override;
    bool DeleteRegistryValue(const std::string& root, const std::string& subKey, const std::string& name,
                             std::string* error) override;
    bool DeleteRegistryTree(const std::string& root, const std::string& subKey, std::string* error) override;
    bool DeleteEmptyRegistryKey(const std::string& root, const std::string& subKey) override;
    bool CreateShortcut(const ShortcutData& shortcut, std::string* error) override;
    bool AddFont(const std::string& fontPath, const std::string& registryName, std::string* error) override;
    bool RemoveFont(const std::string& fontPath, const std::string& registryName,
                    std::string* error) override;
    bool RegisterComponent(const std::string& path, bool unregister, std::string* error) override;
    bool RunProgram(const std::string& program, const std::string& arguments,
                    const std::string& workingFolder, std::uint32_t& exitCode, std::string* error) override;
    std::int64_t GetSharedCount(const std::string& path) override;
    bool SetSharedCount(const std::string& path, std::int64_t count, std::string* error) override;
    bool RemoveFileInUse(const std::string& path, std::string* error) override;

    // Holds only exact keys that were created or written to; writing "HKCU\a\b" does not add
    // "HKCU\a".
    std::set<std::string> keys;                 // "ROOT\sub\key"
    // The '|' before the name is what IsBelow uses to tie a value to its key.
    std::map<std::string, RegistryData> values; // "ROOT\sub\key|name"
    // One path per name; RemoveFont drops the entry only when the path matches.
    std::map<std::string, std::string> fonts;   // registry name -> path
    std::set<std::string> components;           // registered
    // Only successful starts are appended.
    std::vector<std::string> programs;          // "program|arguments|folder", in order
    // Holds only positive counts; a path absent here reads as -1.
    std::map<std::string, std::int64_t> sharedCounts;
    std::vector<ShortcutData> shortcuts; // made, in order
    // Defaults to 1, not 0, so a test that needs another exit code must set it.
    std::uint32_t programExitCode = 1;
    // Makes RunProgram fail with "cannot start" for any program.
    bool failPrograms = false;
};

} // namespace qb::test
