// ASCII case folding.
#include "common/TextCase.h"

namespace qb {
namespace {

char Upper(char c)
{
    // Only 'a' to 'z' change. Bytes of 0x80 and above, as in UTF-8 sequences, pass through
    // untouched.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Upper(c);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Texts of different lengths are unequal without any folding. Otherwise both sides are compared in
// upper case, so "Hklm" equals "HKLM".
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

} // namespace qb
