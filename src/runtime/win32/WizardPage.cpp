// What every wizard page has: a stack of controls and texts set from UTF-8.
#include "runtime/win32/WizardPage.h"

#include "platform/WideText.h"

namespace qb {

HWND CWizardPage::Label(int height, int gapAfter)
{
    HWND label = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    Place(label, height, gapAfter);
    return label;
}

void CWizardPage::SetText(HWND window, const std::string& text)
{
    if (window)
        SetWindowTextW(window, WidenUtf8(text).c_str());
}

} // namespace qb
