// The uninstaller's window: the wizard's frame (band, buttons at the bottom right) over three
// pages, the question, the removal and what stayed.
#include "runtime/win32/UnInstallWindow.h"

#include "platform/Thread.h"
#include "platform/WideText.h"
#include "runtime/ExitCodes.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/CommonControls.h"
#include "runtime/win32/WizardFrame.h"
#include "runtime/win32/WizardWindow.h"

#include <windows.h>

#include <commctrl.h>

namespace qb {
namespace {

// Posted by the removing thread. The item's name is not carried in the message; the handler reads
// it from m_currentItem under m_itemMutex.
constexpr UINT kMsgProgress = WM_APP + 1; // wParam done, lParam total; the item is m_item
constexpr UINT kMsgFinished = WM_APP + 2; // wParam 1: everything removed
// The bar runs from 0 to 1000, and the position is done × 1000 / total. For example, 3 of 12 items
// sets it to 250.
constexpr int kProgressRange = 1000;

std::wstring W(const std::string& utf8)
{
    return WidenUtf8(utf8);
}

// Pages only move forward: Confirm, then Removing, then Finished.
enum class Page
{
    Confirm,
    Removing,
    Finished,
};

class CUnInstallWindow : public CWizardWindow
{
public:
    CUnInstallWindow(CUnInstaller& uninstaller, const CInstallerTexts& texts)
        : m_uninstaller(uninstaller), m_texts(texts)
    {
    }
    int Run();

private:
    // m_cancel is the last control that Run makes, so the window counts as ready only once every
    // control exists.
    bool IsReady() const override { return m_cancel != nullptr; }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyFonts() override;
    void Layout() override;
    void Paint(HDC dc) override;
    void OnClose() override;
    static DWORD WINAPI RemoveThread(void* self);
    void SetText(HWND window, const std::string& text) { SetWindowTextW(window, W(text).c_str()); }
    void ShowPage(Page page);
    void OnNext();
    void OnFinished(bool removed);
    void FillLeftList();

    CUnInstaller& m_uninstaller;
    const CInstallerTexts& m_texts;
    Page m_page = Page::Confirm;
    HWND m_text = nullptr, m_item = nullptr, m_progress = nullptr, m_left = nullptr, m_next = nullptr,
         m_cancel = nullptr;
    // The removing thread. OnFinished waits for it to end before reading the uninstaller's
    // results, and then releases it.
    CKernelHandle m_thread;
    CMutex m_itemMutex;
    std::string m_currentItem; // set by the removing thread
    // Stays kUnInstallCancelled when the window is closed before removal starts.
    int m_exitCode = kUnInstallCancelled;
};

void CUnInstallWindow::ApplyFonts()
{
    // The band's subject gets the bold font; every other control gets the regular font.
    for (HWND control : {m_description, m_text, m_item, m_progress, m_left, m_next, m_cancel})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
    SendMessageW(m_subject, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold.Get()), FALSE);
}

void CUnInstallWindow::Layout()
{
    // Every size is scaled for the window's DPI. The text, the item line and the list share one
    // top edge, and the page decides which of them is visible.
    const int width = Scale(kWizardClientWidth), height = Scale(kWizardClientHeight);
    PlaceWizardButtons(nullptr, m_next, m_cancel, width, height, m_dpi);
    PlaceBandTexts(m_subject, m_description, m_bold.Get(), width, m_dpi);
    const int left = Scale(kWizardMargin), top = Scale(kWizardBandHeight + 14);
    const int areaWidth = width - 2 * left, bottom = height - Scale(kWizardBottomHeight + 10);
    SetWindowPos(m_text, nullptr, left, top, areaWidth, Scale(48), SWP_NOZORDER);
    SetWindowPos(m_item, nullptr, left, top, areaWidth, Scale(18), SWP_NOZORDER);
    SetWindowPos(m_progress, nullptr, left, top + Scale(22), areaWidth, Scale(18), SWP_NOZORDER);
    SetWindowPos(m_left, nullptr, left, top, areaWidth, bottom - top, SWP_NOZORDER);
    const int pathWidth = areaWidth * 3 / 5;
    ListView_SetColumnWidth(m_left, 0, pathWidth);
    // The path column takes three fifths of the width. The reason column takes the rest less a
    // vertical scroll bar, so no horizontal bar appears. For example, a width of 500 gives 300 for
    // paths and 200 minus the bar for reasons.
    ListView_SetColumnWidth(m_left, 1, areaWidth - pathWidth - GetSystemMetricsForDpi(SM_CXVSCROLL, m_dpi));
    InvalidateRect(m_window, nullptr, TRUE);
}

void CUnInstallWindow::ShowPage(Page page)
{
    m_page = page;
    // The list is never shown here; only OnFinished shows it, and only when something stayed.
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
        // Both buttons are disabled for the whole removal. Handle and OnClose also refuse to close
        // the window on this page, so removal cannot be interrupted.
        EnableWindow(m_next, FALSE);
        EnableWindow(m_cancel, FALSE);
        break;
    case Page::Finished:
        // Cancel stays disabled from the Removing page, and Next becomes the button that closes
        // the window.
        SetText(m_next, m_texts.Get("CompleteButtonDesc"));
        EnableWindow(m_next, TRUE);
        break;
    }
    Layout();
}

// Runs the uninstaller off the window's thread. It reports only through posted messages and
// through m_currentItem, which is written under the mutex. The window handle is read once, before
// the run starts.
DWORD WINAPI CUnInstallWindow::RemoveThread(void* self)
{
    // Components are unregistered on this thread.
    CComApartment apartment;
    auto* window = static_cast<CUnInstallWindow*>(self);
    HWND target = window->m_window;
    const bool removed = window->m_uninstaller.Run(
        [window, target](const std::string& what, std::size_t done, std::size_t total) {
            {
                CLockGuard lock(window->m_itemMutex);
                window->m_currentItem = what;
            }
            // Posting returns at once, so the removal does not wait for the window to repaint.
            PostMessageW(target, kMsgProgress, done, static_cast<LPARAM>(total));
        });
    PostMessageW(target, kMsgFinished, removed ? 1 : 0, 0);
    return 0;
}

// On the Finished page this closes the window, and on Confirm it starts the removal. During
// removal it does nothing.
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
    // Moves the focus to the window itself, because both buttons have just been disabled.
    SetFocus(m_window);
    m_thread.Reset(CreateThread(nullptr, 0, RemoveThread, this, 0, nullptr));
    // Without a thread the page goes straight to the end, marked as not removed, with the
    // uninstaller's exit code.
    if (!m_thread)
        OnFinished(false);
}

// Lists the items left behind first. It then adds one row for each non-empty line of the last
// error, each with the same "failed" reason.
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
    // Splits at each line feed; for example, "a\n\nb" gives rows "a" and "b", and the empty line
    // is skipped.
    for (std::size_t at = 0; at < failures.size();) {
        const std::size_t end = failures.find('\n', at);
        const std::string line = failures.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty())
            add(line, m_texts.Get("LeftFailedDesc"));
        at = end == std::string::npos ? failures.size() : end + 1;
    }
}

// Waits for the thread to end before reading any results. Whether the removal is "complete"
// depends only on the list being empty, not on `removed`.
void CUnInstallWindow::OnFinished(bool removed)
{
    if (m_thread) {
        WaitForSingleObject(m_thread.Get(), INFINITE);
        m_thread.Reset();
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
    // IDOK comes from the Yes/Next/Finish button. IDCANCEL closes the window on every page but
    // Removing.
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            OnNext();
        else if (LOWORD(wParam) == IDCANCEL && m_page != Page::Removing)
            DestroyWindow(m_window);
        return 0;
    case kMsgProgress: {
        // A total of zero would divide by zero, so the position is then left as it was. MulDiv
        // rounds the result.
        if (lParam > 0)
            SendMessageW(m_progress, PBM_SETPOS,
                         static_cast<WPARAM>(
                             MulDiv(static_cast<int>(wParam), kProgressRange, static_cast<int>(lParam))),
                         0);
        std::string item;
        {
            CLockGuard lock(m_itemMutex);
            item = m_currentItem;
        }
        // An empty item name clears the line instead of showing the sentence with nothing in it.
        SetText(m_item, item.empty() ? std::string() : m_texts.Format("UninstallRemovingDesc", {item}));
        return 0;
    }
    case kMsgFinished:
        OnFinished(wParam != 0);
        return 0;
    }
    return CWizardWindow::Handle(message, wParam, lParam);
}

void CUnInstallWindow::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    PaintWizardFrame(dc, client, m_dpi, m_white.Get());
}

// Closing the window is ignored while removal runs.
void CUnInstallWindow::OnClose()
{
    if (m_page != Page::Removing)
        DestroyWindow(m_window);
}

// Makes every control, with only the band texts and the two buttons visible at first. It then runs
// the message loop until the window is destroyed.
int CUnInstallWindow::Run()
{
    InitCommonControlClasses(ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES);
    // If the window cannot be made, nothing is removed and the exit code is kUnInstallCancelled.
    if (!Create(L"QuillbundleUnInstall", W(m_texts.Get("UninstallTitle"))))
        return kUnInstallCancelled;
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
        // A placeholder width; Layout sets the real widths of both columns.
        header.cx = 100;
        header.pszText = title.data();
        ListView_InsertColumn(m_left, column, &header);
    }
    m_next = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    MakeFonts();
    ShowPage(Page::Confirm);
    PlaceCentred();
    ShowWindow(m_window, SW_SHOW);
    // No has the focus, so Enter answers no: removing is not undone.
    SetFocus(m_cancel);
    RunMessageLoop();
    // Makes sure no removing thread is still running when `this` goes out of scope.
    if (m_thread)
        WaitForSingleObject(m_thread.Get(), INFINITE);
    return m_exitCode;
}

} // namespace

int RunUnInstallWindow(CUnInstaller& uninstaller, const CInstallerTexts& texts)
{
    CUnInstallWindow window(uninstaller, texts);
    return window.Run();
}

} // namespace qb
