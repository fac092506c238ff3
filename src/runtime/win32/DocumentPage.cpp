// The licence and readme pages: the document as plain text, a link that opens it, and for the
// licence the choice to accept it.
#include "platform/WideText.h"
#include "runtime/DocumentText.h"
#include "runtime/win32/DesktopShell.h"
#include "runtime/win32/WizardPages.h"
#include "xml/TextReplace.h"

namespace qb {

void CDocumentPage::CreateControls()
{
    m_text = Make(WC_EDITW, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                  WS_EX_CLIENTEDGE);
    Place(m_text, 0, 4, true);
    m_link = Make(WC_LINK, WS_TABSTOP, kIdLink);
    if (!m_licence) {
        Place(m_link, 18, 0);
        return;
    }
    Place(m_link, 18, 6);
    m_accept = Make(WC_BUTTONW, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kIdAccept);
    Place(m_accept, 20, 2);
    m_reject = Make(WC_BUTTONW, BS_AUTORADIOBUTTON, kIdReject);
    Place(m_reject, 20, 0);
    SendMessageW(m_reject, BM_SETCHECK, BST_CHECKED, 0);
}

void CDocumentPage::ApplyTexts()
{
    const CInstallerTexts& texts = m_context.texts;
    SetText(m_text, ReplaceAll(DocumentToText(m_bytes), "\n", "\r\n"));
    SetText(m_link, "<a>" + texts.Get("OpenDocumentDesc") + "</a>");
    SetText(m_accept, texts.Get("AcceptDesc"));
    SetText(m_reject, texts.Get("RejectDesc"));
}

bool CDocumentPage::OnCommand(int id, int /*code*/)
{
    if (!m_licence || (id != kIdAccept && id != kIdReject))
        return false;
    m_host.UpdateButtons();
    return true;
}

bool CDocumentPage::OnNotify(const NMHDR& header)
{
    if (header.hwndFrom != m_link)
        return false;
    if (header.idFrom == kIdLink && (header.code == NM_CLICK || header.code == NM_RETURN))
        OpenDocument();
    return true;
}

bool CDocumentPage::CanGoNext() const
{
    return !m_licence || SendMessageW(m_accept, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

HWND CDocumentPage::FirstFocus() const
{
    // The readme's text box would keep Enter for itself, so Next has the focus there; on the
    // licence page the checked choice has it, as in a dialog's radio group.
    if (!m_licence)
        return nullptr;
    return SendMessageW(m_accept, BM_GETCHECK, 0, 0) == BST_CHECKED ? m_accept : m_reject;
}

void CDocumentPage::OpenDocument()
{
    // Written once per run, as a new file of the run's private folder: a fixed name in the shared
    // temporary folder could be a planted link that the elevated installer would write through.
    if (m_path.empty())
        m_path = m_context.session.GetPrivateFolder().WriteNewFile(
            std::string(m_licence ? "Licence" : "Readme") + (m_mht ? ".mht" : ".htm"), m_bytes);
    if (!m_path.empty())
        OpenForDesktopUser(m_host.Window(), WidenUtf8(m_path), std::wstring(), std::wstring());
}

} // namespace qb
