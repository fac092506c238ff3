// File names compared as Windows compares them: each character through Windows' upper-case
// mapping, which covers Unicode's simple case pairs of the Basic Multilingual Plane (so "Ä.txt"
// and "ä.txt", or "ΣΦ" and "σφ", name one file there).
#pragma once

#include <string>
#include <string_view>

namespace qb {

// `name` (UTF-8) with every character replaced by its simple upper-case mapping; characters
// without one, those beyond the Basic Multilingual Plane and bytes that are not UTF-8 stay.
std::string NameUpperCase(std::string_view name);

// True when Windows takes the two names (or paths) for one: equal after NameUpperCase.
bool EqualsNameNoCase(std::string_view a, std::string_view b);

} // namespace qb
