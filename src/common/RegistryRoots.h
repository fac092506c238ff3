// The registry's root keys by their full and short names: one table for the project's dialogs,
// its checks and the installer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

struct RegistryRoot
{
    const char* name;      // "HKEY_LOCAL_MACHINE", as a project stores it
    const char* shortName; // "HKLM"
};

// In the order the dialogs list them; item kDefaultRootKeyIndex is the default.
inline constexpr RegistryRoot kRegistryRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR"}, {"HKEY_CURRENT_USER", "HKCU"},   {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_USERS", "HKU"},         {"HKEY_CURRENT_CONFIG", "HKCC"},
};
inline constexpr int kDefaultRootKeyIndex = 2;
inline constexpr std::size_t kRegistryRootCount = std::size(kRegistryRoots);

// The index in kRegistryRoots of a root given by its full name exactly as stored; -1 otherwise.
inline int RegistryRootIndexExact(std::string_view name)
{
    for (std::size_t i = 0; i < kRegistryRootCount; ++i)
        if (name == kRegistryRoots[i].name)
            return static_cast<int>(i);
    return -1;
}

// The index of a root given by its full or short name in any case ("hklm"); -1 for another text.
inline int RegistryRootIndex(std::string_view name)
{
    // The table is upper case, so only the given name needs folding (ASCII only).
    auto equalNoCase = [](std::string_view given, std::string_view upper) {
        if (given.size() != upper.size())
            return false;
        for (std::size_t i = 0; i < given.size(); ++i) {
            const char c = given[i] >= 'a' && given[i] <= 'z' ? static_cast<char>(given[i] - 32) : given[i];
            if (c != upper[i])
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < kRegistryRootCount; ++i)
        if (equalNoCase(name, kRegistryRoots[i].name) || equalNoCase(name, kRegistryRoots[i].shortName))
            return static_cast<int>(i);
    return -1;
}

// The full name of a root key given by its full or short name in any case ("hklm" gives
// "HKEY_LOCAL_MACHINE"); empty for another text.
inline std::string CanonicalRootKey(std::string_view name)
{
    const int index = RegistryRootIndex(name);
    return index < 0 ? std::string() : std::string(kRegistryRoots[index].name);
}

} // namespace qb
