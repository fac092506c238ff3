// The changes to Windows that an install and an uninstall make beyond files: the registry,
// shortcuts, fonts, components, programs and shared-file counts. The installer and uninstaller
// steps call them through this interface; Windows has one implementation (WindowsActions),
// the native tests a recording fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// One registry value as Windows stores it.
struct RegistryData
{
    enum class Type
    {
        String, // REG_SZ: `text`
        Dword,  // REG_DWORD: `number`
        Binary, // REG_BINARY: `bytes`
    };
    Type type = Type::String;
    std::string text;
    std::uint32_t number = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RegistryData&) const = default;
};

// What a shell link holds.
struct ShortcutData
{
    std::string linkPath; // the .lnk file
    std::string target;
    std::string arguments;
    std::string workingFolder;
    std::string iconPath; // empty: the target's own icon
    std::string description;
};

class ISystemActions
{
public:
    virtual ~ISystemActions() = default;

    // Registry, 64-bit view. Roots are the full names ("HKEY_LOCAL_MACHINE"); sub keys have no
    // leading "\". Each gives false, with `error` set, when Windows refuses.
    virtual bool RegistryKeyExists(const std::string& root, const std::string& subKey) = 0;
    // A string value; false when it is missing or not a string.
    virtual bool ReadRegistryString(const std::string& root, const std::string& subKey,
                                    const std::string& name, std::string& value) = 0;
    virtual bool CreateRegistryKey(const std::string& root, const std::string& subKey,
                                   std::string* error) = 0;
    virtual bool WriteRegistryValue(const std::string& root, const std::string& subKey,
                                    const std::string& name, const RegistryData& data,
                                    std::string* error) = 0;
    // Missing values and keys count as deleted.
    virtual bool DeleteRegistryValue(const std::string& root, const std::string& subKey,
                                     const std::string& name, std::string* error) = 0;
    virtual bool DeleteRegistryTree(const std::string& root, const std::string& subKey,
                                    std::string* error) = 0;
    // Deletes the key only when it has neither sub keys nor values; false when it is kept.
    virtual bool DeleteEmptyRegistryKey(const std::string& root, const std::string& subKey) = 0;

    // Writes a shell link; false, with `error` set, when the shell refuses.
    virtual bool CreateShortcut(const ShortcutData& shortcut, std::string* error) = 0;

    // Makes a font file of the fonts folder usable at once and lists it for the machine under
    // `registryName`; false when Windows refuses. RemoveFont undoes both (the file stays).
    virtual bool AddFont(const std::string& fontPath, const std::string& registryName,
                         std::string* error) = 0;
    virtual bool RemoveFont(const std::string& fontPath, const std::string& registryName,
                            std::string* error) = 0;

    // Calls DllRegisterServer or DllUnregisterServer of a component; false when it cannot be
    // loaded, has no such entry point or reports a failure.
    virtual bool RegisterComponent(const std::string& path, bool unregister, std::string* error) = 0;

    // Starts `program` with the command-line tail `arguments` (no command shell) in
    // `workingFolder` and waits for it; false, with `error` set, when it cannot be started.
    virtual bool RunProgram(const std::string& program, const std::string& arguments,
                            const std::string& workingFolder, std::uint32_t& exitCode,
                            std::string* error) = 0;

    // The shared-file use count of a path (SharedDLLs); -1 when it has none.
    virtual std::int64_t GetSharedCount(const std::string& path) = 0;
    // Sets it; 0 removes the count. False when it cannot be written.
    virtual bool SetSharedCount(const std::string& path, std::int64_t count, std::string* error) = 0;

    // Removes a file that may be in use (the running uninstaller): at once when Windows allows,
    // else when the computer restarts. False when neither is possible.
    virtual bool RemoveFileInUse(const std::string& path, std::string* error) = 0;
};

} // namespace qb
