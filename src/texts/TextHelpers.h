// Helpers that show or compare interface texts: message boxes by key, the file-name input
// check and the yes/no texts of the lists.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Shows an OK box (information icon) or, with `question`, a Yes/No box (question icon,
// No by default). An empty caption becomes the Message text "DefaultTitle".
// Gives true only for Yes.
bool ShowMessageBox(void* owner, const std::string& text, const std::string& caption, bool question);

// The Message text of `key` shown with ShowMessageBox; an empty caption key gives the default caption.
bool ShowMessageByKey(void* owner, std::string_view textKey, std::string_view captionKey = {},
                      bool question = false);

// False, without a message, for an empty text under the not-empty rule; false with the
// Dialog text "InputError" for a text holding any of * ? " < > |; true otherwise.
bool CheckFileNameText(void* owner, std::string_view text, bool notEmpty);

// The Message texts "TrueDesc" / "FalseDesc".
std::string BoolText(bool value);
bool IsTrueText(std::string_view text);

// The caption of an installer language: the Dialog text "L" + its code.
std::string GetLanguageCaption(std::string_view code);

} // namespace qb
