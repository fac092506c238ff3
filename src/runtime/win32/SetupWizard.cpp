// The installer's wizard window: plain Win32 and Common Controls 6, fonts from the system,
// scaled for the monitor's DPI. Every page's controls are made once and shown with their page.
#include "runtime/win32/SetupWizard.h"

#include "package/PackageLayout.h"
#include "platform/FileSystem.h"
#include "platform/LanguageId.h"
#include "platform/Thread.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/DocumentText.h"
#include "runtime/ExitCodes.h"
#include "runtime/InstallFolder.h"
#include "runtime/InstallerTexts.h"
#include "runtime/WizardPlan.h"
#include "runtime/win32/BitmapPicture.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/CommonControls.h"
#include "runtime/win32/DesktopShell.h"
#include "runtime/win32/SystemFolders.h"
#include "runtime/win32/WizardFrame.h"
#include "xml/TextReplace.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <vector>

namespace qb {
namespace {

constexpr std::uint64_t kMaxSideFile = 64u << 20;
constexpr UINT kMsgProgress = WM_APP + 1; // wParam per mille; lParam 1: the file's name changed
constexpr UINT kMsgFinished = WM_APP + 2; // wParam: 1 installed, 0 failed
constexpr UINT kMsgFiles = WM_APP + 3;    // wParam: 1 the files are being written, 0 no longer
constexpr int kProgressRange = 1000;
constexpr int kIdBack = 3;
constexpr int kIdBrowse = 10;
constexpr int kIdAccept = 11;
constexpr int kIdReject = 12;
constexpr int kIdGroupList = 13;
constexpr int kIdPathEdit = 14;
constexpr int kIdLink = 15;
constexpr int kIdLanguageList = 16;

// Layout in device-independent pixels (96 per inch).
constexpr int kClientWidth = kWizardClientWidth;
constexpr int kClientHeight = kWizardClientHeight;
constexpr int kBandHeight = kWizardBandHeight;
constexpr int kBottomHeight = kWizardBottomHeight;
constexpr int kMargin = kWizardMargin;
constexpr int kWelcomePictureWidth = 164;

// The folder browser opens at the install folder typed so far, or the nearest folder of it
// that exists.
int CALLBACK BrowseStart(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

std::wstring W(const std::string& utf8)
{
    return WidenUtf8(utf8);
}

// One control of a page, stacked from the top of the page's area.
struct Placed
{
    HWND window = nullptr;
    int height = 0;         // DIP; 0: the height its text needs
    int gapAfter = 8;       // DIP
    bool fill = false;      // takes the height left over
    HWND beside = nullptr;  // a button to its right (the browse button)
    bool titleFont = false; // the welcome page's headline
};

struct PageControls
{
    std::vector<Placed> items;
};

class CSetupWizard
{
public:
    CSetupWizard(CInstallSession& session, const CInstallTargets& targets, InstallChoices choices,
                 CInstallerTexts& texts)
        : m_session(session), m_systemTargets(targets), m_choices(std::move(choices)), m_texts(texts)
    {
    }
    ~CSetupWizard();

    int Run();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void LoadPackageFiles();
    void CreateControls();
    HWND Make(const wchar_t* cls, DWORD style, int id = 0, DWORD exStyle = 0);
    HWND Label(PageControls& page, int height = 0, int gapAfter = 8);
    void ApplyTexts();
    void MakeFonts();
    void Layout();
    int Scale(int dip) const { return MulDiv(dip, static_cast<int>(m_dpi), 96); }
    int MeasureText(HWND window, int width, HFONT font) const;
    void ShowPage(std::size_t index);
    bool HasBand(WizardPage page) const
    {
        return page != WizardPage::Welcome && page != WizardPage::Language;
    }
    WizardPage Current() const { return m_pages[m_current]; }
    void UpdateButtons();
    void UpdateSpace();
    void OnNext();
    void OnBack();
    void OnCancel();
    bool LeavePage();
    bool CheckInstallPath(const std::string& path);
    void StartInstall();
    void FocusWhileInstalling();
    void OnFinished(bool installed);
    void Finish();
    void Paint(HDC dc);
    void OpenDocument(bool licence);
    void Message(const std::string& text, UINT flags = MB_OK | MB_ICONERROR);
    void FillGroups();
    static DWORD WINAPI InstallThread(void* self);

    CInstallSession& m_session;
    CInstallTargets m_systemTargets;
    InstallChoices m_choices;
    CInstallerTexts& m_texts;
    std::vector<WizardPage> m_pages;
    std::size_t m_current = 0;
    std::string m_licenceBytes, m_readmeBytes;
    bool m_licenceIsMht = false, m_readmeIsMht = false;
    std::string m_licencePath, m_readmePath; // the documents once written to the private folder
    CBitmapPicture m_welcome, m_topFrame, m_advert;
    std::vector<FinishAction> m_actions;
    std::vector<OptionalShortcut> m_shortcuts;
    std::vector<HWND> m_actionBoxes, m_shortcutBoxes;
    bool m_rebootNeeded = false;

    HWND m_window = nullptr;
    UINT m_dpi = 96;
    HFONT m_font = nullptr, m_bold = nullptr, m_title = nullptr;
    HBRUSH m_white = nullptr;
    HWND m_back = nullptr, m_next = nullptr, m_cancel = nullptr;
    HWND m_subject = nullptr, m_description = nullptr;
    std::vector<PageControls> m_controls; // one per entry of m_pages
    // Controls that texts are put into.
    HWND m_languageList = nullptr;
    std::vector<HWND> m_welcomeLines;
    HWND m_licenceText = nullptr, m_licenceLink = nullptr, m_accept = nullptr, m_reject = nullptr;
    HWND m_readmeText = nullptr, m_readmeLink = nullptr;
    HWND m_groupIntro = nullptr, m_groupEdit = nullptr, m_groupListLabel = nullptr, m_groupList = nullptr;
    HWND m_pathIntro = nullptr, m_pathEdit = nullptr, m_browse = nullptr, m_required = nullptr,
         m_available = nullptr;
    HWND m_status = nullptr, m_fileName = nullptr, m_progress = nullptr;
    RECT m_advertBox{};
    std::vector<HWND> m_finishOneLines;
    HWND m_rebootNow = nullptr, m_rebootLater = nullptr;
    HWND m_finishTwoIntro = nullptr;

    HANDLE m_thread = nullptr;
    // The place of the file being written, set by the install thread.
    CMutex m_fileMutex;
    std::wstring m_currentFile;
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
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_font), static_cast<HGDIOBJ>(m_bold),
                           static_cast<HGDIOBJ>(m_title), static_cast<HGDIOBJ>(m_white)})
        if (object)
            DeleteObject(object);
}

void CSetupWizard::LoadPackageFiles()
{
    WizardInputs inputs;
    inputs.chooseLanguage = NeedsLanguageChoice(m_texts.GetLanguages(), GetUserDefaultUILanguage());
    const std::string softDoc = kSideSoftDoc, readme = kSideSoftReadme;
    m_licenceIsMht = m_session.ReadSideFile(softDoc + ".MHT", m_licenceBytes, kMaxSideFile);
    inputs.hasLicence =
        m_licenceIsMht || m_session.ReadSideFile(softDoc + ".HTM", m_licenceBytes, kMaxSideFile);
    m_readmeIsMht = m_session.ReadSideFile(readme + ".MHT", m_readmeBytes, kMaxSideFile);
    inputs.hasReadme = m_readmeIsMht || m_session.ReadSideFile(readme + ".HTM", m_readmeBytes, kMaxSideFile);
    m_pages = PlanWizardPages(m_session.GetScript(), inputs);

    std::string picture;
    if (m_session.ReadSideFile(kSideWelcomePicture, picture, kMaxSideFile))
        m_welcome.Load(picture);
    if (m_session.ReadSideFile(kSideTopFramePicture, picture, kMaxSideFile))
        m_topFrame.Load(picture);
    if (m_session.ReadSideFile(kSideAdPicture, picture, kMaxSideFile))
        m_advert.Load(picture);
}

HWND CSetupWizard::Make(const wchar_t* cls, DWORD style, int id, DWORD exStyle)
{
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | style, 0, 0, 10, 10, m_window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

HWND CSetupWizard::Label(PageControls& page, int height, int gapAfter)
{
    HWND label = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    page.items.push_back({label, height, gapAfter});
    return label;
}

void CSetupWizard::CreateControls()
{
    m_back = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kIdBack);
    m_next = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = Make(WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    m_subject = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);
    m_description = Make(L"STATIC", SS_LEFT | SS_NOPREFIX);

    m_controls.resize(m_pages.size());
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        PageControls& page = m_controls[i];
        switch (m_pages[i]) {
        case WizardPage::Language:
            m_languageList =
                Make(WC_LISTBOXW, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, kIdLanguageList);
            page.items.push_back({m_languageList, 0, 0, true});
            break;
        case WizardPage::Welcome:
            for (int line = 0; line < 3; ++line) {
                m_welcomeLines.push_back(Label(page, 0, line == 0 ? 16 : 12));
                if (line == 0)
                    page.items.back().titleFont = true;
            }
            break;
        case WizardPage::Licence:
            m_licenceText =
                Make(WC_EDITW, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                     WS_EX_CLIENTEDGE);
            page.items.push_back({m_licenceText, 0, 4, true});
            m_licenceLink = Make(WC_LINK, WS_TABSTOP, kIdLink);
            page.items.push_back({m_licenceLink, 18, 6});
            m_accept = Make(WC_BUTTONW, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kIdAccept);
            page.items.push_back({m_accept, 20, 2});
            m_reject = Make(WC_BUTTONW, BS_AUTORADIOBUTTON, kIdReject);
            page.items.push_back({m_reject, 20, 0});
            SendMessageW(m_reject, BM_SETCHECK, BST_CHECKED, 0);
            break;
        case WizardPage::Readme:
            m_readmeText =
                Make(WC_EDITW, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                     WS_EX_CLIENTEDGE);
            page.items.push_back({m_readmeText, 0, 4, true});
            m_readmeLink = Make(WC_LINK, WS_TABSTOP, kIdLink);
            page.items.push_back({m_readmeLink, 18, 0});
            break;
        case WizardPage::ProgramFolder:
            m_groupIntro = Label(page, 0, 10);
            m_groupEdit = Make(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
            page.items.push_back({m_groupEdit, 23, 10});
            m_groupListLabel = Label(page, 0, 4);
            m_groupList =
                Make(WC_LISTBOXW, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, kIdGroupList);
            page.items.push_back({m_groupList, 0, 0, true});
            break;
        case WizardPage::InstallPath:
            m_pathIntro = Label(page, 0, 14);
            m_pathEdit = Make(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, kIdPathEdit, WS_EX_CLIENTEDGE);
            m_browse = Make(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kIdBrowse);
            page.items.push_back({m_pathEdit, 24, 18, false, m_browse});
            m_required = Label(page, 0, 4);
            m_available = Label(page, 0, 0);
            break;
        case WizardPage::Progress:
            m_status = Label(page, 0, 8);
            m_fileName = Make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
            page.items.push_back({m_fileName, 18, 4});
            m_progress = Make(PROGRESS_CLASSW, 0);
            page.items.push_back({m_progress, 18, 12});
            break;
        case WizardPage::FinishOne:
            m_finishOneLines.push_back(Label(page, 0, 12));
            m_rebootNow = Make(WC_BUTTONW, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
            m_rebootLater = Make(WC_BUTTONW, BS_AUTORADIOBUTTON);
            SendMessageW(m_rebootLater, BM_SETCHECK, BST_CHECKED, 0);
            if (m_rebootNeeded) {
                page.items.push_back({m_rebootNow, 20, 2});
                page.items.push_back({m_rebootLater, 20, 12});
            }
            m_finishOneLines.push_back(Label(page, 0, 0));
            break;
        case WizardPage::FinishTwo:
            m_actions = ListFinishActions(m_session.GetScript(), m_texts);
            m_shortcuts = m_session.ListOptionalShortcuts();
            // With nothing to choose the page does not ask, and keeps no room for the question.
            if (!m_actions.empty() || !m_shortcuts.empty())
                m_finishTwoIntro = Label(page, 0, 12);
            for (std::size_t a = 0; a < m_actions.size(); ++a) {
                HWND box = Make(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX);
                SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
                m_actionBoxes.push_back(box);
                page.items.push_back({box, 20, 4});
            }
            for (std::size_t s = 0; s < m_shortcuts.size(); ++s) {
                HWND box = Make(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX);
                SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
                m_shortcutBoxes.push_back(box);
                page.items.push_back({box, 20, 4});
            }
            break;
        }
    }
    // The language page lists the carried languages by their own names.
    if (m_languageList)
        for (const std::string& code : m_texts.GetLanguages()) {
            std::uint32_t id = 0;
            wchar_t name[128] = {};
            if (!ParseLanguageId(code, id) ||
                !GetLocaleInfoW(MAKELCID(id, SORT_DEFAULT), LOCALE_SNATIVEDISPLAYNAME, name, 128))
                lstrcpynW(name, W(code).c_str(), 128);
            SendMessageW(m_languageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
    if (m_languageList)
        SendMessageW(m_languageList, LB_SETCURSEL, 0, 0);
    if (m_pathEdit)
        SetWindowTextW(m_pathEdit, W(m_session.GetInstallDir()).c_str());
    if (m_groupEdit) {
        SetWindowTextW(
            m_groupEdit,
            W(m_texts.Fill(m_session.GetScript().GetFieldValue(kTaskShortcuts, stGetValue, ftDescription)))
                .c_str());
        FillGroups();
    }
}

void CSetupWizard::FillGroups()
{
    const std::string* startMenu = m_systemTargets.GetFolder(SpecialFolderToken(sfStartMenu));
    if (!startMenu)
        return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((W(*startMenu) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmpW(found.cFileName, L".") != 0 &&
            lstrcmpW(found.cFileName, L"..") != 0)
            SendMessageW(m_groupList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void CSetupWizard::ApplyTexts()
{
    auto set = [](HWND window, const std::string& text) {
        if (window)
            SetWindowTextW(window, W(text).c_str());
    };
    const CInstallProject& script = m_session.GetScript();
    SetWindowTextW(m_window, W(m_texts.Get("InstallDesc")).c_str());
    set(m_back, m_texts.Get("BackButtonDesc"));
    set(m_cancel, m_texts.Get("CancelButtonDesc"));
    const PageTexts welcome = GetPageTexts(script, kTaskWelcome, m_texts);
    for (std::size_t i = 0; i < m_welcomeLines.size(); ++i)
        set(m_welcomeLines[i], i < welcome.lines.size() ? welcome.lines[i] : std::string());
    set(m_licenceText, ReplaceAll(DocumentToText(m_licenceBytes), "\n", "\r\n"));
    set(m_readmeText, ReplaceAll(DocumentToText(m_readmeBytes), "\n", "\r\n"));
    const std::string link = "<a>" + m_texts.Get("OpenDocumentDesc") + "</a>";
    set(m_licenceLink, link);
    set(m_readmeLink, link);
    set(m_accept, m_texts.Get("AcceptDesc"));
    set(m_reject, m_texts.Get("RejectDesc"));
    const PageTexts group = GetPageTexts(script, kTaskProgramFolder, m_texts);
    set(m_groupIntro, group.lines.size() > 0 ? group.lines[0] : std::string());
    set(m_groupListLabel, group.lines.size() > 1 ? group.lines[1] : std::string());
    const PageTexts path = GetPageTexts(script, kTaskInstallPath, m_texts);
    set(m_pathIntro, path.lines.size() > 0 ? path.lines[0] : std::string());
    set(m_browse, m_texts.Get("BrowseButtonDesc"));
    set(m_status, m_texts.Get("InstallingDesc"));
    const PageTexts one = GetPageTexts(script, kTaskFinish1, m_texts);
    set(m_finishOneLines.empty() ? nullptr : m_finishOneLines[0],
        m_rebootNeeded && one.lines.size() > 0 ? one.lines[0] : one.description);
    set(m_rebootNow, one.lines.size() > 1 ? one.lines[1] : std::string());
    set(m_rebootLater, one.lines.size() > 2 ? one.lines[2] : std::string());
    if (m_finishOneLines.size() > 1)
        set(m_finishOneLines[1], one.lines.size() > 3 ? one.lines[3] : std::string());
    const PageTexts two = GetPageTexts(script, kTaskFinish2, m_texts);
    m_actions = ListFinishActions(script, m_texts);
    set(m_finishTwoIntro, FinishTwoIntro(two, m_actions.size() + m_shortcuts.size()));
    for (std::size_t i = 0; i < m_actionBoxes.size() && i < m_actions.size(); ++i)
        set(m_actionBoxes[i], m_actions[i].label);
    for (std::size_t i = 0; i < m_shortcutBoxes.size() && i < m_shortcuts.size(); ++i)
        set(m_shortcutBoxes[i],
            OptionalShortcutLabel(m_shortcuts[i].prompt, m_shortcuts[i].description, m_texts));
    UpdateSpace();
}

void CSetupWizard::MakeFonts()
{
    for (HFONT* font : {&m_font, &m_bold, &m_title})
        if (*font) {
            DeleteObject(*font);
            *font = nullptr;
        }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, m_dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(m_dpi), 96);
    }
    LOGFONTW face = metrics.lfMessageFont;
    m_font = CreateFontIndirectW(&face);
    face.lfWeight = FW_BOLD;
    m_bold = CreateFontIndirectW(&face);
    face.lfHeight = face.lfHeight * 3 / 2;
    m_title = CreateFontIndirectW(&face);
    EnumChildWindows(
        m_window,
        [](HWND child, LPARAM font) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(m_font));
    SendMessageW(m_subject, WM_SETFONT, reinterpret_cast<WPARAM>(m_bold), FALSE);
    if (!m_welcomeLines.empty())
        SendMessageW(m_welcomeLines[0], WM_SETFONT, reinterpret_cast<WPARAM>(m_title), FALSE);
}

int CSetupWizard::MeasureText(HWND window, int width, HFONT font) const
{
    return MeasureWindowText(window, width, font);
}

void CSetupWizard::Layout()
{
    const int width = Scale(kClientWidth), height = Scale(kClientHeight);
    const int buttonWidth = Scale(kWizardButtonWidth);
    PlaceWizardButtons(m_back, m_next, m_cancel, width, height, m_dpi);
    // The band: subject and description left of the top-frame picture.
    PlaceBandTexts(m_subject, m_description, m_bold, width, m_dpi);

    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const bool band = HasBand(m_pages[i]);
        RECT area{Scale(kMargin), band ? Scale(kBandHeight + 14) : Scale(20), width - Scale(kMargin),
                  height - Scale(kBottomHeight) - Scale(10)};
        if (m_pages[i] == WizardPage::Welcome)
            area.left = Scale(kWelcomePictureWidth + 20);
        const int areaWidth = area.right - area.left;
        std::vector<int> heights;
        int used = 0;
        int fillIndex = -1;
        for (std::size_t k = 0; k < m_controls[i].items.size(); ++k) {
            const Placed& item = m_controls[i].items[k];
            int h = Scale(item.height);
            if (item.fill)
                fillIndex = static_cast<int>(k), h = 0;
            else if (item.height == 0)
                h = MeasureText(item.window, areaWidth, item.titleFont ? m_title : m_font);
            heights.push_back(h);
            used += h + Scale(item.gapAfter);
        }
        if (m_pages[i] == WizardPage::Progress && m_advert.IsLoaded()) {
            m_advertBox = {area.left, area.top + used, area.right, area.bottom};
        }
        if (fillIndex >= 0)
            heights[static_cast<std::size_t>(fillIndex)] =
                std::max(Scale(40), static_cast<int>(area.bottom - area.top) - used);
        int y = area.top;
        for (std::size_t k = 0; k < m_controls[i].items.size(); ++k) {
            const Placed& item = m_controls[i].items[k];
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
        for (const Placed& item : m_controls[i].items) {
            ShowWindow(item.window, i == index ? SW_SHOW : SW_HIDE);
            if (item.beside)
                ShowWindow(item.beside, i == index ? SW_SHOW : SW_HIDE);
        }
    const WizardPage page = Current();
    const bool band = HasBand(page);
    ShowWindow(m_subject, band ? SW_SHOW : SW_HIDE);
    ShowWindow(m_description, band ? SW_SHOW : SW_HIDE);
    if (page == WizardPage::Progress) {
        SetWindowTextW(m_subject, W(m_texts.Get("InstallingSubject")).c_str());
        SetWindowTextW(m_description, W(m_texts.Get("InstallingDesc")).c_str());
    } else if (const char* task = PageTaskId(page)) {
        const PageTexts texts = GetPageTexts(m_session.GetScript(), task, m_texts);
        SetWindowTextW(m_subject, W(texts.subject).c_str());
        SetWindowTextW(m_description, W(texts.description).c_str());
    }
    Layout();
    UpdateButtons();
    // The first control that takes the focus on this page, else the Next button.
    // The readme's text box would keep Enter for itself, so Next has the focus there; on the
    // licence page the checked choice has it, as in a dialog's radio group.
    HWND focus = m_next;
    if (page == WizardPage::Licence)
        focus = SendMessageW(m_accept, BM_GETCHECK, 0, 0) == BST_CHECKED ? m_accept : m_reject;
    else if (page == WizardPage::ProgramFolder)
        focus = m_groupEdit;
    else if (page == WizardPage::InstallPath)
        focus = m_pathEdit;
    else if (page == WizardPage::Language)
        focus = m_languageList;
    if (!IsWindowEnabled(focus))
        focus = m_cancel;
    SetFocus(focus);
}

void CSetupWizard::UpdateButtons()
{
    const WizardPage page = Current();
    const bool done = m_installed;
    const bool last = m_current + 1 == m_pages.size();
    SetWindowTextW(m_next, W(m_texts.Get(done && last ? "CompleteButtonDesc" : "NextButtonDesc")).c_str());
    bool canBack = m_current > 0 && !done && page != WizardPage::Progress;
    bool canNext = page != WizardPage::Progress || done;
    if (page == WizardPage::Licence)
        canNext = SendMessageW(m_accept, BM_GETCHECK, 0, 0) == BST_CHECKED;
    EnableWindow(m_back, canBack);
    EnableWindow(m_next, canNext);
    // Once the files are in there is nothing to cancel; during the install only the writing of
    // the files can be stopped (and rolled back), not the program before it or the steps after.
    EnableWindow(m_cancel, !done && (!m_installing || (m_writingFiles && !m_cancelling)));
    ShowWindow(m_back, done ? SW_HIDE : SW_SHOW);
}

void CSetupWizard::UpdateSpace()
{
    if (!m_pathEdit)
        return;
    const PageTexts path = GetPageTexts(m_session.GetScript(), kTaskInstallPath, m_texts);
    auto line = [&](std::size_t i) { return i < path.lines.size() ? path.lines[i] : std::string(); };
    const std::uint64_t needed = std::strtoull(
        m_session.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize).c_str(), nullptr,
        10);
    SetWindowTextW(m_required, W(line(3) + std::to_string(ToMegabytes(needed)) + line(4)).c_str());
    wchar_t text[1024] = {};
    GetWindowTextW(m_pathEdit, text, 1024);
    std::wstring probe = text;
    ULARGE_INTEGER freeBytes{};
    while (!probe.empty() && !GetDiskFreeSpaceExW((probe + L"\\").c_str(), &freeBytes, nullptr, nullptr)) {
        const std::size_t cut = probe.find_last_of(L'\\');
        probe = cut == std::wstring::npos ? std::wstring() : probe.substr(0, cut);
    }
    SetWindowTextW(m_available,
                   probe.empty()
                       ? L""
                       : W(line(1) + std::to_string(freeBytes.QuadPart / (1024 * 1024)) + line(2)).c_str());
}

void CSetupWizard::Message(const std::string& text, UINT flags)
{
    MessageBoxW(m_window, W(text).c_str(), W(m_texts.Get("InstallDesc")).c_str(), flags);
}

bool CSetupWizard::CheckInstallPath(const std::string& path)
{
    const std::wstring wide = W(path);
    const bool absolute = (wide.size() >= 3 && iswalpha(wide[0]) && wide[1] == L':' && wide[2] == L'\\') ||
                          wide.starts_with(L"\\\\");
    // A drive or share root is no folder of the product's own: refused as /D= refuses it.
    if (!absolute || IsRootPath(path) || PathRootLength(path) == 0 ||
        wide.find_first_of(L"*?\"<>|") != std::wstring::npos) {
        Message(m_texts.Get("InvalidPathDesc"));
        return false;
    }
    // The nearest folder that exists must take a new file: a folder that cannot be made or
    // written is refused now, not halfway through the install.
    std::wstring existing = wide;
    while (!existing.empty()) {
        const DWORD attributes = GetFileAttributesW(existing.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                existing.clear();
            break;
        }
        const std::size_t cut = existing.find_last_of(L'\\');
        existing = cut == std::wstring::npos || cut < 2 ? std::wstring() : existing.substr(0, cut);
    }
    HANDLE probe =
        existing.empty()
            ? INVALID_HANDLE_VALUE
            : CreateFileW((existing + L"\\~qbprobe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        Message(ReplaceAll(m_texts.Get("CreateFolderError"), "[1]", path));
        return false;
    }
    CloseHandle(probe);
    const std::uint64_t needed = std::strtoull(
        m_session.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize).c_str(), nullptr,
        10);
    ULARGE_INTEGER freeBytes{};
    if (GetDiskFreeSpaceExW((existing + L"\\").c_str(), &freeBytes, nullptr, nullptr) &&
        freeBytes.QuadPart < needed) {
        std::string text =
            ReplaceAll(m_texts.Get("DiskSpaceError"), "[1]", std::to_string(ToMegabytes(needed)));
        Message(ReplaceAll(text, "[2]", std::to_string(freeBytes.QuadPart / (1024 * 1024))));
        return false;
    }
    return true;
}

bool CSetupWizard::LeavePage()
{
    wchar_t text[1024] = {};
    switch (Current()) {
    case WizardPage::Language: {
        const LRESULT index = SendMessageW(m_languageList, LB_GETCURSEL, 0, 0);
        if (index >= 0 && static_cast<std::size_t>(index) < m_texts.GetLanguages().size())
            m_texts.SelectLanguage(m_texts.GetLanguages()[static_cast<std::size_t>(index)]);
        ApplyTexts();
        return true;
    }
    case WizardPage::ProgramFolder:
        GetWindowTextW(m_groupEdit, text, 1024);
        m_choices.startMenuFolder = NarrowToUtf8(text);
        return true;
    case WizardPage::InstallPath: {
        GetWindowTextW(m_pathEdit, text, 1024);
        std::string path = NarrowToUtf8(text);
        while (path.size() > 3 && path.back() == '\\')
            path.pop_back();
        if (!CheckInstallPath(path))
            return false;
        // The product is installed elsewhere: it goes there again, or is uninstalled first.
        if (m_session.IsInstalledElsewhere(path)) {
            Message(ReplaceAll(m_texts.Get("AlreadyInstalledDesc"), "[1]", m_session.GetInstalledDir()));
            return false;
        }
        m_choices.installDir = path;
        return true;
    }
    default:
        return true;
    }
}

void CSetupWizard::OnNext()
{
    if (m_installed && m_current + 1 >= m_pages.size()) {
        Finish();
        return;
    }
    if (!LeavePage())
        return;
    if (m_pages[m_current + 1] == WizardPage::Progress) {
        m_choices.language = m_texts.GetLanguage();
        if (!m_session.Plan(m_choices, m_systemTargets, ReadRegistryString)) {
            Message(m_session.LastError());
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
    const bool yes = MessageBoxW(m_window, W(m_texts.Get("ExitInstallMessage")).c_str(),
                                 W(m_texts.Get("InstallDesc")).c_str(),
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    // A yes after the last file was written comes too late: the install completes. The cancel
    // is set before the writing goes on, so that it stops at its very next block.
    const bool stopFiles = yes && m_installing && m_writingFiles && m_pendingFinish < 0;
    if (stopFiles) {
        m_cancelling = true;
        m_session.CancelFiles();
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
    CInstallSession& session = wizard->m_session;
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
            shownPath = path;
        }
        if (perMille != shown || newName)
            PostMessageW(window, kMsgProgress, static_cast<WPARAM>(perMille), newName ? 1 : 0);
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
    SendMessageW(m_progress, PBM_SETRANGE32, 0, kProgressRange);
    m_thread = CreateThread(nullptr, 0, InstallThread, this, 0, nullptr);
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
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    SetWindowTextW(m_fileName, L"");
    if (!installed && m_cancelling && m_session.LastExitCode() == kExitCancelled) {
        // The user asked and confirmed: the files are rolled back, nothing more to say.
        m_exitCode = kExitCancelled;
        DestroyWindow(m_window);
        return;
    }
    m_cancelling = false;
    if (!installed) {
        m_exitCode = m_session.LastExitCode();
        Message(m_texts.Get("ErrorExitInstallDesc") + "\n\n" + m_session.LastError());
        DestroyWindow(m_window);
        return;
    }
    m_installed = true;
    m_exitCode = m_session.LastExitCode() == kExitStepFailed ? kExitStepFailed : kExitInstalled;
    if (m_exitCode == kExitStepFailed)
        Message(m_session.LastError(), MB_OK | MB_ICONWARNING);
    // The progress page stays, full, until the user goes on: the result is seen, not flashed.
    SendMessageW(m_progress, PBM_SETPOS, kProgressRange, 0);
    // Says which kinds of step failed rather than that all went well.
    const InstallOutcome outcome = DescribeInstallOutcome(
        m_exitCode == kExitStepFailed ? m_session.GetFailedSteps() : std::vector<std::string>(), m_texts);
    SetWindowTextW(m_status, W(outcome.status).c_str());
    SetWindowTextW(m_subject, W(outcome.subject).c_str());
    SetWindowTextW(m_description, W(m_texts.Get("InstallDesc")).c_str());
    Layout(); // the outcome may take more lines than the status it replaces
    UpdateButtons();
    SetFocus(m_next);
}

void CSetupWizard::Finish()
{
    for (std::size_t i = 0; i < m_actionBoxes.size() && i < m_actions.size(); ++i) {
        if (SendMessageW(m_actionBoxes[i], BM_GETCHECK, 0, 0) != BST_CHECKED || m_actions[i].file.empty())
            continue;
        std::string folder, program = m_actions[i].file;
        if (!m_actions[i].folder.empty() &&
            m_session.GetTargets().Resolve(m_actions[i].folder, folder, nullptr, true))
            program = folder + "\\" + program;
        OpenForDesktopUser(m_window, W(program), W(m_actions[i].parameters), W(folder));
    }
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < m_shortcutBoxes.size() && i < m_shortcuts.size(); ++i)
        if (SendMessageW(m_shortcutBoxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            chosen.push_back(m_shortcuts[i].index);
    if (!chosen.empty() && !m_session.CreateOptionalShortcuts(chosen)) {
        Message(m_session.LastError(), MB_OK | MB_ICONWARNING);
        m_exitCode = m_session.LastExitCode();
    }
    if (m_rebootNeeded && m_rebootNow && SendMessageW(m_rebootNow, BM_GETCHECK, 0, 0) == BST_CHECKED)
        ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
    DestroyWindow(m_window);
}

void CSetupWizard::OpenDocument(bool licence)
{
    // Written once per run, as a new file of the run's private folder: a fixed name in the shared
    // temporary folder could be a planted link that the elevated installer would write through.
    std::string& path = licence ? m_licencePath : m_readmePath;
    if (path.empty()) {
        const bool mht = licence ? m_licenceIsMht : m_readmeIsMht;
        path = m_session.GetPrivateFolder().WriteNewFile(std::string(licence ? "Licence" : "Readme") +
                                                             (mht ? ".mht" : ".htm"),
                                                         licence ? m_licenceBytes : m_readmeBytes);
    }
    if (!path.empty())
        OpenForDesktopUser(m_window, W(path), std::wstring(), std::wstring());
}

void CSetupWizard::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_window, &client);
    const WizardPage page = Current();
    const int bottom = client.bottom - Scale(kBottomHeight);
    if (HasBand(page)) {
        RECT band{0, 0, client.right, Scale(kBandHeight)};
        FillRect(dc, &band, m_white);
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
        FillRect(dc, &area, m_white);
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
        else if (id == kIdAccept || id == kIdReject)
            UpdateButtons();
        else if (id == kIdPathEdit && HIWORD(wParam) == EN_CHANGE)
            UpdateSpace();
        else if (id == kIdGroupList && HIWORD(wParam) == LBN_SELCHANGE) {
            const LRESULT index = SendMessageW(m_groupList, LB_GETCURSEL, 0, 0);
            wchar_t name[MAX_PATH] = {};
            if (index >= 0 &&
                SendMessageW(m_groupList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < MAX_PATH) {
                SendMessageW(m_groupList, LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(name));
                SetWindowTextW(m_groupEdit, name);
            }
        } else if (id == kIdLanguageList && HIWORD(wParam) == LBN_DBLCLK)
            OnNext();
        else if (id == kIdBrowse) {
            const std::wstring title = W(m_texts.Get("BrowseFolderDesc"));
            wchar_t typed[1024] = {};
            GetWindowTextW(m_pathEdit, typed, 1024);
            std::string start = NarrowToUtf8(typed);
            while (!start.empty() && GetFileKind(start) != FileKind::Folder)
                start = ParentFolderOf(start);
            const std::wstring startWide = W(start);
            BROWSEINFOW browse{};
            browse.hwndOwner = m_window;
            browse.lpszTitle = title.c_str();
            browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
            browse.lpfn = BrowseStart;
            browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(startWide.c_str());
            if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse)) {
                wchar_t path[MAX_PATH] = {};
                // The user picks where the product goes: its own folder is made in it.
                if (SHGetPathFromIDListW(chosen, path))
                    SetWindowTextW(m_pathEdit, W(AppendDefaultFolderName(
                                                     NarrowToUtf8(path),
                                                     m_session.GetScript().GetFieldValue(
                                                         kTaskProperties, stGetAllVar, ftInstallPath)))
                                                   .c_str());
                CoTaskMemFree(chosen);
            }
        }
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kIdLink && (header->code == NM_CLICK || header->code == NM_RETURN))
            OpenDocument(header->hwndFrom == m_licenceLink);
        return 0;
    }
    case kMsgProgress:
        SendMessageW(m_progress, PBM_SETPOS, wParam, 0);
        if (lParam != 0) {
            CLockGuard lock(m_fileMutex);
            SetWindowTextW(m_fileName, m_currentFile.c_str());
        }
        return 0;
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
    case WM_CTLCOLORSTATIC: {
        HWND control = reinterpret_cast<HWND>(lParam);
        const bool onWhite =
            control == m_subject || control == m_description ||
            std::find(m_welcomeLines.begin(), m_welcomeLines.end(), control) != m_welcomeLines.end();
        if (onWhite) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(m_white);
        }
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        Paint(dc);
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
        OnCancel();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CSetupWizard::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<CSetupWizard*>(create->lpCreateParams)->m_window = window;
    }
    auto* wizard = reinterpret_cast<CSetupWizard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!wizard || !wizard->m_next)
        return DefWindowProcW(window, message, wParam, lParam);
    return wizard->Handle(message, wParam, lParam);
}

int CSetupWizard::Run()
{
    LoadPackageFiles();
    InitCommonControlClasses(ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS);
    m_white = CreateSolidBrush(RGB(255, 255, 255));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"QuillbundleSetupWizard";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, L"", style, CW_USEDEFAULT,
                               CW_USEDEFAULT, 100, 100, nullptr, nullptr, windowClass.hInstance, this);
    if (!m_window)
        return kExitCancelled;
    m_dpi = GetDpiForWindow(m_window);
    if (m_dpi == 0)
        m_dpi = 96;
    CreateControls();
    MakeFonts();
    ApplyTexts();
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_CONTROLPARENT, m_dpi);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(m_window, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
    ShowPage(0);
    ShowWindow(m_window, SW_SHOW);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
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
