// Text from outside (package contents, project values, file names) made safe to print on a terminal.
#pragma once

#include "common/Utf8Sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Gives `text` with every control character written out, so that printing it cannot move the
// cursor, change colours or start a terminal command: C0 controls and DEL become "\xNN", the C1
// controls U+0080 to U+009F become "\uNNNN", and every byte that is not part of well-formed
// UTF-8 (overlong forms, surrogates and code points above U+10FFFF included) becomes "\xNN".
// With `asciiOnly` every other character above U+007E is written as "\uNNNN" too. A backslash of
// the text itself stays as it is: Windows paths keep their look.
inline std::string EscapeControls(std::string_view text, bool asciiOnly = false)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escapeByte = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    auto escapeCodePoint = [&out](std::uint32_t code) {
        out += "\\u";
        if (code > 0xFFFF) {
            out.back() = 'U';
            for (int shift = 28; shift >= 16; shift -= 4)
                out += kHex[(code >> shift) & 0xF];
        }
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(code >> shift) & 0xF];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                escapeByte(lead);
            else
                out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t length = WellFormedUtf8Length(text, i, code);
        if (length == 0) {
            escapeByte(lead);
            ++i;
            continue;
        }
        if (code <= 0x9F || asciiOnly)
            escapeCodePoint(code);
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// EscapeControls for a message of several lines: the line breaks ("\n" or "\r\n") stay, as "\n".
inline std::string EscapeControlsKeepingLines(std::string_view text)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out += EscapeControls(line);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

} // namespace qb
