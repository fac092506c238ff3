// The welcome page: a headline and two lines on white, beside the welcome picture.
#include "project/DefaultTasks.h"
#include "runtime/win32/WizardPages.h"

#include <algorithm>

namespace qb {

void CWelcomePage::CreateControls()
{
    // Three labels of height 0, each sized to its text; the headline leaves a gap of 16 DIP after
    // it, the other two 12.
    for (int line = 0; line < 3; ++line) {
        // Label also appends to m_items, so back() is the entry of the label just made, and only
        // the headline's entry is marked titleFont.
        m_lines.push_back(Label(0, line == 0 ? 16 : 12));
        if (line == 0)
            m_items.back().titleFont = true;
    }
}

void CWelcomePage::ApplyTexts()
{
    const PageTexts welcome = GetPageTexts(m_context.session.GetScript(), kTaskWelcome, m_context.texts);
    // Lines beyond those the welcome texts give are blanked, so a shorter text leaves no line of
    // an earlier one behind.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        SetText(m_lines[i], i < welcome.lines.size() ? welcome.lines[i] : std::string());
}

bool CWelcomePage::IsOnWhite(HWND control) const
{
    return std::find(m_lines.begin(), m_lines.end(), control) != m_lines.end();
}

void CWelcomePage::ApplyFonts(HFONT title)
{
    // The headline is the first of m_lines; when no lines were made, nothing is sent.
    if (!m_lines.empty())
        SendMessageW(m_lines[0], WM_SETFONT, reinterpret_cast<WPARAM>(title), FALSE);
}

} // namespace qb
