// The uninstaller's window. Its texts are the installer texts of the program's languages, built
// into the uninstaller as resources named by language identifier (res/UnInstall.rc): the package's
// own language file is not kept on the computer.
#include "runtime/UnInstallWindow.h"

#include "platform/WideText.h"
#include "runtime/ComApartment.h"
#include "runtime/CommonControls.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallerTexts.h"
#include "xml/TextReplace.h"

#include <windows.h>

#include <commctrl.h>

#include <charconv>

namespace qb {
namespace {

// The removal thread's messages to the window: kMsgProgress carries done in wParam and total in
// lParam, kMsgFinished carries 1 in wParam when the product was removed.
constexpr UINT kMsgProgress = WM_APP + 1;
constexpr UINT kMsgFinished = WM_APP + 2;
// The client area in 96-DPI units; Scale converts them for the window's DPI.
constexpr int kClientWidth = 440, kClientHeight = 250;
// The resource identifier used when the log's language is not readable hexadecimal, and tried
// again when the log's own identifier has no usable resource.
constexpr std::uint32_t kFallbackLanguage = 0x409;

std::wstring W(const std::string& utf8)
{
    return WidenUtf8(utf8);
}

// The window runs on the calling thread, while the removal runs on a second thread that only posts
// messages back. m_running refuses closing while that thread works, and m_done turns the Yes
// button into the close button.
class CUnInstallWindow
{
public:
    explicit CUnInstallWindow(CUnInstaller& uninstaller) : m_uninstaller(uninstaller) {}
    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI RemoveThread(void* self);
    // At 144 DPI, 88 becomes 132.
    int Scale(int dip) const { return MulDiv(dip, static_cast<int>(m_dpi), 96); }
    void Layout();
    void MakeFont();
    void OnYes();
    void OnFinished(bool removed);

    CUnInstaller& m_uninstaller;
    CInstallerTexts m_texts;
    HWND m_window = nullptr, m_text = nullptr, m_progress = nullptr, m_left = nullptr, m_yes = nullptr,
         m_no = nullptr;
    HFONT m_font = nullptr;
    UINT m_dpi = 96;
    HANDLE m_thread = nullptr;
    bool m_running = false, m_done = false;
    // Starts as cancelled, so closing the window without pressing Yes reports a cancelled
    // uninstall.
    int m_exitCode = kUnInstallCancelled;
};

// Called again on each DPI change, so the old font is deleted first; the controls get the message
// font of m_dpi without a redraw, and Layout follows.
void CUnInstallWindow::MakeFont()
{
    if (m_font)
        DeleteObject(m_font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, m_dpi);
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (HWND control : {m_text, m_progress, m_left, m_yes, m_no})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

// m_progress and m_left share one top: the progress bar shows during the run and the list after
// it. At 96 DPI buttonTop is 250 - 12 - 26 = 212, and m_left is 212 - 12 - 16 - 56 = 128 high.
void CUnInstallWindow::Layout()
{
    const int width = Scale(kClientWidth), height = Scale(kClientHeight), margin = Scale(16);
    const int buttonWidth = Scale(88), buttonHeight = Scale(26),
              buttonTop = height - Scale(12) - buttonHeight;
    SetWindowPos(m_text, nullptr, margin, margin, width - 2 * margin, Scale(48), SWP_NOZORDER);
    SetWindowPos(m_progress, nullptr, margin, margin + Scale(56), width - 2 * margin, Scale(18),
                 SWP_NOZORDER);
    SetWindowPos(m_left, nullptr, margin, margin + Scale(56), width - 2 * margin,
                 buttonTop - Scale(12) - margin - Scale(56), SWP_NOZORDER);
    SetWindowPos(m_no, nullptr, width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight,
                 SWP_NOZORDER);
    SetWindowPos(m_yes, nullptr, width - margin - 2 * buttonWidth - Scale(8), buttonTop, buttonWidth,
                 buttonHeight, SWP_NOZORDER);
}

// The callback only posts raw done and total counts to the window and never touches a control; the
// UI thread scales them and updates the bar.
DWORD WINAPI CUnInstallWindow::RemoveThread(void* self)
{
    // Components are unregistered on this thread.
    CComApartment apartment;
    auto* window = static_cast<CUnInstallWindow*>(self);
    HWND target = window->m_window;
    const bool removed =
        window->m_uninstaller.Run([target](const std::string&, std::size_t done, std::size_t total) {
            PostMessageW(target, kMsgProgress, done, static_cast<LPARAM>(total));
        });
    // This last message makes the UI thread run OnFinished, which waits for this thread to return.
    PostMessageW(target, kMsgFinished, removed ? 1 : 0, 0);
    return 0;
}

// After the removal the same button closes the window.
void CUnInstallWindow::OnYes()
{
    if (m_done) {
        DestroyWindow(m_window);
        return;
    }
    // Set before the thread starts, so Cancel and WM_CLOSE are refused from now until OnFinished.
    m_running = true;
    SetWindowTextW(m_text, W(m_texts.Get("UninstallingDesc")).c_str());
    EnableWindow(m_yes, FALSE);
    EnableWindow(m_no, FALSE);
    ShowWindow(m_progress, SW_SHOW);
    // A range of 0 to 1000 lets progress be shown in thousandths, matching the MulDiv in
    // kMsgProgress and the final position in OnFinished.
    SendMessageW(m_progress, PBM_SETRANGE32, 0, 1000);
    m_thread = CreateThread(nullptr, 0, RemoveThread, this, 0, nullptr);
    // If no thread can be started, the window goes straight to the failed end state with nothing
    // to wait for.
    if (!m_thread)
        OnFinished(false);
}

void CUnInstallWindow::OnFinished(bool removed)
{
    // By now the thread has posted its last message, so this wait only lasts until it returns.
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_running = false;
    m_done = true;
    m_exitCode = removed ? kUnInstallDone : m_uninstaller.LastExitCode();
    std::string left;
    for (const LeftBehind& item : m_uninstaller.GetLeftBehind())
        left += item.path + " (" + item.reason + ")\r\n";
    // The error joins the list only on failure, with "\n" turned into "\r\n" so that the
    // multi-line edit control breaks the lines.
    if (!removed && !m_uninstaller.LastError().empty())
        left += ReplaceAll(m_uninstaller.LastError(), "\n", "\r\n");
    SendMessageW(m_progress, PBM_SETPOS, 1000, 0);
    ShowWindow(m_progress, SW_HIDE);
    // With nothing left behind and no error the finished text shows; otherwise the partial text,
    // with "[1]" removed, and the list in the read-only edit box.
    if (left.empty()) {
        SetWindowTextW(m_text, W(m_texts.Get("UninstallFinished")).c_str());
    } else {
        SetWindowTextW(m_text, W(ReplaceAll(m_texts.Get("UninstallPartial"), "[1]", "")).c_str());
        SetWindowTextW(m_left, W(left).c_str());
        ShowWindow(m_left, SW_SHOW);
    }
    // The next press of this button reaches OnYes with m_done set and closes the window.
    SetWindowTextW(m_yes, W(m_texts.Get("CompleteButtonDesc")).c_str());
    EnableWindow(m_yes, TRUE);
    ShowWindow(m_no, SW_HIDE);
    SetFocus(m_yes);
}

LRESULT CUnInstallWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // IDOK reaches OnYes both from a click and from Enter through IsDialogMessageW; IDCANCEL
        // closes the window only when no removal is running.
        if (LOWORD(wParam) == IDOK)
            OnYes();
        else if (LOWORD(wParam) == IDCANCEL && !m_running)
            DestroyWindow(m_window);
        return 0;
    case kMsgProgress:
        // A total of 0 is skipped rather than divided by. For done 3 of total 12 the bar goes to
        // MulDiv(3, 1000, 12) = 250.
        if (lParam > 0)
            SendMessageW(
                m_progress, PBM_SETPOS,
                static_cast<WPARAM>(MulDiv(static_cast<int>(wParam), 1000, static_cast<int>(lParam))), 0);
        return 0;
    case kMsgFinished:
        OnFinished(wParam != 0);
        return 0;
    case WM_DPICHANGED: {
        // The window takes the suggested rectangle, then font and layout are rebuilt for the new
        // DPI through Scale.
        m_dpi = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        MakeFont();
        Layout();
        return 0;
    }
    case WM_CLOSE:
        if (!m_running)
            DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // Ends the message loop in Run.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CUnInstallWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The `this` passed as the last argument of CreateWindowExW is stored in the window, and
    // m_window is set before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<CUnInstallWindow*>(create->lpCreateParams)->m_window = window;
    }
    auto* self = reinterpret_cast<CUnInstallWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until m_no, the last control, exists, messages go to DefWindowProcW, so Handle never sees a
    // half-built window.
    if (!self || !self->m_no)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

int CUnInstallWindow::Run()
{
    // Uses the log's language, unlike the untrusted-log box in the uninstaller's main file, which
    // uses the user's; if no text loads, no window is made.
    if (!LoadUnInstallerTexts(m_uninstaller.GetLog().GetLanguage(), m_texts))
        return kUnInstallCancelled;
    m_texts.SetValue("ProjectName", m_uninstaller.GetProductName());
    InitCommonControlClasses(ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QuillbundleUnInstall";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    // Made at 100 by 100; the real size is set once the window's DPI is known.
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName,
                               W(m_texts.Get("UninstallTitle")).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               100, 100, nullptr, nullptr, windowClass.hInstance, this);
    if (!m_window)
        return kUnInstallCancelled;
    m_dpi = GetDpiForWindow(m_window);
    if (m_dpi == 0)
        m_dpi = 96;
    // Controls start at 10 by 10 at the origin until Layout places them; m_progress and m_left
    // lack WS_VISIBLE and stay hidden until they are needed.
    auto make = [this](const wchar_t* cls, DWORD controlStyle, int id, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, cls, L"", WS_CHILD | controlStyle, 0, 0, 10, 10, m_window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                               nullptr);
    };
    m_text = make(L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0);
    m_progress = make(PROGRESS_CLASSW, 0, 0);
    m_left = make(WC_EDITW, WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                  WS_EX_CLIENTEDGE);
    m_yes = make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    m_no = make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    SetWindowTextW(m_text, W(m_texts.Get("UninstallConfirm")).c_str());
    SetWindowTextW(m_yes, W(m_texts.Get("YesButtonDesc")).c_str());
    SetWindowTextW(m_no, W(m_texts.Get("NoButtonDesc")).c_str());
    MakeFont();
    Layout();
    // AdjustWindowRectExForDpi adds caption and borders to the scaled client size, and the window
    // is centred in the work area: in a 1920-wide work area starting at 0, a width of 460 puts the
    // left edge at 730.
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_CONTROLPARENT, m_dpi);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
    ShowWindow(m_window, SW_SHOW);
    // Focus starts on No, so a first Enter press does not start the removal.
    SetFocus(m_no);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Gives Tab movement between the WS_TABSTOP controls, and Enter and Escape as IDOK and
        // IDCANCEL.
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // OnFinished normally clears m_thread; this covers a loop that ends while the thread is still
    // held.
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    if (m_font)
        DeleteObject(m_font);
    return m_exitCode;
}

} // namespace

// `language` is the hexadecimal language identifier, and the whole text must parse: "40C" gives
// 0x40C, and anything else falls back to kFallbackLanguage.
bool LoadUnInstallerTexts(const std::string& language, CInstallerTexts& texts)
{
    std::uint32_t id = 0;
    auto [end, ec] = std::from_chars(language.data(), language.data() + language.size(), id, 16);
    if (ec != std::errc() || end != language.data() + language.size())
        id = kFallbackLanguage;
    // A resource that is found but fails Parse also falls through to the fallback identifier; when
    // both fail, false is returned.
    for (std::uint32_t tryId : {id, kFallbackLanguage}) {
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(tryId), MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (bytes &&
            texts.Parse(std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found))))
            return true;
    }
    return false;
}

// Blocks until the window is closed and gives the exit code it recorded.
int RunUnInstallWindow(CUnInstaller& uninstaller)
{
    CUnInstallWindow window(uninstaller);
    return window.Run();
}

} // namespace qb
