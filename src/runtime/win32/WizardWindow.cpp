// The window base of the wizard and the uninstaller's window.
#include "runtime/win32/WizardWindow.h"

#include "runtime/win32/WizardFrame.h"

namespace qb {
namespace {

// The one style used both to create the window and to turn the client size into a frame size in
// PlaceCentred, so the two must stay the same or the frame comes out wrong. Without WS_VISIBLE the
// window starts hidden, and WS_CLIPCHILDREN keeps Paint from drawing over the child controls.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

} // namespace

bool CWizardWindow::Create(const wchar_t* className, const std::wstring& title)
{
    // The brush must exist before any WM_CTLCOLORSTATIC arrives, because Handle returns it for the
    // band's static controls.
    m_white.Reset(CreateSolidBrush(RGB(255, 255, 255)));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    // `this` goes in as the creation parameter so that WindowProc can attach the object on
    // WM_NCCREATE. The 100 by 100 size is only a start; PlaceCentred gives the real size.
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, className, title.c_str(), kStyle, CW_USEDEFAULT,
                               CW_USEDEFAULT, 100, 100, nullptr, nullptr, windowClass.hInstance, this);
    if (!m_window)
        return false;
    // GetDpiForWindow gives 0 for a window it cannot resolve; 96 keeps Scale from turning every
    // size into MulDiv(x, 0, 96) = 0.
    m_dpi = GetDpiForWindow(m_window);
    if (m_dpi == 0)
        m_dpi = 96;
    return true;
}

void CWizardWindow::PlaceCentred()
{
    // The client size in DIPs, scaled to pixels: at 144 DPI a width of 500 becomes MulDiv(500,
    // 144, 96) = 750.
    RECT frame{0, 0, Scale(kWizardClientWidth), Scale(kWizardClientHeight)};
    // Grows the rectangle by the caption and borders for m_dpi; FALSE because the window has no
    // menu.
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, WS_EX_CONTROLPARENT, m_dpi);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work{};
    // The work area leaves out the taskbar. The frame is centred in it, e.g. a work area 0..1920
    // wide and a frame 800 wide give left = 0 + (1920 - 800) / 2 = 560.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
}

void CWizardWindow::RunMessageLoop()
{
    MSG message;
    // GetMessageW gives 0 on WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW handles the dialog keys across the WS_EX_CONTROLPARENT children, and a
        // message it takes must not also be translated and dispatched.
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The id travels as the HMENU, which Windows reads as the control id of a child. The 10 by 10 size
// lasts until Layout moves the control.
HWND CWizardWindow::Make(const wchar_t* cls, DWORD style, int id, DWORD exStyle)
{
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | style, 0, 0, 10, 10, m_window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

void CWizardWindow::MakeFonts()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Asks for metrics at m_dpi. If that fails, the system metrics are used and only the message
    // font height is scaled, e.g. -12 at 144 DPI becomes MulDiv(-12, 144, 96) = -18.
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, m_dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(m_dpi), 96);
    }
    LOGFONTW face = metrics.lfMessageFont;
    m_font.Reset(CreateFontIndirectW(&face));
    face.lfWeight = FW_BOLD;
    m_bold.Reset(CreateFontIndirectW(&face));
    // The title keeps the bold weight at 1.5 times the height. The integer division truncates
    // toward zero: -13 * 3 / 2 = -19.
    face.lfHeight = face.lfHeight * 3 / 2;
    m_title.Reset(CreateFontIndirectW(&face));
    ApplyFonts();
}

bool CWizardWindow::IsOnWhite(HWND control) const
{
    return control == m_subject || control == m_description;
}

LRESULT CWizardWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
        // Only the controls named by IsOnWhite get a white background and the white brush; every
        // other static control falls through to DefWindowProcW.
        if (IsOnWhite(reinterpret_cast<HWND>(lParam))) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(m_white.Get());
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        // BeginPaint and EndPaint validate the update region, so Windows does not send WM_PAINT
        // again for it.
        Paint(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_DPICHANGED: {
        // m_dpi must change before MakeFonts and Layout, because both size through Scale. HIWORD
        // is the Y DPI.
        m_dpi = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Takes the rectangle that Windows suggests for the new DPI, which comes in lParam.
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        MakeFonts();
        Layout();
        return 0;
    }
    case WM_CLOSE:
        // WM_CLOSE never reaches DefWindowProcW, so the window is destroyed only if OnClose
        // destroys it.
        OnClose();
        return 0;
    case WM_DESTROY:
        // The WM_QUIT posted here is what ends RunMessageLoop.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CWizardWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message here that carries lpCreateParams. Storing the pointer lets
    // later messages find the object. m_window is set now because CreateWindowExW has not yet
    // returned it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<CWizardWindow*>(create->lpCreateParams)->m_window = window;
    }
    auto* self = reinterpret_cast<CWizardWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE have no object yet, and messages before the derived
    // window's controls exist go to Windows.
    if (!self || !self->IsReady())
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

} // namespace qb
