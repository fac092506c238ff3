// The pages of the installer's wizard, one class each, each made in its own file.
#pragma once

#include "runtime/WizardPlan.h"
#include "runtime/win32/WizardPage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// The choice among the carried languages, by their own names (LanguagePage.cpp).
class CLanguagePage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    bool OnCommand(int id, int code) override;
    bool Leave() override;
    HWND FirstFocus() const override { return m_list; }

private:
    HWND m_list = nullptr;
};

// The welcome's headline and lines beside its picture (WelcomePage.cpp).
class CWelcomePage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    bool IsOnWhite(HWND control) const override;
    void ApplyFonts(HFONT title) override;

private:
    std::vector<HWND> m_lines;
};

// The licence, to accept before going on, or the readme: the document as text and a link that
// opens it as the package carries it (DocumentPage.cpp).
class CDocumentPage : public CWizardPage
{
public:
    CDocumentPage(IWizardHost& host, WizardContext& context, bool licence, std::string bytes, bool mht)
        : CWizardPage(host, context), m_licence(licence), m_bytes(std::move(bytes)), m_mht(mht)
    {
    }
    void CreateControls() override;
    void ApplyTexts() override;
    bool OnCommand(int id, int code) override;
    bool OnNotify(const NMHDR& header) override;
    bool CanGoNext() const override;
    HWND FirstFocus() const override;

private:
    void OpenDocument();

    const bool m_licence;
    const std::string m_bytes;
    const bool m_mht;
    std::string m_path; // the document once written to the private folder
    HWND m_text = nullptr, m_link = nullptr, m_accept = nullptr, m_reject = nullptr;
};

// The Start-menu group, typed or picked among the existing ones (ProgramFolderPage.cpp).
class CProgramFolderPage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    bool OnCommand(int id, int code) override;
    bool Leave() override;
    HWND FirstFocus() const override { return m_edit; }

private:
    void FillGroups();

    HWND m_intro = nullptr, m_edit = nullptr, m_listLabel = nullptr, m_list = nullptr;
};

// The install folder, typed or browsed, with the space it needs and the space free
// (InstallPathPage.cpp).
class CInstallPathPage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    bool OnCommand(int id, int code) override;
    bool Leave() override;
    HWND FirstFocus() const override { return m_edit; }

private:
    void UpdateSpace();
    void Browse();
    bool CheckPath(const std::string& path);
    std::uint64_t NeededBytes() const;

    HWND m_intro = nullptr, m_edit = nullptr, m_browse = nullptr, m_required = nullptr, m_available = nullptr;
};

// The install's progress: its status, the file being written and the bar (ProgressPage.cpp).
class CProgressPage : public CWizardPage
{
public:
    static constexpr int kRange = 1000;
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    void StartBar();
    void SetBar(int perMille);
    void SetFileName(const std::wstring& name);
    void SetStatus(const std::string& status);

private:
    HWND m_status = nullptr, m_fileName = nullptr, m_progress = nullptr;
};

// The first closing page, with the reboot question when a reboot is needed (FinishOnePage.cpp).
class CFinishOnePage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    // The user chose to restart Windows now.
    bool RebootNowChosen() const;

private:
    bool m_rebootNeeded = false;
    std::vector<HWND> m_lines;
    HWND m_rebootNow = nullptr, m_rebootLater = nullptr;
};

// The last page: the actions to run and the optional shortcuts, each a check box
// (FinishTwoPage.cpp).
class CFinishTwoPage : public CWizardPage
{
public:
    using CWizardPage::CWizardPage;
    void CreateControls() override;
    void ApplyTexts() override;
    // Runs the checked actions and makes the checked shortcuts; a failure is told and sets
    // `exitCode`.
    void RunChosen(int& exitCode);

private:
    HWND m_intro = nullptr;
    std::vector<FinishAction> m_actions;
    std::vector<OptionalShortcut> m_shortcuts;
    std::vector<HWND> m_actionBoxes, m_shortcutBoxes;
};

} // namespace qb
