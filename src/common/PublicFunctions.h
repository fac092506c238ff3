// Small helpers shared by the pages, dialogs and the build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// Shows an OK box (information icon) or, with `question`, a Yes/No box (question icon,
// No by default). An empty caption becomes the Message text "DefaultTitle".
// Gives true only for Yes.
bool ShowMessageBox(void* owner, const std::string& text, const std::string& caption, bool question);

// The Message text of `key` shown with ShowMessageBox; an empty caption key gives the default caption.
bool ShowMessageByKey(void* owner, std::string_view textKey, std::string_view captionKey = {},
                      bool question = false);

// The path without its extension (the part from the last "." after the last separator).
std::string RemoveFileExt(std::string_view path);

// The file name of a path: the text after the last "\" or "/".
std::string ExtractFileName(std::string_view path);

// Splits at the first "=": gives the value; without "=", name is empty and value the whole line.
std::string SplitNameValue(std::string_view line, std::string* name = nullptr, std::string* value = nullptr);

// The value of the first line whose name equals `name` exactly; empty when none.
std::string FindValueByName(const std::vector<std::string>& lines, std::string_view name);

// True when the whole text reads as a decimal floating-point number (full stop as separator).
bool IsNumberText(std::string_view text);

// False, without a message, for an empty text under the not-empty rule; false with the
// Dialog text "InputError" for a text holding any of * ? " < > |; true otherwise.
bool CheckFileNameText(void* owner, std::string_view text, bool notEmpty);

// The Message texts "TrueDesc" / "FalseDesc".
std::string BoolText(bool value);
bool IsTrueText(std::string_view text);

// Subtask numbering: the counter restarts at 10000 and gives "10001", "10002", ...
void ResetSubTaskID(int& counter);
std::string NextSubTaskID(int& counter);

// Splits a text at CR LF, CR or LF; a final line break does not give an empty last line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace qb
