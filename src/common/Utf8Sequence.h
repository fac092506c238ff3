// Reading one UTF-8 sequence of outside text, as the writers of escaped text need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qb {

// The length (1 to 4) of the well-formed UTF-8 sequence at `at` of `text`, with its code point in
// `code`; 0 when the bytes there are not one (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate or a code point above U+10FFFF). `at` must be inside `text`.
inline std::size_t WellFormedUtf8Length(std::string_view text, std::size_t at, std::uint32_t& code)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace qb
