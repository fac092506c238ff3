// Small text and path helpers shared by every layer; none of them looks up an interface text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The path without its extension (the part from the last "." after the last separator).
std::string RemoveFileExt(std::string_view path);

// The file name of a path: the text after the last "\" or "/".
std::string ExtractFileName(std::string_view path);

// Splits at the first "=": gives the value; without "=", name is empty and value the whole line.
std::string SplitNameValue(std::string_view line, std::string* name = nullptr, std::string* value = nullptr);

// The value of the first line whose name equals `name` exactly; empty when none.
std::string FindValueByName(const std::vector<std::string>& lines, std::string_view name);

// True when the whole text reads as a decimal floating-point number written with the decimal
// separator of the user's number format ("1,5" under German, "1.5" under English and C).
bool IsNumberText(std::string_view text);
// The same with a given decimal separator.
bool IsNumberText(std::string_view text, std::string_view decimalSeparator);

// Subtask numbering: the counter restarts at 10000 and gives "10001", "10002", ...
void ResetSubTaskID(int& counter);
std::string NextSubTaskID(int& counter);

// Splits a text at CR LF, CR or LF; a final line break does not give an empty last line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace qb
