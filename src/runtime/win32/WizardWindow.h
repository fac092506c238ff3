// The window both programs show, the installer's wizard and the uninstaller's window: one window
// procedure that finds its object, one message loop, the fonts and the white band's brush for
// the monitor's DPI, and the messages both answer alike. A program's window derives from it and
// answers the rest.
#pragma once

#include "runtime/win32/Handles.h"

#include <windows.h>

#include <string>

namespace qb {

class CWizardWindow
{
public:
    CWizardWindow() = default;
    virtual ~CWizardWindow() = default;
    CWizardWindow(const CWizardWindow&) = delete;
    CWizardWindow& operator=(const CWizardWindow&) = delete;

protected:
    // Registers the window class `className` and makes the (hidden) window titled `title`, at
    // the DPI of its monitor. False when Windows makes none.
    bool Create(const wchar_t* className, const std::wstring& title);
    // Sizes the window to the wizard's client area and centres it on the work area.
    void PlaceCentred();
    // Runs the messages until the window is destroyed, with the dialog keys (Tab, Enter, Escape).
    void RunMessageLoop();

    // A child control at 0, 0; placed by the layout.
    HWND Make(const wchar_t* cls, DWORD style, int id = 0, DWORD exStyle = 0);
    int Scale(int dip) const { return MulDiv(dip, static_cast<int>(m_dpi), 96); }
    // Makes the message font, its bold and its title size for the DPI, then ApplyFonts.
    void MakeFonts();

    // What the derived window answers; the rest goes to DefWindowProc.
    virtual bool IsReady() const = 0; // its controls are made: messages before go to Windows
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void ApplyFonts() = 0;
    virtual void Layout() = 0;
    virtual void Paint(HDC dc) = 0;
    virtual void OnClose() = 0;
    // Static controls drawn on the white band (or a white page); the band's texts by default.
    virtual bool IsOnWhite(HWND control) const;

    HWND m_window = nullptr;
    UINT m_dpi = 96;
    CFont m_font, m_bold, m_title;
    CBrush m_white;
    HWND m_subject = nullptr, m_description = nullptr; // the band's texts

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace qb
