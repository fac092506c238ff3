// A private folder for the temporary files of one run, and its removal.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Creates a new folder that only this user may enter, with a unique name starting with `prefix`,
// in the system's folder for temporary files (TMPDIR when set, else /tmp). Gives its path, or
// the empty text, with `error` set, when it cannot be made.
std::string CreatePrivateTempFolder(std::string_view prefix, std::string* error = nullptr);

// Removes an empty folder; false when it is missing, not empty or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);

} // namespace qb
