// Message boxes of the installer.
#include "runtime/win32/MessageBoxSink.h"

#include "platform/WideText.h"

#include <windows.h>

namespace qb {

MessageAnswer CMessageBoxSink::Show(const MessageRequest& request)
{
    // Any buttons value other than the two listed gives a single OK button.
    UINT type = request.buttons == MessageButtons::YesNo         ? MB_YESNO
                : request.buttons == MessageButtons::YesNoCancel ? MB_YESNOCANCEL
                                                                 : MB_OK;
    switch (request.icon) {
    case MessageIcon::Information:
        type |= MB_ICONINFORMATION;
        break;
    case MessageIcon::Question:
        type |= MB_ICONQUESTION;
        break;
    case MessageIcon::Warning:
        type |= MB_ICONWARNING;
        break;
    case MessageIcon::Error:
        type |= MB_ICONERROR;
        break;
    }
    // No is the second button in both Yes/No layouts and Cancel the third. Any other default
    // leaves the first button as the default.
    if (request.defaultAnswer == MessageAnswer::No)
        type |= MB_DEFBUTTON2;
    else if (request.defaultAnswer == MessageAnswer::Cancel)
        type |= MB_DEFBUTTON3;
    const std::wstring text = WidenUtf8(request.text), caption = WidenUtf8(request.caption);
    // MB_SETFOREGROUND brings the box to the front even when the installer's window is not active.
    switch (MessageBoxW(static_cast<HWND>(request.owner), text.c_str(), caption.c_str(),
                        type | MB_SETFOREGROUND)) {
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    case IDCANCEL:
        return MessageAnswer::Cancel;
    // IDOK and any other result, including 0 when the box cannot be shown, report Ok.
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace qb
