// Decimal numbers with leading zeros for the names of trace files, without the C runtime's
// formatted output (which links its floating-point printing into each program).
#pragma once

#include <charconv>
#include <string>

namespace qb {

// `value` in decimal with at least `digits` digits, zeros in front: (7, 3) gives "007".
inline std::string PaddedNumber(int value, int digits)
{
    char text[16];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value < 0 ? -value : value);
    std::string number(text, ec == std::errc() ? end : text);
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return value < 0 ? "-" + number : number;
}

} // namespace qb
