// The progress page: what the install does, the file being written and the bar. The wizard
// places the advertisement picture below them.
#include "runtime/win32/WizardPages.h"

namespace qb {

void CProgressPage::CreateControls()
{
    m_status = Label(0, 8);
    m_fileName = Make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
    Place(m_fileName, 18, 4);
    m_progress = Make(PROGRESS_CLASSW, 0);
    Place(m_progress, 18, 12);
}

void CProgressPage::ApplyTexts()
{
    SetText(m_status, m_context.texts.Get("InstallingDesc"));
}

void CProgressPage::StartBar()
{
    SendMessageW(m_progress, PBM_SETRANGE32, 0, kRange);
}

void CProgressPage::SetBar(int perMille)
{
    SendMessageW(m_progress, PBM_SETPOS, static_cast<WPARAM>(perMille), 0);
}

void CProgressPage::SetFileName(const std::wstring& name)
{
    SetWindowTextW(m_fileName, name.c_str());
}

void CProgressPage::SetStatus(const std::string& status)
{
    SetText(m_status, status);
}

} // namespace qb
