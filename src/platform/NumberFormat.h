// The user's number format (the decimal separator typed in number fields).
#pragma once

#include <string>

namespace qb {

// The decimal separator of the user's number format (on POSIX the LC_NUMERIC category of the
// environment: LC_ALL, LC_NUMERIC, LANG). "." when the format is unknown or cannot be loaded.
std::string GetDecimalSeparator();

} // namespace qb
