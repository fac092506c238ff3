// The folders of this Windows computer that the folder tokens stand for.
#pragma once

#include "runtime/InstallTargets.h"

#include <string>

namespace qb {

// Sets every token but "[InstallDir]" in `targets`: the Known Folder API for the program,
// Windows and system folders and the all-users desktop, Start-menu programs and start-up
// folders; `tempFolder` for "[TempFileDir]". False, with `error` set, when one cannot be found.
bool SetSystemFolders(CInstallTargets& targets, const std::string& tempFolder, std::string* error = nullptr);

// Reads a string value of the registry: root key name (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
// HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG or their short forms HKLM, ...), sub key
// (a leading "\" is allowed), value name. False when it is missing or not a string.
bool ReadRegistryString(const std::string& root, const std::string& subKey, const std::string& name,
                        std::string& value);

} // namespace qb
