// The frame the installer's wizard and the uninstaller's window share: their size, the white band
// at the top with the page's subject and description, and the buttons at the bottom right. In
// device-independent pixels (96 per inch), scaled by the caller's DPI.
#pragma once

#include <windows.h>

namespace qb {

constexpr int kWizardClientWidth = 540;
constexpr int kWizardClientHeight = 392;
constexpr int kWizardBandHeight = 62;
constexpr int kWizardBottomHeight = 50;
constexpr int kWizardMargin = 22;
constexpr int kWizardButtonWidth = 88;
constexpr int kWizardButtonHeight = 26;

// The height of a window's text, wrapped at `width` pixels in `font`; 0 when it has none.
int MeasureWindowText(HWND window, int width, HFONT font);

// Places Back, Next and Cancel at the bottom right of a client area of `width` by `height`
// pixels, as every page of the wizard has them; a null button keeps its place empty.
void PlaceWizardButtons(HWND back, HWND next, HWND cancel, int width, int height, UINT dpi);

// Places the band's subject (bold, `boldFont`) and its indented description left of a space
// for a picture at the band's right end.
void PlaceBandTexts(HWND subject, HWND description, HFONT boldFont, int width, UINT dpi);

// Paints the white band and the etched lines below it and above the buttons.
void PaintWizardFrame(HDC dc, const RECT& client, UINT dpi, HBRUSH white);

} // namespace qb
