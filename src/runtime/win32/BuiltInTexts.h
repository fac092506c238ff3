// The installer texts built into the stub and the uninstaller: the program's language files as
// resources named by language identifier (res/Texts.rc), for what is said before a package's
// own texts are read, when they cannot be, and for texts an older package lacks.
#pragma once

#include "runtime/InstallerTexts.h"

#include <string>

namespace qb {

// Every built-in language, with `language` (hexadecimal, "804") selected, else the one of the
// same primary language, else English. False when none can be read.
bool LoadBuiltInTexts(const std::string& language, CInstallerTexts& texts);

} // namespace qb
