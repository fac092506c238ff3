// The language page: the carried languages by their own names.
#include "platform/LanguageId.h"
#include "platform/WideText.h"
#include "runtime/win32/WizardPages.h"

namespace qb {

// The list is unsorted and filled in GetLanguages' order, so a row's index is also the language's
// index, which Leave relies on. The first row is selected.
void CLanguagePage::CreateControls()
{
    m_list = Make(WC_LISTBOXW, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, kIdLanguageList);
    Place(m_list, 0, 0, true);
    for (const std::string& code : m_context.texts.GetLanguages()) {
        // A code Windows does not know is listed as it stands.
        std::uint32_t id = 0;
        wchar_t name[128] = {};
        // LOCALE_SNATIVEDISPLAYNAME names each language in itself. Codes that do not parse, or
        // that GetLocaleInfoW rejects, fall back to the code text.
        if (!ParseLanguageId(code, id) ||
            !GetLocaleInfoW(MAKELCID(id, SORT_DEFAULT), LOCALE_SNATIVEDISPLAYNAME, name, 128))
            lstrcpynW(name, WidenUtf8(code).c_str(), 128);
        SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageW(m_list, LB_SETCURSEL, 0, 0);
}

bool CLanguagePage::OnCommand(int id, int code)
{
    if (id != kIdLanguageList)
        return false;
    // A double-click acts as Next.
    if (code == LBN_DBLCLK)
        m_host.GoNext();
    return true;
}

bool CLanguagePage::Leave()
{
    const std::vector<std::string>& languages = m_context.texts.GetLanguages();
    const LRESULT index = SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    // No selection (a negative LB_ERR) keeps the current language; the texts are reapplied either
    // way.
    if (index >= 0 && static_cast<std::size_t>(index) < languages.size())
        m_context.texts.SelectLanguage(languages[static_cast<std::size_t>(index)]);
    m_host.ApplyTexts();
    return true;
}

} // namespace qb
