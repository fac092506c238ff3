// One page of the installer's wizard: its controls, stacked from the top of the page's area,
// its texts and its handlers. The wizard makes every page's controls once, shows the current
// page's and hands each command to the pages.
#pragma once

#include "runtime/InstallChoices.h"
#include "runtime/InstallSession.h"
#include "runtime/InstallTargets.h"
#include "runtime/InstallerTexts.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace qb {

// Control IDs of the pages' controls (the wizard's own buttons: IDOK, IDCANCEL, kIdBack).
constexpr int kIdBrowse = 10;
constexpr int kIdAccept = 11;
constexpr int kIdReject = 12;
constexpr int kIdGroupList = 13;
constexpr int kIdPathEdit = 14;
constexpr int kIdLink = 15;
constexpr int kIdLanguageList = 16;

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

// What the pages use of the wizard.
class IWizardHost
{
public:
    virtual ~IWizardHost() = default;
    virtual HWND Window() const = 0;
    virtual HWND MakeControl(const wchar_t* cls, DWORD style, int id = 0, DWORD exStyle = 0) = 0;
    // A message box over the wizard, titled as the installer.
    virtual void Message(const std::string& text, UINT flags = MB_OK | MB_ICONERROR) = 0;
    virtual void ApplyTexts() = 0;
    virtual void UpdateButtons() = 0;
    virtual void GoNext() = 0;
};

// The install the pages work on, shared by the wizard and all its pages.
struct WizardContext
{
    CInstallSession& session;
    const CInstallTargets& systemTargets; // the system folders the session was planned with
    InstallChoices& choices;
    CInstallerTexts& texts;
};

class CWizardPage
{
public:
    CWizardPage(IWizardHost& host, WizardContext& context) : m_host(host), m_context(context) {}
    virtual ~CWizardPage() = default;
    CWizardPage(const CWizardPage&) = delete;
    CWizardPage& operator=(const CWizardPage&) = delete;

    // Makes the page's controls, hidden; once, before the first texts.
    virtual void CreateControls() = 0;
    // Puts the texts of the selected language into the controls.
    virtual void ApplyTexts() {}
    // A command of a control (WM_COMMAND); true when it was this page's.
    virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
    // A notification of a control (WM_NOTIFY); true when it was this page's.
    virtual bool OnNotify(const NMHDR& /*header*/) { return false; }
    // Takes what the user chose on the way forward; false to stay on the page.
    virtual bool Leave() { return true; }
    // Whether Next goes on from this page.
    virtual bool CanGoNext() const { return true; }
    // The control that takes the focus when the page is shown; null for the Next button.
    virtual HWND FirstFocus() const { return nullptr; }
    // Static texts drawn on the white of the page.
    virtual bool IsOnWhite(HWND /*control*/) const { return false; }
    // Sets the fonts of controls that do not have the message font.
    virtual void ApplyFonts(HFONT /*title*/) {}

    const std::vector<Placed>& Items() const { return m_items; }

protected:
    HWND Make(const wchar_t* cls, DWORD style, int id = 0, DWORD exStyle = 0)
    {
        return m_host.MakeControl(cls, style, id, exStyle);
    }
    // A label of the page's stack.
    HWND Label(int height = 0, int gapAfter = 8);
    void Place(HWND window, int height, int gapAfter, bool fill = false, HWND beside = nullptr)
    {
        m_items.push_back({window, height, gapAfter, fill, beside});
    }
    static void SetText(HWND window, const std::string& text);

    IWizardHost& m_host;
    WizardContext& m_context;
    std::vector<Placed> m_items;
};

} // namespace qb
