// The registry of a wine prefix as wine saves it (system.reg, user.reg): keys and values read
// from the text files, for comparing the registry before and after an install.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qb::cli {

// The values of one key: name (empty for the default value) to its data as the file writes it
// after "=" (`"text"`, `dword:0000002a`, `hex(7):41,00,...`), continued lines joined.
using RegistryValues = std::map<std::string, std::string>;

struct RegistryKey
{
    std::string path; // ROOT\sub\key, as the file spells it
    RegistryValues values;
};

// Keys by their path in upper case (the registry ignores case); every key a listed key lies
// below is present too, without values.
using RegistryHive = std::map<std::string, RegistryKey>;

// Reads a file of wine's registry format into `hive`, each key prefixed with `root` and "\"
// (HKEY_LOCAL_MACHINE for system.reg). Gives false, with `error` set, when the file cannot be
// read or is not such a file; a line it does not understand is skipped.
bool ReadRegistryHive(const std::string& path, const std::string& root, RegistryHive& hive,
                      std::string* error = nullptr);
// The same for text already read (tests).
bool ParseRegistryText(const std::string& text, const std::string& root, RegistryHive& hive,
                       std::string* error = nullptr);

// The data of a value for people: a string without its quotes and escapes, a DWORD in
// decimal, a list of strings joined by " | ", anything else as the file has it.
std::string DescribeRegistryData(const std::string& data);

// The strings of a REG_MULTI_SZ value (`str(7):"a\0b\0\0"` or its hex(7) form); empty for
// other data.
std::vector<std::string> RegistryStringList(const std::string& data);

// A key path in upper case, the form the hive is keyed by.
std::string RegistryKeyId(const std::string& path);

} // namespace qb::cli
