// The value of one line of the line-oriented text files (project files and catalogues).
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The text between the first ">" and the first "<" after the first character; empty when
// either is missing or the "<" comes first.
std::string GetFieldValueFromLine(std::string_view line);

} // namespace qb
