// Small TrueType and OpenType files made in memory: an offset table with a name table only,
// enough for the installer to read a font's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb::test {

struct FontNameRecord
{
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
    std::uint16_t language = 0x0409;
    std::uint16_t id = 4;
    std::string bytes; // as stored: UTF-16BE for Windows names (Utf16Be)
};

inline std::string Utf16Be(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

inline void Put16(std::string& b, std::uint32_t v)
{
    b += static_cast<char>(v >> 8 & 0xFF);
    b += static_cast<char>(v & 0xFF);
}

inline void Put32(std::string& b, std::uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// One font whose offset table starts at `base` of its file (a collection's member).
inline std::string MakeFont(const std::vector<FontNameRecord>& names, std::uint32_t version = 0x00010000,
                            std::uint32_t base = 0)
{
    std::string name;
    Put16(name, 0);
    Put16(name, static_cast<std::uint32_t>(names.size()));
    Put16(name, static_cast<std::uint32_t>(6 + 12 * names.size()));
    std::string strings;
    for (const FontNameRecord& r : names) {
        Put16(name, r.platform);
        Put16(name, r.encoding);
        Put16(name, r.language);
        Put16(name, r.id);
        Put16(name, static_cast<std::uint32_t>(r.bytes.size()));
        Put16(name, static_cast<std::uint32_t>(strings.size()));
        strings += r.bytes;
    }
    name += strings;
    std::string font;
    Put32(font, version);
    Put16(font, 1); // one table
    Put16(font, 16);
    Put16(font, 0);
    Put16(font, 0);
    font += "name";
    Put32(font, 0); // checksum
    Put32(font, base + 28);
    Put32(font, static_cast<std::uint32_t>(name.size()));
    return font + name;
}

// A collection of fonts named by `fullNames` (Windows, US English).
inline std::string MakeFontCollection(const std::vector<std::u16string>& fullNames)
{
    std::vector<std::string> fonts;
    std::uint32_t at = static_cast<std::uint32_t>(12 + 4 * fullNames.size());
    std::string header = "ttcf";
    Put32(header, 0x00010000);
    Put32(header, static_cast<std::uint32_t>(fullNames.size()));
    std::string body;
    for (const std::u16string& fullName : fullNames) {
        Put32(header, at);
        const std::string font = MakeFont({{3, 1, 0x0409, 4, Utf16Be(fullName)}}, 0x00010000, at);
        body += font;
        at += static_cast<std::uint32_t>(font.size());
    }
    return header + body;
}

} // namespace qb::test
