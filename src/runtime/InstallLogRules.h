// What an uninstall may act on, whatever its log says: absolute, normalised paths that are
// neither a drive root nor a system folder itself, registry keys at least two levels below a
// root key, and values in a key below one. The uninstaller checks every entry before it removes
// anything; the installer logs no key it may not remove.
#pragma once

#include "runtime/InstallLog.h"

#include <string>
#include <vector>

namespace qb {

// True for an absolute path in normal form: "X:\a\b" or "\\server\share\a" (on this machine's
// own spelling, "/a/b", too), every part a name (no empty part, no "." or ".."), no final
// separator, at least one part below the drive, share or root, and not one of
// `protectedFolders` (compared without regard to case).
bool IsSafeLogPath(const std::string& path, const std::vector<std::string>& protectedFolders);

// True for "ROOT\a\b..." with ROOT the full name of a root key and at least `depth` non-empty
// parts below it: two for a key an uninstall may remove, one for the key of a value it removes.
bool IsSafeLogKey(const std::string& key, std::size_t depth = 2);

// Checks every entry of `log` by its kind; false, with `error` naming the first entry that
// breaks the rules. The uninstall entry must be a key of the list of installed programs.
bool CheckLogEntries(const CInstallLog& log, const std::vector<std::string>& protectedFolders,
                     std::string* error = nullptr);

} // namespace qb
