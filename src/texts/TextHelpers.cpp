// Helpers that show or compare interface texts.
#include "texts/TextHelpers.h"

#include "common/MessageSink.h"
#include "texts/TextResources.h"

namespace qb {

bool ShowMessageBox(void* owner, const std::string& text, const std::string& caption, bool question)
{
    MessageRequest request;
    request.owner = owner;
    request.text = text;
    // An empty caption is replaced by the loaded "DefaultTitle", which may itself be empty if no
    // texts are loaded.
    request.caption = caption.empty() ? GetResourceText(ResourceSection::Message, "DefaultTitle") : caption;
    // A plain box keeps the request's default icon and buttons.
    if (question) {
        request.icon = MessageIcon::Question;
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::No;
    }
    // `&& question` makes a plain box always give false, whatever answer the sink reports.
    return ShowMessage(request) == MessageAnswer::Yes && question;
}

bool ShowMessageByKey(void* owner, std::string_view textKey, std::string_view captionKey, bool question)
{
    // An empty caption key leaves the caption empty, and ShowMessageBox then uses the default
    // title.
    std::string caption =
        captionKey.empty() ? std::string() : GetResourceText(ResourceSection::Message, captionKey);
    return ShowMessageBox(owner, GetResourceText(ResourceSection::Message, textKey), caption, question);
}

bool CheckFileNameText(void* owner, std::string_view text, bool notEmpty)
{
    // With notEmpty false, an empty text passes.
    if (notEmpty && text.empty())
        return false;
    // Only these six characters are refused, and the first one found shows the message once.
    for (char c : {'*', '?', '"', '<', '>', '|'}) {
        if (text.find(c) != std::string_view::npos) {
            ShowMessageBox(owner, GetResourceText(ResourceSection::Dialog, "InputError"), {}, false);
            return false;
        }
    }
    return true;
}

std::string BoolText(bool value)
{
    return GetResourceText(ResourceSection::Message, value ? "TrueDesc" : "FalseDesc");
}

bool IsTrueText(std::string_view text)
{
    // This is an exact match with the loaded text. With no texts loaded both sides are empty, so
    // an empty text counts as true.
    return text == GetResourceText(ResourceSection::Message, "TrueDesc");
}

std::string GetLanguageCaption(std::string_view code)
{
    // For example, code "804" looks up the Dialog key "L804".
    return GetResourceText(ResourceSection::Dialog, "L" + std::string(code));
}

} // namespace qb
