// Windows' upper-case mapping of file names, from the table made of Unicode's character data.
#include "common/NameCase.h"

#include "common/Utf8Sequence.h"
#include "platform/Gb18030Codec.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qb {
namespace {

#include "common/UpperCaseTable.inc"

std::uint32_t UpperOf(std::uint32_t code)
{
    // ASCII takes a fast path where only a to z change, so "a.txt" becomes "A.TXT".
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    // The table holds 16-bit pairs, so code points above the Basic Multilingual Plane have no
    // entry.
    if (code > 0xFFFF)
        return code;
    const auto* end = std::end(kUpperCasePairs);
    // Binary search over kUpperCasePairs, which needs the table sorted by its first column; a code
    // without an entry maps to itself.
    const auto* found =
        std::lower_bound(std::begin(kUpperCasePairs), end, code,
                         [](const std::uint16_t(&pair)[2], std::uint32_t c) { return pair[0] < c; });
    return found != end && (*found)[0] == code ? (*found)[1] : code;
}

} // namespace

std::string NameUpperCase(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t code = 0;
        const std::size_t length = WellFormedUtf8Length(name, at, code);
        if (length == 0) {
            // A byte that is not well-formed UTF-8 is copied unchanged, one byte at a time.
            out += name[at++];
            continue;
        }
        AppendUtf8(out, UpperOf(code));
        at += length;
    }
    return out;
}

bool EqualsNameNoCase(std::string_view a, std::string_view b)
{
    return NameUpperCase(a) == NameUpperCase(b);
}

} // namespace qb
