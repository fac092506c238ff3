// The last page: a check box for each action to run when Setup closes and for each optional
// shortcut; the checked ones are done when the user completes the wizard.
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "runtime/win32/DesktopShell.h"
#include "runtime/win32/WizardPages.h"

namespace qb {

// Box i of each kind stands for entry i of m_actions or m_shortcuts, all checked at first;
// RunChosen relies on that pairing.
void CFinishTwoPage::CreateControls()
{
    m_actions = ListFinishActions(m_context.session.GetScript(), m_context.texts);
    m_shortcuts = m_context.session.ListOptionalShortcuts();
    // With nothing to choose the page does not ask, and keeps no room for the question.
    if (!m_actions.empty() || !m_shortcuts.empty())
        m_intro = Label(0, 12);
    for (std::size_t a = 0; a < m_actions.size(); ++a) {
        HWND box = Make(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX);
        SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        m_actionBoxes.push_back(box);
        Place(box, 20, 4);
    }
    for (std::size_t s = 0; s < m_shortcuts.size(); ++s) {
        HWND box = Make(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX);
        SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        m_shortcutBoxes.push_back(box);
        Place(box, 20, 4);
    }
}

void CFinishTwoPage::ApplyTexts()
{
    const CInstallProject& script = m_context.session.GetScript();
    const PageTexts two = GetPageTexts(script, kTaskFinish2, m_context.texts);
    // ListFinishActions takes the current texts, so it is called again to get labels in the
    // language now chosen. Loops stop at the shorter of boxes and entries.
    m_actions = ListFinishActions(script, m_context.texts);
    SetText(m_intro, FinishTwoIntro(two, m_actions.size() + m_shortcuts.size()));
    for (std::size_t i = 0; i < m_actionBoxes.size() && i < m_actions.size(); ++i)
        SetText(m_actionBoxes[i], m_actions[i].label);
    for (std::size_t i = 0; i < m_shortcutBoxes.size() && i < m_shortcuts.size(); ++i)
        SetText(m_shortcutBoxes[i],
                OptionalShortcutLabel(m_shortcuts[i].prompt, m_shortcuts[i].description, m_context.texts));
}

// Checked actions that name a file are started first. The checked optional shortcuts are then
// created in one call, and a failure shows a warning and writes the session's exit code to
// exitCode. exitCode is left unchanged otherwise.
void CFinishTwoPage::RunChosen(int& exitCode)
{
    CInstallSession& session = m_context.session;
    for (std::size_t i = 0; i < m_actionBoxes.size() && i < m_actions.size(); ++i) {
        if (SendMessageW(m_actionBoxes[i], BM_GETCHECK, 0, 0) != BST_CHECKED || m_actions[i].file.empty())
            continue;
        // A named folder that resolves gives both the program's location and its working folder:
        // C:\App with Run.exe gives C:\App\Run.exe started in C:\App. Otherwise the file is passed
        // as it stands, with an empty folder.
        std::string folder, program = m_actions[i].file;
        if (!m_actions[i].folder.empty() &&
            session.GetTargets().Resolve(m_actions[i].folder, folder, nullptr, true))
            program = folder + "\\" + program;
        OpenForDesktopUser(m_host.Window(), WidenUtf8(program), WidenUtf8(m_actions[i].parameters),
                           WidenUtf8(folder));
    }
    std::vector<std::size_t> chosen;
    // The shortcuts' own indexes are collected, not the positions of their boxes.
    for (std::size_t i = 0; i < m_shortcutBoxes.size() && i < m_shortcuts.size(); ++i)
        if (SendMessageW(m_shortcutBoxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            chosen.push_back(m_shortcuts[i].index);
    if (!chosen.empty() && !session.CreateOptionalShortcuts(chosen)) {
        m_host.Message(session.LastError(), MB_OK | MB_ICONWARNING);
        exitCode = session.LastExitCode();
    }
}

} // namespace qb
