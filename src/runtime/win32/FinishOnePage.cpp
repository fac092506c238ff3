// The first closing page: what the install did, and whether to restart Windows when it must.
#include "project/DefaultTasks.h"
#include "runtime/win32/WizardPages.h"

namespace qb {

// Both radio buttons are made, with Later checked, even when no restart is needed. They are placed
// only when m_rebootNeeded, so ApplyTexts and RebootNowChosen can use them unconditionally.
void CFinishOnePage::CreateControls()
{
    m_lines.push_back(Label(0, 12));
    m_rebootNow = Make(WC_BUTTONW, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    m_rebootLater = Make(WC_BUTTONW, BS_AUTORADIOBUTTON);
    SendMessageW(m_rebootLater, BM_SETCHECK, BST_CHECKED, 0);
    if (m_rebootNeeded) {
        Place(m_rebootNow, 20, 2);
        Place(m_rebootLater, 20, 12);
    }
    m_lines.push_back(Label(0, 0));
}

void CFinishOnePage::ApplyTexts()
{
    const PageTexts one = GetPageTexts(m_context.session.GetScript(), kTaskFinish1, m_context.texts);
    SetText(m_lines[0], m_rebootNeeded && one.lines.size() > 0 ? one.lines[0] : one.description);
    SetText(m_rebootNow, one.lines.size() > 1 ? one.lines[1] : std::string());
    SetText(m_rebootLater, one.lines.size() > 2 ? one.lines[2] : std::string());
    SetText(m_lines[1], one.lines.size() > 3 ? one.lines[3] : std::string());
}

bool CFinishOnePage::RebootNowChosen() const
{
    // Without a needed restart, Now never counts as chosen, whatever the unplaced button's state.
    return m_rebootNeeded && SendMessageW(m_rebootNow, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace qb
