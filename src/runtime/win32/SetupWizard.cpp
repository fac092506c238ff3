// The installer's wizard window: plain Win32 and Common Controls 6, fonts from the system,
// scaled for the monitor's DPI. Every page's controls are made once and shown with their page;
// the pages are in their own files (WizardPages.h), this file goes from one to the next and runs
// the install.
#include "runtime/win32/SetupWizard.h"

#include "package/PackageLayout.h"
#include "platform/Thread.h"
#include "platform/WideText.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallerTexts.h"
#include "runtime/WizardPlan.h"
#include "runtime/win32/BitmapPicture.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/CommonControls.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/SystemFolders.h"
#include "runtime/win32/WizardFrame.h"
#include "runtime/win32/WizardPages.h"
#include "runtime/win32/WizardWindow.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace qb {
namespace {

constexpr std::uint64_t kMaxSideFile = 64u << 20;
constexpr UINT kMsgProgress = WM_APP + 1; // the install's progress changed (m_perMille, m_fileChanged)
constexpr UINT kMsgFinished = WM_APP + 2; // wParam: 1 installed, 0 failed
constexpr UINT kMsgFiles = WM_APP + 3;    // wParam: 1 the files are being written, 0 no longer
constexpr int kProgressRange = CProgressPage::kRange;
constexpr int kIdBack = 3;

// Layout in device-independent pixels (96 per inch).
constexpr int kClientWidth = kWizardClientWidth;
constexpr int kClientHeight = kWizardClientHeight;
constexpr int kBandHeight = kWizardBandHeight;
constexpr int kBottomHeight = kWizardBottomHeight;
constexpr int kMargin = kWizardMargin;
constexpr int kWelcomePictureWidth = 164;

std::wstring W(const std::string& utf8)
{
    return WidenUtf8(utf8);
}

// Escape pressed again while the wizard was busy is still queued when the cancel question opens:
// it was meant for the wizard's Cancel, and the question would take it as its own answer.
void DropQueuedEscapes()
{
    MSG key;
    while (PeekMessageW(&key, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE) && key.wParam == VK_ESCAPE)
        PeekMessageW(&key, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE);
}

// The documents the package carries for the licence and readme pages.
struct PackageDocument
{
    std::string bytes;
    bool mht = false;
};

struct PageEntry
{
    WizardPage kind;
    std::unique_ptr<CWizardPage> page;
};

class CSetupWizard : public CWizardWindow, private IWizardHost
{
public:
    CSetupWizard(CInstallSession& session, const CInstallTargets& targets, InstallChoices choices,
                 CInstallerTexts& texts)
        : m_choices(std::move(choices)), m_context{session, targets, m_choices, texts}
    {
    }
    ~CSetupWizard() override;

    int Run();

private:
    // The window.
    bool IsReady() const override { return m_next != nullptr; }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyFonts() override;
    void Layout() override;
    void Paint(HDC dc) override;
    void OnClose() override { OnCancel(); }
    bool IsOnWhite(HWND control) const override;

    // What the pages use of it.
    HWND Window() const override { return m_window; }
    HWND MakeControl(const wchar_t* cls, DWORD style, int id, DWORD exStyle) override
    {
        return Make(cls, style, id, exStyle);
    }
    void Message(const std::string& text, UINT flags = MB_OK | MB_ICONERROR) override;
    void ApplyTexts() override;
    void UpdateButtons() override;
    void GoNext() override { OnNext(); }

    void LoadPackageFiles();
    void MakePages(PackageDocument licence, PackageDocument readme);
    void CreateControls();
    void ShowPage(std::size_t index);
    bool HasBand(WizardPage page) const
    {
        return page != WizardPage::Welcome && page != WizardPage::Language;
    }
    WizardPage Current() const { return m_pages[m_current].kind; }
    void OnNext();
    void OnBack();
    void OnCancel();
    void StartInstall();
    void FocusWhileInstalling();
    void OnFinished(bool installed);
    void Finish();
    static DWORD WINAPI InstallThread(void* self);

    CInstallSession& Session() { return m_context.session; }
    CInstallerTexts& Texts() { return m_context.texts; }

    InstallChoices m_choices;
    WizardContext m_context;
    std::vector<PageEntry> m_pages;
    std::size_t m_current = 0;
    CProgressPage* m_progressPage = nullptr;
    CFinishOnePage* m_finishOnePage = nullptr;
    CFinishTwoPage* m_finishTwoPage = nullptr;
    CBitmapPicture m_welcome, m_topFrame, m_advert;

    HWND m_back = nullptr, m_next = nullptr, m_cancel = nullptr;
    RECT m_advertBox{};

    CKernelHandle m_thread;
    // The place of the file being written, set by the install thread.
    CMutex m_fileMutex;
    std::wstring m_currentFile;
    bool m_fileChanged = false; // under m_fileMutex
    // The install's per mille, and whether a kMsgProgress is on its way. One at a time: a thread
    // that posts faster than the window draws would fill its queue, and keys wait behind posted
    // messages, so Escape (and the cancel question, shown once the queue is empty) would lag.
    std::atomic<int> m_perMille{0};
    std::atomic<bool> m_progressPosted{false};
    bool m_installing = false;
    bool m_writingFiles = false;       // only then can the install be cancelled
    bool m_cancelling = false;         // asked to stop; the install thread is rolling back
    std::atomic<bool> m_asking{false}; // the cancel question is open: the writing waits
    int m_pendingFinish = -1;          // the install's end, arrived while the question was open
    bool m_installed = false;
    int m_exitCode = kExitCancelled;
};

CSetupWizard::~CSetupWizard()
{
    if (m_thread)
        WaitForSingleObject(m_thread.Get(), INFINITE);
}

void CSetupWizard::LoadPackageFiles()
{
    CInstallSession& session = Session();
    WizardInputs inputs;
    inputs.chooseLanguage = NeedsLanguageChoice(Texts().GetLanguages(), GetUserDefaultUILanguage());
    const std::string softDoc = kSideSoftDoc, readme = kSideSoftReadme;
    PackageDocument licenceDocument, readmeDocument;
    licenceDocument.mht = session.ReadSideFile(softDoc + ".MHT", licenceDocument.bytes, kMaxSideFile);
    inputs.hasLicence =
        licenceDocument.mht || session.ReadSideFile(softDoc + ".HTM", licenceDocument.bytes, kMaxSideFile);
    readmeDocument.mht = session.ReadSideFile(readme + ".MHT", readmeDocument.bytes, kMaxSideFile);
    inputs.hasReadme =
        readmeDocument.mht || session.ReadSideFile(readme + ".HTM", readmeDocument.bytes, kMaxSideFile);
    const std::vector<WizardPage> kinds = PlanWizardPages(session.GetScript(), inputs);
    for (WizardPage kind : kinds)
        m_pages.push_back({kind, nullptr});
    MakePages(std::move(licenceDocument), std::move(readmeDocument));

    std::string picture;
    if (session.ReadSideFile(kSideWelcomePicture, picture, kMaxSideFile))
        m_welcome.Load(picture);
    if (session.ReadSideFile(kSideTopFramePicture, picture, kMaxSideFile))
        m_topFrame.Load(picture);
    if (session.ReadSideFile(kSideAdPicture, picture, kMaxSideFile))
        m_advert.Load(picture);
}

void CSetupWizard::MakePages(PackageDocument licence, PackageDocument readme)
{
    IWizardHost& host = *this;
    for (PageEntry& entry : m_pages) {
        switch (entry.kind) {
        case WizardPage::Language:
            entry.page = std::make_unique<CLanguagePage>(host, m_context);
            break;
        case WizardPage::Welcome:
            entry.page = std::make_unique<CWelcomePage>(host, m_context);
            break;
        case WizardPage::Licence:
            entry.page =
                std::make_unique<CDocumentPage>(host, m_context, true, std::move(licence.bytes), licence.mht);
            break;
        case WizardPage::Readme:
            entry.page =
                std::make_unique<CDocumentPage>(host, m_context, false, std::move(readme.bytes), readme.mht);
            break;
        case WizardPage::ProgramFolder:
            entry.page = std::make_unique<CProgramFolderPage>(host, m_context);
            break;
        case WizardPage::InstallPath:
            entry.page = std::make_unique<CInstallPathPage>(host, m_context);
            break;
        case WizardPage::Progress: {
            auto page = std::make_unique<CProgressPage>(host, m_context);
            m_progressPage = page.get();
            entry.page = std::move(page);
            break;
        }
        case WizardPage::FinishOne: {
            auto page = std::make_unique<CFinishOnePage>(host, m_context);
            m_finishOnePage = page.get();
            entry.page = std::move(page);
            break;
        }
        case WizardPage::FinishTwo: {
            auto page = std::make_unique<CFinishTwoPage>(host, m_context);
            m_finishTwoPage = page.get();
            entry.page = std::move(page);
            break;
        }
        }
    }
}

void CSetupWizard::CreateControls()
{
    m_back = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kIdBack);
    m_next = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    m_subject = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    m_description = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    for (PageEntry& entry : m_pages)
        entry.page->CreateControls();
}

void CSetupWizard::ApplyTexts()
{
    SetWindowTextW(m_window, W(Texts().Get("InstallDesc")).c_str());
    SetWindowTextW(m_back, W(Texts().Get("BackButtonDesc")).c_str());
    SetWindowTextW(m_cancel, W(Texts().Get("CancelButtonDesc")).c_str());
    for (PageEntry& entry : m_pages)
        entry.page->ApplyTexts();
}

void CSetupWizard::ApplyFonts()
{
    EnumChildWindows(
        m_window,
        [](HWND child, LPARAM font) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(m_font.Get()));
    SendMessageW(m_subject, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold.Get()), FALSE);
    for (PageEntry& entry : m_pages)
        entry.page->ApplyFonts(m_title.Get());
}

bool CSetupWizard::IsOnWhite(HWND control) const
{
    return CWizardWindow::IsOnWhite(control) ||
           std::any_of(m_pages.begin(), m_pages.end(),
                       [control](const PageEntry& entry) { return entry.page->IsOnWhite(control); });
}

void CSetupWizard::Layout()
{
    const int width = Scale(kClientWidth), height = Scale(kClientHeight);
    const int buttonWidth = Scale(kWizardButtonWidth);
    PlaceWizardButtons(m_back, m_next, m_cancel, width, height, m_dpi);
    // The band: subject and description left of the top-frame picture.
    PlaceBandTexts(m_subject, m_description, m_bold.Get(), width, m_dpi);

    for (const PageEntry& entry : m_pages) {
        const bool band = HasBand(entry.kind);
        RECT area{Scale(kMargin), band ? Scale(kBandHeight + 14) : Scale(20), width - Scale(kMargin),
                  height - Scale(kBottomHeight) - Scale(10)};
        if (entry.kind == WizardPage::Welcome)
            area.left = Scale(kWelcomePictureWidth + 20);
        const int areaWidth = area.right - area.left;
        const std::vector<Placed>& items = entry.page->Items();
        std::vector<int> heights;
        int used = 0;
        int fillIndex = -1;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Placed& item = items[k];
            int h = Scale(item.height);
            if (item.fill)
                fillIndex = static_cast<int>(k), h = 0;
            else if (item.height == 0)
                h = MeasureWindowText(item.window, areaWidth, item.titleFont ? m_title.Get() : m_font.Get());
            heights.push_back(h);
            used += h + Scale(item.gapAfter);
        }
        if (entry.kind == WizardPage::Progress && m_advert.IsLoaded()) {
            m_advertBox = {area.left, area.top + used, area.right, area.bottom};
        }
        if (fillIndex >= 0)
            heights[static_cast<std::size_t>(fillIndex)] =
                std::max(Scale(40), static_cast<int>(area.bottom - area.top) - used);
        int y = area.top;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Placed& item = items[k];
            int w = areaWidth;
            if (item.beside) {
                w -= buttonWidth + Scale(8);
                SetWindowPos(item.beside, nullptr, area.left + w + Scale(8), y - Scale(1), buttonWidth,
                             heights[k] + Scale(2), SWP_NOZORDER);
            }
            SetWindowPos(item.window, nullptr, area.left, y, w, heights[k], SWP_NOZORDER);
            y += heights[k] + Scale(item.gapAfter);
        }
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

void CSetupWizard::ShowPage(std::size_t index)
{
    m_current = index;
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        for (const Placed& item : m_pages[i].page->Items()) {
            ShowWindow(item.window, i == index ? SW_SHOW : SW_HIDE);
            if (item.beside)
                ShowWindow(item.beside, i == index ? SW_SHOW : SW_HIDE);
        }
    const WizardPage page = Current();
    const bool band = HasBand(page);
    ShowWindow(m_subject, band ? SW_SHOW : SW_HIDE);
    ShowWindow(m_description, band ? SW_SHOW : SW_HIDE);
    if (page == WizardPage::Progress) {
        SetWindowTextW(m_subject, W(Texts().Get("InstallingSubject")).c_str());
        SetWindowTextW(m_description, W(Texts().Get("InstallingDesc")).c_str());
    } else if (const char* task = PageTaskId(page)) {
        const PageTexts texts = GetPageTexts(Session().GetScript(), task, Texts());
        SetWindowTextW(m_subject, W(texts.subject).c_str());
        SetWindowTextW(m_description, W(texts.description).c_str());
    }
    Layout();
    UpdateButtons();
    // The first control that takes the focus on this page, else the Next button.
    HWND focus = m_pages[index].page->FirstFocus();
    if (!focus)
        focus = m_next;
    if (!IsWindowEnabled(focus))
        focus = m_cancel;
    SetFocus(focus);
}

void CSetupWizard::UpdateButtons()
{
    const WizardPage page = Current();
    const bool done = m_installed;
    const bool last = m_current + 1 == m_pages.size();
    SetWindowTextW(m_next, W(Texts().Get(done && last ? "CompleteButtonDesc" : "NextButtonDesc")).c_str());
    bool canBack = m_current > 0 && !done && page != WizardPage::Progress;
    const bool canNext = (page != WizardPage::Progress || done) && m_pages[m_current].page->CanGoNext();
    EnableWindow(m_back, canBack);
    EnableWindow(m_next, canNext);
    // Once the files are in there is nothing to cancel; during the install only the writing of
    // the files can be stopped (and rolled back), not the program before it or the steps after.
    EnableWindow(m_cancel, !done && (!m_installing || (m_writingFiles && !m_cancelling)));
    ShowWindow(m_back, done ? SW_HIDE : SW_SHOW);
}

void CSetupWizard::Message(const std::string& text, UINT flags)
{
    MessageBoxW(m_window, W(text).c_str(), W(Texts().Get("InstallDesc")).c_str(), flags);
}

void CSetupWizard::OnNext()
{
    if (m_installed && m_current + 1 >= m_pages.size()) {
        Finish();
        return;
    }
    if (!m_pages[m_current].page->Leave())
        return;
    if (m_pages[m_current + 1].kind == WizardPage::Progress) {
        m_choices.language = Texts().GetLanguage();
        if (!Session().Plan(m_choices, m_context.systemTargets, ReadRegistryString)) {
            Message(Session().LastError());
            return;
        }
        ShowPage(m_current + 1);
        StartInstall();
        return;
    }
    ShowPage(m_current + 1);
}

void CSetupWizard::OnBack()
{
    if (m_current > 0 && !m_installing && !m_installed)
        ShowPage(m_current - 1);
}

void CSetupWizard::OnCancel()
{
    if (m_installed || m_asking || (m_installing && (!m_writingFiles || m_cancelling)))
        return;
    // The writing pauses at its next block while the question is open, so that a yes finds the
    // files still being written; an install that ends meanwhile waits for the answer.
    m_asking = true;
    DropQueuedEscapes();
    const bool yes = MessageBoxW(m_window, W(Texts().Get("ExitInstallMessage")).c_str(),
                                 W(Texts().Get("InstallDesc")).c_str(),
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    // A yes after the last file was written comes too late: the install completes. The cancel
    // is set before the writing goes on, so that it stops at its very next block.
    const bool stopFiles = yes && m_installing && m_writingFiles && m_pendingFinish < 0;
    if (stopFiles) {
        m_cancelling = true;
        Session().CancelFiles();
    }
    m_asking = false;
    if (m_installing) {
        UpdateButtons();
    } else if (yes) {
        m_exitCode = kExitCancelled;
        DestroyWindow(m_window);
        return;
    }
    if (m_pendingFinish >= 0) {
        const bool installed = m_pendingFinish != 0;
        m_pendingFinish = -1;
        OnFinished(installed);
    }
}

DWORD WINAPI CSetupWizard::InstallThread(void* self)
{
    // The steps after the files make shell links and register components on this thread.
    CComApartment apartment;
    auto* wizard = static_cast<CSetupWizard*>(self);
    CInstallSession& session = wizard->Session();
    HWND window = wizard->m_window;
    // Only changes are posted: a package of many small files would flood the window otherwise.
    int shown = -1;
    std::string shownPath;
    const InstallProgress progress = [&](const std::string& path, std::size_t done, std::size_t total) {
        const int perMille =
            total == 0 ? kProgressRange
                       : static_cast<int>(static_cast<std::uint64_t>(done) * kProgressRange / total);
        const bool newName = path != shownPath;
        if (newName) {
            CLockGuard lock(wizard->m_fileMutex);
            wizard->m_currentFile = W(path);
            wizard->m_fileChanged = true;
            shownPath = path;
        }
        if (perMille != shown || newName) {
            wizard->m_perMille = perMille;
            if (!wizard->m_progressPosted.exchange(true))
                PostMessageW(window, kMsgProgress, 0, 0);
        }
        shown = perMille;
        while (wizard->m_asking.load())
            Sleep(50);
    };
    bool installed = session.RunPreInstallProgram();
    if (installed) {
        PostMessageW(window, kMsgFiles, 1, 0);
        installed = session.InstallFiles(progress);
        PostMessageW(window, kMsgFiles, 0, 0);
    }
    if (installed)
        installed = session.ApplyAfterFileSteps() || session.LastExitCode() == kExitStepFailed;
    PostMessageW(window, kMsgFinished, installed ? 1 : 0, 0);
    return 0;
}

void CSetupWizard::StartInstall()
{
    m_installing = true;
    UpdateButtons();
    FocusWhileInstalling();
    if (m_progressPage)
        m_progressPage->StartBar();
    m_thread.Reset(CreateThread(nullptr, 0, InstallThread, this, 0, nullptr));
    if (!m_thread) {
        m_installing = false;
        OnFinished(false);
    }
}

// A disabled button loses the focus, and keys then reach no window: while the buttons are off the
// window itself keeps it, so that Escape still comes through once Cancel is on.
void CSetupWizard::FocusWhileInstalling()
{
    SetFocus(IsWindowEnabled(m_cancel) ? m_cancel : m_window);
}

void CSetupWizard::OnFinished(bool installed)
{
    m_installing = false;
    m_writingFiles = false;
    if (m_thread) {
        WaitForSingleObject(m_thread.Get(), INFINITE);
        m_thread.Reset();
    }
    if (m_progressPage)
        m_progressPage->SetFileName(L"");
    CInstallSession& session = Session();
    if (!installed && m_cancelling && session.LastExitCode() == kExitCancelled) {
        // The user asked and confirmed: the files are rolled back, nothing more to say.
        m_exitCode = kExitCancelled;
        DestroyWindow(m_window);
        return;
    }
    m_cancelling = false;
    if (!installed) {
        m_exitCode = session.LastExitCode();
        Message(Texts().Get("ErrorExitInstallDesc") + "\n\n" + session.LastError());
        DestroyWindow(m_window);
        return;
    }
    m_installed = true;
    m_exitCode = session.LastExitCode() == kExitStepFailed ? kExitStepFailed : kExitInstalled;
    if (m_exitCode == kExitStepFailed)
        Message(session.LastError(), MB_OK | MB_ICONWARNING);
    // Says which kinds of step failed rather than that all went well.
    const InstallOutcome outcome = DescribeInstallOutcome(
        m_exitCode == kExitStepFailed ? session.GetFailedSteps() : std::vector<std::string>(), Texts());
    if (m_progressPage) {
        // The progress page stays, full, until the user goes on: the result is seen, not flashed.
        m_progressPage->SetBar(kProgressRange);
        m_progressPage->SetStatus(outcome.status);
    }
    SetWindowTextW(m_subject, W(outcome.subject).c_str());
    SetWindowTextW(m_description, W(Texts().Get("InstallDesc")).c_str());
    Layout(); // the outcome may take more lines than the status it replaces
    UpdateButtons();
    SetFocus(m_next);
}

void CSetupWizard::Finish()
{
    if (m_finishTwoPage)
        m_finishTwoPage->RunChosen(m_exitCode);
    if (m_finishOnePage && m_finishOnePage->RebootNowChosen())
        ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
    DestroyWindow(m_window);
}

void CSetupWizard::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    const WizardPage page = Current();
    const int bottom = client.bottom - Scale(kBottomHeight);
    if (HasBand(page)) {
        RECT band{0, 0, client.right, Scale(kBandHeight)};
        FillRect(dc, &band, m_white.Get());
        if (m_topFrame.IsLoaded()) {
            const SIZE size = m_topFrame.GetSize();
            const int h = Scale(kBandHeight) - Scale(8);
            const int w = size.cy > 0 ? static_cast<int>(static_cast<long long>(size.cx) * h / size.cy) : h;
            m_topFrame.Draw(dc,
                            {client.right - Scale(8) - w, Scale(4), client.right - Scale(8), Scale(4) + h});
        }
        RECT line{0, Scale(kBandHeight), client.right, Scale(kBandHeight) + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    } else {
        RECT area{0, 0, client.right, bottom};
        FillRect(dc, &area, m_white.Get());
        if (page == WizardPage::Welcome)
            m_welcome.Draw(dc, {0, 0, Scale(kWelcomePictureWidth), bottom});
    }
    if (page == WizardPage::Progress && m_advert.IsLoaded() && m_advertBox.bottom > m_advertBox.top) {
        const SIZE size = m_advert.GetSize();
        const int boxW = m_advertBox.right - m_advertBox.left, boxH = m_advertBox.bottom - m_advertBox.top;
        int w = boxW,
            h = size.cx > 0 ? static_cast<int>(static_cast<long long>(size.cy) * boxW / size.cx) : boxH;
        if (h > boxH) {
            h = boxH;
            w = size.cy > 0 ? static_cast<int>(static_cast<long long>(size.cx) * boxH / size.cy) : boxW;
        }
        const int left = m_advertBox.left + (boxW - w) / 2;
        m_advert.Draw(dc, {left, m_advertBox.top, left + w, m_advertBox.top + h});
    }
    RECT line{0, bottom, client.right, bottom + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

LRESULT CSetupWizard::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK)
            OnNext();
        else if (id == IDCANCEL)
            OnCancel();
        else if (id == kIdBack)
            OnBack();
        else if (id != 0)
            for (PageEntry& entry : m_pages)
                if (entry.page->OnCommand(id, HIWORD(wParam)))
                    break;
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        for (PageEntry& entry : m_pages)
            if (entry.page->OnNotify(*header))
                break;
        return 0;
    }
    case kMsgProgress: {
        // Cleared before reading: a change after this posts the next message.
        m_progressPosted = false;
        if (m_progressPage)
            m_progressPage->SetBar(m_perMille);
        CLockGuard lock(m_fileMutex);
        if (m_fileChanged && m_progressPage)
            m_progressPage->SetFileName(m_currentFile);
        m_fileChanged = false;
        return 0;
    }
    case kMsgFiles:
        m_writingFiles = wParam != 0;
        UpdateButtons();
        FocusWhileInstalling();
        return 0;
    case kMsgFinished:
        if (m_asking)
            m_pendingFinish = wParam != 0 ? 1 : 0;
        else
            OnFinished(wParam != 0);
        return 0;
    }
    return CWizardWindow::Handle(message, wParam, lParam);
}

int CSetupWizard::Run()
{
    LoadPackageFiles();
    InitCommonControlClasses(ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS);
    if (!Create(L"QuillbundleSetupWizard", std::wstring()))
        return kExitCancelled;
    CreateControls();
    MakeFonts();
    ApplyTexts();
    PlaceCentred();
    ShowPage(0);
    ShowWindow(m_window, SW_SHOW);
    RunMessageLoop();
    return m_exitCode;
}

} // namespace

int RunSetupWizard(CInstallSession& session, const CInstallTargets& targets, InstallChoices choices,
                   CInstallerTexts& texts)
{
    CSetupWizard wizard(session, targets, std::move(choices), texts);
    return wizard.Run();
}

} // namespace qb
