// What the program remembers between runs, in place of the Windows registry.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The registry key under which the program keeps its values.
inline constexpr const char* kProgramRegistryKey = "\\SOFTWARE\\Marrowby\\Quillbundle";

// Environment variable naming the settings file to use instead of the user's own.
inline constexpr const char* kSettingsFileVariable = "QUILLBUNDLE_SETTINGS";

// A store of string values grouped by key path. Key paths and value names are
// compared without regard to case.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;
    // Gives false, and leaves `value` alone, when the value is missing.
    virtual bool GetString(std::string_view key, std::string_view name, std::string& value) = 0;
    // Gives false when the store cannot be written; the value is then not kept.
    virtual bool SetString(std::string_view key, std::string_view name, std::string_view value) = 0;
    // Gives false when the store cannot be written.
    virtual bool RemoveValue(std::string_view key, std::string_view name) = 0;
};

// The user's own store of this system: a settings file on POSIX, the registry on Windows.
ISettingsStore& GetUserSettingsStore();

// The process-wide store: the one installed by SetSettingsStore, else the user's settings file.
ISettingsStore& GetSettingsStore();
// Installs a store (tests); null returns to the user's settings file. Not owned.
void SetSettingsStore(ISettingsStore* store);

// Shorthands for values under kProgramRegistryKey; empty text / false when missing.
std::string ReadProgramSetting(std::string_view name);
bool WriteProgramSetting(std::string_view name, std::string_view value);

} // namespace qb
