// A line on standard error for the silent runs of the installer and uninstaller.
#pragma once

#include <string>

namespace qb {

// Writes `program`: `text` and a line end to standard error. Under wine and in consoles it is
// seen; a Windows GUI program started normally has none, and nothing happens.
void WriteStandardError(const std::string& program, const std::string& text);

} // namespace qb
