// Bytes of a file that do not decode, carried inside the program's UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// A byte 0x80..0xFF that a reader could not decode is held as the private-use code point
// U+EF00 + byte (U+EF80..U+EFFF), so that a writer can give back exactly that byte. Inside
// the program these code points only ever mean such bytes: a reader that meets one of them
// as a real character escapes that character's bytes instead.
inline constexpr char32_t kByteEscapeBase = 0xEF00;
inline constexpr char32_t kFirstByteEscape = 0xEF80;
inline constexpr char32_t kLastByteEscape = 0xEFFF;

// Appends the escape of `byte` (0x80..0xFF) in UTF-8: EE BE 80..BF or EE BF 80..BF.
inline void AppendByteEscape(std::string& text, unsigned char byte)
{
    char32_t point = kByteEscapeBase + byte;
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
}

// The byte whose escape starts at `at` in a UTF-8 text; -1 when there is none.
inline int ByteEscapeAt(std::string_view text, size_t at)
{
    if (at + 3 > text.size() || static_cast<unsigned char>(text[at]) != 0xEE)
        return -1;
    auto second = static_cast<unsigned char>(text[at + 1]);
    auto third = static_cast<unsigned char>(text[at + 2]);
    if ((second != 0xBE && second != 0xBF) || (third & 0xC0) != 0x80)
        return -1;
    return static_cast<int>(((second & 0x3F) << 6 | (third & 0x3F)) & 0xFF);
}

// Whether a UTF-8 text holds any byte escape.
inline bool HasByteEscape(std::string_view text)
{
    for (size_t at = text.find('\xEE'); at != std::string_view::npos; at = text.find('\xEE', at + 1))
        if (ByteEscapeAt(text, at) >= 0)
            return true;
    return false;
}

} // namespace qb
