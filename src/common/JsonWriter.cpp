// JSON strings and one-line objects.
#include "common/JsonWriter.h"

namespace qb {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t at, std::uint32_t& code)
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
    while (i < text.size()) {
        std::uint32_t code = 0;
        const std::size_t length = SequenceLength(text, i, code);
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
    if (!m_members.empty() && !other.m_members.empty())
        m_members += ',';
    m_members += other.m_members;
    return *this;
}

CJsonObject& CJsonObject::AddJson(std::string_view name, std::string_view json)
{
    Name(name);
    m_members += json;
    return *this;
}

} // namespace qb
