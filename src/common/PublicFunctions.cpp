// Implementation of the shared helpers.
#include "common/PublicFunctions.h"

#include "platform/NumberFormat.h"

#include <cctype>

namespace qb {

// Either kind of separator counts, whichever comes last, so "a\b/c" gives "c". A path without a
// separator comes back whole, and one ending in a separator gives the empty text.
std::string ExtractFileName(std::string_view path)
{
    size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// ":" counts as a separator here as well. A dot before the last separator belongs to a folder
// name, so "dir.d/file" comes back unchanged while "a.b.txt" gives "a.b".
std::string RemoveFileExt(std::string_view path)
{
    size_t dot = path.rfind('.');
    size_t separator = path.find_last_of("\\/:");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return std::string(path);
    return std::string(path.substr(0, dot));
}

// Only the first "=" splits, and no blanks are trimmed: "a = b=c" gives the name "a " and the
// value " b=c".
std::string SplitNameValue(std::string_view line, std::string* name, std::string* value)
{
    size_t eq = line.find('=');
    std::string n = eq == std::string_view::npos ? std::string() : std::string(line.substr(0, eq));
    std::string v = eq == std::string_view::npos ? std::string(line) : std::string(line.substr(eq + 1));
    if (name)
        *name = n;
    if (value)
        *value = v;
    return v;
}

// A line without "=" has an empty name, so asking for the empty name finds the first such line and
// gives that whole line.
std::string FindValueByName(const std::vector<std::string>& lines, std::string_view name)
{
    for (const std::string& line : lines) {
        std::string n;
        std::string v = SplitNameValue(line, &n);
        if (n == name)
            return v;
    }
    return {};
}

bool IsNumberText(std::string_view text)
{
    return IsNumberText(text, GetDecimalSeparator());
}

// Only blanks are trimmed, not tabs. One leading "+" is dropped unless a "-" follows it, so "+5"
// passes, while "+-5", "++5" and "+" alone fail later.
bool IsNumberText(std::string_view text, std::string_view decimalSeparator)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty() || decimalSeparator.empty())
        return false;
    // A decimal number as strtod reads it, written out by hand so the check does not depend on
    // the process locale and reads no hex, "inf" or "nan" (and pulls no float parser into the
    // installer): [-]digits[sep digits][(e|E)[+|-]digits], with a digit before or after the
    // separator.
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - from;
    };
    // The text is known to be non-empty here, so reading its first character is in range.
    if (text[i] == '-')
        ++i;
    size_t mantissa = digits();
    // The separator may be longer than one character; substr stops at the end of the text, so a
    // separator cut short at the end does not match.
    if (text.substr(i, decimalSeparator.size()) == decimalSeparator) {
        i += decimalSeparator.size();
        mantissa += digits();
    }
    // There must be at least one digit on either side of the separator: "5." and ".5" pass, while
    // "." and "-" fail.
    if (mantissa == 0)
        return false;
    // An exponent needs digits after its optional sign, so "1e" and "1e+" fail.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left unread rejects the text, as with "1.5x" or a second separator.
    return i == text.size();
}

void ResetSubTaskID(int& counter)
{
    // With this start the first NextSubTaskID gives "10001".
    counter = 10000;
}

std::string NextSubTaskID(int& counter)
{
    // The counter goes up before it is formatted, so each call gives the next number.
    ++counter;
    return std::to_string(counter);
}

// CR LF counts as one break, but two LFs in a row give an empty line between them: "a\n\nb" gives
// "a", "", "b". An empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace qb
