// The system actions on Windows: the registry (64-bit view), shell links through COM, fonts,
// component registration entry points, programs started without a shell, SharedDLLs counts.
// Each thread that calls them should hold a CComApartment (runtime/ComApartment.h).
#pragma once

#include "runtime/SystemActions.h"

namespace qb {

// Has no fields: each method works from its arguments and the registry or file system, so one
// instance can serve any number of calls in any order.
class CWindowsActions : public ISystemActions
{
public:
    // Only tests whether the key opens for reading.
    bool RegistryKeyExists(const std::string& root, const std::string& subKey) override;
    bool ReadRegistryString(const std::string& root, const std::string& subKey, const std::string& name,
                            std::string& value) override;
    bool CreateRegistryKey(const std::string& root, const std::string& subKey, std::string* error) override;
    bool WriteRegistryValue(const std::string& root, const std::string& subKey, const std::string& name,
                            const RegistryData& data, std::string* error) override;
    bool DeleteRegistryValue(const std::string& root, const std::string& subKey, const std::string& name,
                             std::string* error) override;
    bool DeleteRegistryTree(const std::string& root, const std::string& subKey, std::string* error) override;
    // Returns false, with no error text, when the key is missing, unreadable or not empty.
    bool DeleteEmptyRegistryKey(const std::string& root, const std::string& subKey) override;
    bool CreateShortcut(const ShortcutData& shortcut, std::string* error) override;
    bool AddFont(const std::string& fontPath, const std::string& registryName, std::string* error) override;
    bool RemoveFont(const std::string& fontPath, const std::string& registryName,
                    std::string* error) override;
    bool RegisterComponent(const std::string& path, bool unregister, std::string* error) override;
    bool RunProgram(const std::string& program, const std::string& arguments,
                    const std::string& workingFolder, std::uint32_t& exitCode, std::string* error) override;
    // -1 when no DWORD count is stored for the path.
    std::int64_t GetSharedCount(const std::string& path) override;
    // A count of 0 or less deletes the value; larger counts are capped at the DWORD maximum.
    bool SetSharedCount(const std::string& path, std::int64_t count, std::string* error) override;
    // Deletes the file now when it can; otherwise it moves the file aside or leaves it to be
    // deleted when Windows restarts.
    bool RemoveFileInUse(const std::string& path, std::string* error) override;
};

} // namespace qb
