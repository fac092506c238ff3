// The uninstaller's window: the wizard's frame (band, buttons at the bottom right) over three
// pages, the question, the removal and what stayed.
#include "runtime/win32/UnInstallWindow.h"

#include "platform/WideText.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/CommonControls.h"
#include "runtime/ExitCodes.h"
#include "runtime/win32/WizardFrame.h"

#include <windows.h>

#include <commctrl.h>

#include <mutex>

namespace qb {
namespace {

constexpr UINT kMsgProgress = WM_APP + 1; // wParam done, lParam total; the item is m_item
constexpr UINT kMsgFinished = WM_APP + 2; // wParam 1: everything removed
constexpr int kProgressRange = 1000;

std::wstring W(const std::string& utf8)
{
    return WidenUtf8(utf8);
}

enum class Page
{
    Confirm,
    Removing,
    Finished,
};

class CUnInstallWindow
{
public:
    CUnInstallWindow(CUnInstaller& uninstaller, const CInstallerTexts& texts)
        : m_uninstaller(uninstaller), m_texts(texts)
    {
    }
    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI RemoveThread(void* self);
    int Scale(int dip) const { return MulDiv(dip, static_cast<int>(m_dpi), 96); }
    HWND Make(const wchar_t* cls, DWORD style, int id = 0, DWORD exStyle = 0);
    void SetText(HWND window, const std::string& text) { SetWindowTextW(window, W(text).c_str()); }
    void ShowPage(Page page);
    void Layout();
    void MakeFonts();
    void OnNext();
    void OnFinished(bool removed);
    void FillLeftList();

    CUnInstaller& m_uninstaller;
    const CInstallerTexts& m_texts;
    Page m_page = Page::Confirm;
    HWND m_window = nullptr, m_subject = nullptr, m_description = nullptr, m_text = nullptr, m_item = nullptr,
         m_progress = nullptr, m_left = nullptr, m_next = nullptr, m_cancel = nullptr;
    HFONT m_font = nullptr, m_bold = nullptr;
    HBRUSH m_white = nullptr;
    UINT m_dpi = 96;
    HANDLE m_thread = nullptr;
    std::mutex m_itemMutex;
    std::string m_currentItem; // set by the removing thread
    int m_exitCode = kUnInstallCancelled;
};

HWND CUnInstallWindow::Make(const wchar_t* cls, DWORD style, int id, DWORD exStyle)
{
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | style, 0, 0, 10, 10, m_window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

void CUnInstallWindow::MakeFonts()
{
    for (HFONT* font : {&m_font, &m_bold})
        if (*font)
            DeleteObject(*font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, m_dpi);
    LOGFONTW face = metrics.lfMessageFont;
    m_font = CreateFontIndirectW(&face);
    face.lfWeight = FW_BOLD;
    m_bold = CreateFontIndirectW(&face);
    for (HWND control : {m_description, m_text, m_item, m_progress, m_left, m_next, m_cancel})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    SendMessageW(m_subject, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold), FALSE);
}

void CUnInstallWindow::Layout()
{
    const int width = Scale(kWizardClientWidth), height = Scale(kWizardClientHeight);
    PlaceWizardButtons(nullptr, m_next, m_cancel, width, height, m_dpi);
    PlaceBandTexts(m_subject, m_description, m_bold, width, m_dpi);
    const int left = Scale(kWizardMargin), top = Scale(kWizardBandHeight + 14);
    const int areaWidth = width - 2 * left, bottom = height - Scale(kWizardBottomHeight + 10);
    SetWindowPos(m_text, nullptr, left, top, areaWidth, Scale(48), SWP_NOZORDER);
    SetWindowPos(m_item, nullptr, left, top, areaWidth, Scale(18), SWP_NOZORDER);
    SetWindowPos(m_progress, nullptr, left, top + Scale(22), areaWidth, Scale(18), SWP_NOZORDER);
    SetWindowPos(m_left, nullptr, left, top, areaWidth, bottom - top, SWP_NOZORDER);
    const int pathWidth = areaWidth * 3 / 5;
    ListView_SetColumnWidth(m_left, 0, pathWidth);
    ListView_SetColumnWidth(m_left, 1, areaWidth - pathWidth - GetSystemMetricsForDpi(SM_CXVSCROLL, m_dpi));
    InvalidateRect(m_window, nullptr, TRUE);
}

void CUnInstallWindow::ShowPage(Page page)
{
    m_page = page;
    ShowWindow(m_text, page != Page::Removing ? SW_SHOW : SW_HIDE);
    ShowWindow(m_item, page == Page::Removing ? SW_SHOW : SW_HIDE);
    ShowWindow(m_progress, page == Page::Removing ? SW_SHOW : SW_HIDE);
    switch (page) {
    case Page::Confirm:
        SetText(m_subject, m_texts.Get("UninstallTitle"));
        SetText(m_description, "");
        SetText(m_text, m_texts.Get("UninstallConfirm"));
        SetText(m_next, m_texts.Get("YesButtonDesc"));
        SetText(m_cancel, m_texts.Get("NoButtonDesc"));
        break;
    case Page::Removing:
        SetText(m_subject, m_texts.Get("UninstallingSubject"));
        SetText(m_description, m_texts.Get("UninstallingDesc"));
        SetText(m_cancel, m_texts.Get("CancelButtonDesc"));
        EnableWindow(m_next, FALSE);
        EnableWindow(m_cancel, FALSE);
        break;
    case Page::Finished:
        SetText(m_next, m_texts.Get("CompleteButtonDesc"));
        EnableWindow(m_next, TRUE);
        break;
    }
    Layout();
}

DWORD WINAPI CUnInstallWindow::RemoveThread(void* self)
{
    // Components are unregistered on this thread.
    CComApartment apartment;
    auto* window = static_cast<CUnInstallWindow*>(self);
    HWND target = window->m_window;
    const bool removed = window->m_uninstaller.Run(
        [window, target](const std::string& what, std::size_t done, std::size_t total) {
            {
                std::lock_guard<std::mutex> lock(window->m_itemMutex);
                window->m_currentItem = what;
            }
            PostMessageW(target, kMsgProgress, done, static_cast<LPARAM>(total));
        });
    PostMessageW(target, kMsgFinished, removed ? 1 : 0, 0);
    return 0;
}

void CUnInstallWindow::OnNext()
{
    if (m_page == Page::Finished) {
        DestroyWindow(m_window);
        return;
    }
    if (m_page != Page::Confirm)
        return;
    ShowPage(Page::Removing);
    SendMessageW(m_progress, PBM_SETRANGE32, 0, kProgressRange);
    SetFocus(m_window);
    m_thread = CreateThread(nullptr, 0, RemoveThread, this, 0, nullptr);
    if (!m_thread)
        OnFinished(false);
}

void CUnInstallWindow::FillLeftList()
{
    ListView_DeleteAllItems(m_left);
    int row = 0;
    auto add = [&](const std::string& item, const std::string& reason) {
        std::wstring itemText = W(item), reasonText = W(reason);
        LVITEMW entry{};
        entry.mask = LVIF_TEXT;
        entry.iItem = row;
        entry.pszText = itemText.data();
        ListView_InsertItem(m_left, &entry);
        ListView_SetItemText(m_left, row, 1, reasonText.data());
        ++row;
    };
    for (const LeftBehind& item : m_uninstaller.GetLeftBehind())
        add(item.path, item.reason);
    // Each failure is a sentence naming its item and the system's reason.
    const std::string& failures = m_uninstaller.LastError();
    for (std::size_t at = 0; at < failures.size();) {
        const std::size_t end = failures.find('\n', at);
        const std::string line = failures.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty())
            add(line, m_texts.Get("LeftFailedDesc"));
        at = end == std::string::npos ? failures.size() : end + 1;
    }
}

void CUnInstallWindow::OnFinished(bool removed)
{
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_exitCode = removed ? kUnInstallDone : m_uninstaller.LastExitCode();
    SendMessageW(m_progress, PBM_SETPOS, kProgressRange, 0);
    FillLeftList();
    const bool complete = ListView_GetItemCount(m_left) == 0;
    SetText(m_subject, m_texts.Get(complete ? "UninstallCompleteSubject" : "UninstallIncompleteSubject"));
    SetText(m_description, "");
    if (complete) {
        SetText(m_text, m_texts.Get("UninstallFinished"));
    } else {
        // The list below is what the text's insert names.
        SetText(m_text, m_texts.Format("UninstallPartial", {""}));
        ShowWindow(m_left, SW_SHOW);
    }
    ShowPage(Page::Finished);
    if (!complete) {
        // The text above the list, the list below it.
        RECT box;
        GetWindowRect(m_text, &box);
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&box), 2);
        RECT list;
        GetWindowRect(m_left, &list);
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&list), 2);
        SetWindowPos(m_left, nullptr, list.left, box.bottom + Scale(8), list.right - list.left,
                     list.bottom - box.bottom - Scale(8), SWP_NOZORDER);
    }
    SetFocus(m_next);
}

LRESULT CUnInstallWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnNext();
        else if (LOWORD(wParam) == IDCANCEL && m_page != Page::Removing)
            DestroyWindow(m_window);
        return 0;
    case kMsgProgress: {
        if (lParam > 0)
            SendMessageW(m_progress, PBM_SETPOS,
                         static_cast<WPARAM>(
                             MulDiv(static_cast<int>(wParam), kProgressRange, static_cast<int>(lParam))),
                         0);
        std::string item;
        {
            std::lock_guard<std::mutex> lock(m_itemMutex);
            item = m_currentItem;
        }
        SetText(m_item, item.empty() ? std::string() : m_texts.Format("UninstallRemovingDesc", {item}));
        return 0;
    }
    case kMsgFinished:
        OnFinished(wParam != 0);
        return 0;
    case WM_CTLCOLORSTATIC: {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control == m_subject || control == m_description) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(m_white);
        }
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        RECT client;
        GetClientRect(m_window, &client);
        PaintWizardFrame(dc, client, m_dpi, m_white);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_DPICHANGED: {
        m_dpi = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        MakeFonts();
        Layout();
        return 0;
    }
    case WM_CLOSE:
        if (m_page != Page::Removing)
            DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CUnInstallWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<CUnInstallWindow*>(create->lpCreateParams)->m_window = window;
    }
    auto* self = reinterpret_cast<CUnInstallWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->m_cancel)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

int CUnInstallWindow::Run()
{
    InitCommonControlClasses(ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES);
    m_white = CreateSolidBrush(RGB(255, 255, 255));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QuillbundleUnInstall";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName,
                               W(m_texts.Get("UninstallTitle")).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               100, 100, nullptr, nullptr, windowClass.hInstance, this);
    if (!m_window)
        return kUnInstallCancelled;
    m_dpi = GetDpiForWindow(m_window);
    if (m_dpi == 0)
        m_dpi = 96;
    m_subject = Make(L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    m_description = Make(L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    m_text = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    m_item = Make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
    m_progress = Make(PROGRESS_CLASSW, 0);
    m_left =
        Make(WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL, 0, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(m_left, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    for (int column = 0; column < 2; ++column) {
        std::wstring title = W(m_texts.Get(column == 0 ? "UninstallLeftColumn" : "UninstallReasonColumn"));
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH;
        header.cx = 100;
        header.pszText = title.data();
        ListView_InsertColumn(m_left, column, &header);
    }
    m_next = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    MakeFonts();
    ShowPage(Page::Confirm);
    RECT frame{0, 0, Scale(kWizardClientWidth), Scale(kWizardClientHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_CONTROLPARENT, m_dpi);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
    ShowWindow(m_window, SW_SHOW);
    // No has the focus, so Enter answers no: removing is not undone.
    SetFocus(m_cancel);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(m_font), static_cast<HGDIOBJ>(m_bold), static_cast<HGDIOBJ>(m_white)})
        if (object)
            DeleteObject(object);
    return m_exitCode;
}

} // namespace

int RunUnInstallWindow(CUnInstaller& uninstaller, const CInstallerTexts& texts)
{
    CUnInstallWindow window(uninstaller, texts);
    return window.Run();
}

} // namespace qb
