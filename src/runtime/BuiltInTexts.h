// The installer texts the stub carries in its own resources (every installer language file), for
// the messages it must give when the package's own language file cannot be trusted: a damaged
// package.
#pragma once

#include "runtime/InstallerTexts.h"

#include <cstdint>

namespace qb {

// Loads the built-in texts of the language closest to `userLanguage` (MatchLanguage), else
// English. False when the program carries none.
bool LoadBuiltInTexts(std::uint32_t userLanguage, CInstallerTexts& texts);

} // namespace qb
