// Text replacement helpers.
#include "xml/TextReplace.h"

namespace qb {

// Scanning resumes after each replaced match, so ReplaceAll("aaa", "aa", "b") gives "ba".
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern matches at every position without moving pos, so the loop would never end.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (size_t hit = text.find(pattern); hit != std::string_view::npos; hit = text.find(pattern, pos)) {
        result.append(text.substr(pos, hit - pos));
        result.append(replacement);
        pos = hit + pattern.size();
    }
    result.append(text.substr(pos));
    return result;
}

std::string DecodeEntities(std::string_view text)
{
    static constexpr std::string_view kReferences[][2] = {
        {"&gt;", ">"},   {"&#39;", "'"}, {"&#34;", "\""}, {"&lt;", "<"},
        {"&#92;", "\\"}, {"&#37;", "%"}, {"&amp;", "&"},
    };
    std::string result(text);
    // Only the &amp; pass can produce an "&", and it runs last, so no reference is decoded twice.
    for (const auto& ref : kReferences)
        result = ReplaceAll(result, ref[0], ref[1]);
    return result;
}

} // namespace qb
