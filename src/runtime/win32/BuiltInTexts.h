// The installer texts built into the stub and the uninstaller: the program's language files, for
// what is said before a package's own texts are read, when they cannot be, and for texts an
// older package lacks. Both hold them as they are, one resource per language
// (BuiltInTextsPlain.cpp): the loader carries both programs packed in one stream, where the
// second copy costs next to nothing and packing them on their own would cost more.
#pragma once

#include "runtime/InstallerTexts.h"

#include <cstdint>
#include <string>

namespace qb {

// The built-in languages in the order they are joined: a language of the same primary language
// as the user's matches the first of them.
inline constexpr std::uint32_t kBuiltInLanguages[] = {0x804, 0x404, 0x409, 0x411, 0x407, 0x40c};

// The language files joined, as the program holds them; empty when they cannot be read.
std::string ReadBuiltInTexts();

// Every built-in language, with `language` (hexadecimal, "804") selected, else the one of the
// same primary language, else English. False when none can be read.
bool LoadBuiltInTexts(const std::string& language, CInstallerTexts& texts);

} // namespace qb
