// Case folding of the program's texts: ASCII letters only, so UTF-8 sequences are untouched.
#pragma once

#include <string>
#include <string_view>

namespace qb {

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace qb
