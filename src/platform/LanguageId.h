// Windows language identifiers as hexadecimal text ("804", "0409"), the form in which language
// files, projects and the locale override name a language.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Reads a whole non-empty text of hexadecimal digits (no "0x", no sign, no blanks); false, with
// `id` unspecified, for anything else or a number above 32 bits.
inline bool ParseLanguageId(std::string_view code, std::uint32_t& id)
{
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), id, 16);
    return ec == std::errc() && end == code.data() + code.size() && !code.empty();
}

// The hexadecimal code ("804") of a Windows language identifier.
inline std::string LanguageCode(std::uint32_t languageId)
{
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, languageId, 16);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace qb
