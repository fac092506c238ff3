// The wizard's frame, shared by the installer's wizard and the uninstaller's window.
#include "runtime/win32/WizardFrame.h"

#include "runtime/win32/Handles.h"

#include <algorithm>
#include <string>

namespace qb {
namespace {

int Scale(int dip, UINT dpi)
{
    // Converts DIP to pixels at the given DPI with rounding, so 88 DIP at 144 DPI is 132 pixels.
    return MulDiv(dip, static_cast<int>(dpi), 96);
}

} // namespace

int MeasureWindowText(HWND window, int width, HFONT font)
{
    const int length = GetWindowTextLengthW(window);
    // An empty text measures 0, and no device context is taken.
    if (length <= 0)
        return 0;
    // One more wide char for the terminator that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    const CWindowDc dc(window);
    // The font is selected only for measuring, and the old one is put back, so the window's DC is
    // left as it was.
    HGDIOBJ old = SelectObject(dc.Get(), font);
    RECT box{0, 0, width, 0};
    // DT_CALCRECT only measures: it sets the box's bottom to the wrapped text's height and draws
    // nothing.
    DrawTextW(dc.Get(), text.c_str(), length, &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc.Get(), old);
    return box.bottom - box.top;
}

void PlaceWizardButtons(HWND back, HWND next, HWND cancel, int width, int height, UINT dpi)
{
    const int buttonWidth = Scale(kWizardButtonWidth, dpi), buttonHeight = Scale(kWizardButtonHeight, dpi);
    const int bottom = Scale(kWizardBottomHeight, dpi);
    // Centres the buttons in the bottom strip; at 96 DPI the strip is 50 and a button 26, so the
    // top is height - 50 + 12.
    const int top = height - bottom + (bottom - buttonHeight) / 2;
    // Back and Next touch, and Cancel sits 12 DIP further right; at 96 DPI and a width of 540 the
    // lefts are 252, 340 and 440.
    const int lefts[] = {width - Scale(24, dpi) - 3 * buttonWidth, width - Scale(24, dpi) - 2 * buttonWidth,
                         width - Scale(12, dpi) - buttonWidth};
    const HWND buttons[] = {back, next, cancel};
    for (int i = 0; i < 3; ++i)
        if (buttons[i])
            SetWindowPos(buttons[i], nullptr, lefts[i], top, buttonWidth, buttonHeight, SWP_NOZORDER);
}

void PlaceBandTexts(HWND subject, HWND description, HFONT boldFont, int width, UINT dpi)
{
    const int left = Scale(kWizardMargin, dpi);
    // Leaves the band's height plus 24 DIP free at the right for the picture.
    const int textWidth = width - left - Scale(kWizardBandHeight + 24, dpi);
    // At least 16 DIP even for an empty subject, so the description always has a place below it.
    const int subjectHeight = std::max(Scale(16, dpi), MeasureWindowText(subject, textWidth, boldFont));
    SetWindowPos(subject, nullptr, left, Scale(10, dpi), textWidth, subjectHeight, SWP_NOZORDER);
    // The description is indented 12 DIP, starts 2 DIP below the subject, and fills the band's
    // height less 14 DIP less the subject.
    SetWindowPos(description, nullptr, left + Scale(12, dpi), Scale(12, dpi) + subjectHeight,
                 textWidth - Scale(12, dpi), Scale(kWizardBandHeight - 14, dpi) - subjectHeight,
                 SWP_NOZORDER);
}

void PaintWizardFrame(HDC dc, const RECT& client, UINT dpi, HBRUSH white)
{
    RECT band{0, 0, client.right, Scale(kWizardBandHeight, dpi)};
    FillRect(dc, &band, white);
    // Two-pixel rects: DrawEdge with BF_TOP draws only the etched line along their top edge.
    RECT below{0, band.bottom, client.right, band.bottom + 2};
    DrawEdge(dc, &below, EDGE_ETCHED, BF_TOP);
    const int bottom = client.bottom - Scale(kWizardBottomHeight, dpi);
    RECT above{0, bottom, client.right, bottom + 2};
    DrawEdge(dc, &above, EDGE_ETCHED, BF_TOP);
}

} // namespace qb
