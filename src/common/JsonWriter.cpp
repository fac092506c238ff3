// JSON strings and one-line objects.
#include "common/JsonWriter.h"

#include "common/Utf8Sequence.h"

namespace qb {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

void AppendEscape(std::string& out, std::uint32_t code)
{
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 0xF];
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t i = 0;
    // Every character, ASCII included, is read through WellFormedUtf8Length. A byte it rejects
    // becomes one U+FFFD, and the scan moves on by that one byte.
    while (i < text.size()) {
        std::uint32_t code = 0;
        const std::size_t length = WellFormedUtf8Length(text, i, code);
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        switch (code) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029)
                AppendEscape(out, code);
            else
                out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

// Puts a comma before every member but the first, then the name as a JSON string and a colon.
void CJsonObject::Name(std::string_view name)
{
    if (!m_members.empty())
        m_members += ',';
    m_members += JsonString(name);
    m_members += ':';
}

CJsonObject& CJsonObject::Add(std::string_view name, std::string_view text)
{
    Name(name);
    m_members += JsonString(text);
    return *this;
}

CJsonObject& CJsonObject::Add(std::string_view name, std::int64_t number)
{
    Name(name);
    // Numbers go out in decimal through std::to_string.
    m_members += std::to_string(number);
    return *this;
}

CJsonObject& CJsonObject::Add(std::string_view name, std::uint64_t number)
{
    Name(name);
    m_members += std::to_string(number);
    return *this;
}

CJsonObject& CJsonObject::Add(std::string_view name, bool value)
{
    Name(name);
    m_members += value ? "true" : "false";
    return *this;
}

CJsonObject& CJsonObject::Merge(const CJsonObject& other)
{
    // Merging an empty object, or merging into one, adds no stray comma.
    if (!m_members.empty() && !other.m_members.empty())
        m_members += ',';
    m_members += other.m_members;
    return *this;
}

CJsonObject& CJsonObject::AddJson(std::string_view name, std::string_view json)
{
    Name(name);
    // The value is appended as given, with no check.
    m_members += json;
    return *this;
}

} // namespace qb
