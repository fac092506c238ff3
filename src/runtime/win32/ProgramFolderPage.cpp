// The program-folder page: the Start-menu group the shortcuts go to, typed or picked among the
// groups that exist.
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/WizardPages.h"

namespace qb {

// The edit starts with the shortcuts task's description passed through the texts' Fill, and the
// list offers existing groups to pick instead.
void CProgramFolderPage::CreateControls()
{
    m_intro = Label(0, 10);
    m_edit = Make(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    Place(m_edit, 23, 10);
    m_listLabel = Label(0, 4);
    m_list = Make(WC_LISTBOXW, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, kIdGroupList);
    Place(m_list, 0, 0, true);
    const CInstallProject& script = m_context.session.GetScript();
    SetText(m_edit, m_context.texts.Fill(script.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription)));
    FillGroups();
}

// Lists each folder directly under the Start menu, skipping . and .., kept alphabetical by
// LBS_SORT. If the Start-menu folder is unknown or cannot be searched, the list stays empty.
void CProgramFolderPage::FillGroups()
{
    const std::string* startMenu = m_context.systemTargets.GetFolder(SpecialFolderToken(sfStartMenu));
    if (!startMenu)
        return;
    WIN32_FIND_DATAW found;
    const CFindHandle search(FindFirstFileW((WidenUtf8(*startMenu) + L"\\*").c_str(), &found));
    if (!search)
        return;
    // do/while, because FindFirstFileW already put the first entry in found.
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmpW(found.cFileName, L".") != 0 &&
            lstrcmpW(found.cFileName, L"..") != 0)
            SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileW(search.Get(), &found));
}

void CProgramFolderPage::ApplyTexts()
{
    const PageTexts group = GetPageTexts(m_context.session.GetScript(), kTaskProgramFolder, m_context.texts);
    SetText(m_intro, group.lines.size() > 0 ? group.lines[0] : std::string());
    SetText(m_listLabel, group.lines.size() > 1 ? group.lines[1] : std::string());
}

bool CProgramFolderPage::OnCommand(int id, int code)
{
    if (id != kIdGroupList)
        return false;
    // Only a selection change copies text; other notifications from the list are still claimed as
    // handled.
    if (code != LBN_SELCHANGE)
        return true;
    const LRESULT index = SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    wchar_t name[MAX_PATH] = {};
    // name holds MAX_PATH wide characters including the terminator, so longer group names are not
    // copied.
    if (index >= 0 && SendMessageW(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < MAX_PATH) {
        SendMessageW(m_list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
        SetWindowTextW(m_edit, name);
    }
    return true;
}

// The edit's text is taken as it stands, empty included, and the wizard always goes on; text
// beyond 1023 characters is cut by the buffer.
bool CProgramFolderPage::Leave()
{
    wchar_t text[1024] = {};
    GetWindowTextW(m_edit, text, 1024);
    m_context.choices.startMenuFolder = NarrowToUtf8(text);
    return true;
}

} // namespace qb
