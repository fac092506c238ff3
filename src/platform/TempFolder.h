// A private folder for the temporary files of one run, and its removal.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Creates a new folder that only this user may enter, with a unique name starting with `prefix`,
// in the system's folder for temporary files (TMPDIR when set, else /tmp). Gives its path, or
// the empty text, with `error` set, when it cannot be made.
std::string CreatePrivateTempFolder(std::string_view prefix, std::string* error = nullptr);

// The folder is removed with RemoveEmptyFolder of platform/FileSystem.h once it is empty.

} // namespace qb
