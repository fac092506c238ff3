// One-line JSON objects for machine-readable output (JSON Lines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// `text` as a JSON string with its quotes: quote, backslash and every control character
// (U+0000 to U+001F, U+007F, U+0080 to U+009F) escaped; U+2028 and U+2029 escaped too, so
// the line is also valid JavaScript. Bytes that are not well-formed UTF-8 each become U+FFFD,
// so the result is always valid UTF-8.
std::string JsonString(std::string_view text);

// Builds one JSON object on one line, members in the order they are added. Names are
// written through JsonString too.
class CJsonObject
{
public:
    CJsonObject& Add(std::string_view name, std::string_view text);
    CJsonObject& Add(std::string_view name, const char* text) { return Add(name, std::string_view(text)); }
    CJsonObject& Add(std::string_view name, const std::string& text)
    {
        return Add(name, std::string_view(text));
    }
    CJsonObject& Add(std::string_view name, std::int64_t number);
    CJsonObject& Add(std::string_view name, std::uint64_t number);
    CJsonObject& Add(std::string_view name, int number)
    {
        return Add(name, static_cast<std::int64_t>(number));
    }
    CJsonObject& Add(std::string_view name, bool value);
    // A member whose value is already JSON (an object made by another CJsonObject).
    CJsonObject& AddJson(std::string_view name, std::string_view json);
    // Appends the members of `other`, in their order.
    CJsonObject& Merge(const CJsonObject& other);
    // The object, "{...}", without a line end.
    std::string Text() const { return "{" + m_members + "}"; }

private:
    void Name(std::string_view name);
    std::string m_members;
};

} // namespace qb
