// Reading registry values of a project in their text forms.
#include "runtime/RegistryValueText.h"

#include "common/HexDigit.h"

#include <charconv>
#include <string_view>

namespace qb {
namespace {

// Stores `message` when `error` is given and always returns false, so callers can return its
// result directly.
bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// Only spaces and tabs are trimmed, not other white space.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool ParseInteger(std::string_view text, std::uint32_t& value)
{
    text = TrimBlanks(text);
    // The hexadecimal form needs at least one digit after "0x"; "0x" alone falls through to the
    // decimal path and fails there. At most 8 digits keeps the value within 32 bits.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        if (text.size() > 8)
            return false;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        return ec == std::errc() && end == text.data() + text.size();
    }
    // Parsed into 64 bits so the range can be checked. A negative number wraps in the cast: -1
    // gives 0xFFFFFFFF. std::from_chars takes no leading "+", so "+5" fails.
    std::int64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || number < -2147483648LL ||
        number > 4294967295LL)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Two hex digits per byte: "0A,1B" and "0A1B" both give 0x0A 0x1B. An odd digit count fails, and
// blank text gives no bytes and true.
bool ParseBinary(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    text = TrimBlanks(text);
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 1 >= text.size())
            return false;
        const int high = HexDigitValue(text[at]), low = HexDigitValue(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        at += 2;
        // One separator is taken, then any spaces. A second separator such as ",," is not a hex
        // digit and fails, and a separator at the end fails too.
        if (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == '-')) {
            ++at;
            while (at < text.size() && text[at] == ' ')
                ++at;
            if (at == text.size())
                return false;
        }
    }
    return true;
}

} // namespace

bool ParseRegistryValue(std::int32_t dataType, const std::string& text, RegistryData& data,
                        std::string* error)
{
    // Reset first, so nothing from earlier contents survives, even when parsing fails.
    data = RegistryData();
    switch (dataType) {
    case 0:
        data.type = RegistryData::Type::String;
        // String text is kept exactly, blanks included.
        data.text = text;
        return true;
    case 1:
        data.type = RegistryData::Type::Dword;
        if (!ParseInteger(text, data.number))
            return Fail(error, "\"" + text + "\" is not a 32-bit integer");
        return true;
    case 2:
        data.type = RegistryData::Type::Binary;
        if (!ParseBinary(text, data.bytes))
            return Fail(error, "\"" + text + "\" is not binary data (pairs of hexadecimal digits)");
        return true;
    default:
        return Fail(error, "the data type " + std::to_string(dataType) + " is unknown");
    }
}

} // namespace qb
