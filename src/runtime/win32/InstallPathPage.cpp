// The install-path page: the folder the product goes to, typed or browsed, the space it needs
// and the space free on the drive. The folder is checked before the wizard goes on.
#include "platform/FileSystem.h"
#include "platform/WideText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "runtime/InstallFolder.h"
#include "runtime/InstallPathCheck.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/WizardPages.h"
#include "xml/TextReplace.h"

#include <shlobj.h>

#include <cstdlib>

namespace qb {
namespace {

// The folder browser opens at the install folder typed so far, or the nearest folder of it
// that exists.
int CALLBACK BrowseStart(HWND window, UINT message, LPARAM, LPARAM data)
{
    // data is the wide start path from Browse, or 0 when no existing folder was found; with 0 the
    // dialog keeps its own selection. TRUE says lParam is a path, not an item list.
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// Answers CheckInstallPath's file-system questions with Win32 calls on paths widened from UTF-8.
class CWindowsPathProbe : public IInstallPathProbe
{
public:
    Kind GetKind(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
        // Any failure to read attributes, not only a missing path, reports Missing.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return Kind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::Other;
    }
    bool CanCreateFileIn(const std::string& folder) override
    {
        // CREATE_NEW fails if the probe name already exists. FILE_FLAG_DELETE_ON_CLOSE removes the
        // file when the handle closes at the end of this function, so a successful probe leaves
        // nothing behind.
        const CFileHandle probe(CreateFileW((WidenUtf8(folder) + L"\\~qbprobe.tmp").c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        return static_cast<bool>(probe);
    }
    bool GetFreeBytes(const std::string& folder, std::uint64_t& bytes) override
    {
        ULARGE_INTEGER freeBytes{};
        if (!GetDiskFreeSpaceExW((WidenUtf8(folder) + L"\\").c_str(), &freeBytes, nullptr, nullptr))
            return false;
        bytes = freeBytes.QuadPart;
        return true;
    }
};

} // namespace

void CInstallPathPage::CreateControls()
{
    m_intro = Label(0, 14);
    m_edit = Make(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, kIdPathEdit, WS_EX_CLIENTEDGE);
    m_browse = Make(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kIdBrowse);
    Place(m_edit, 24, 18, false, m_browse);
    m_required = Label(0, 4);
    m_available = Label(0, 0);
    SetText(m_edit, m_context.session.GetInstallDir());
}

void CInstallPathPage::ApplyTexts()
{
    const PageTexts path = GetPageTexts(m_context.session.GetScript(), kTaskInstallPath, m_context.texts);
    SetText(m_intro, path.lines.size() > 0 ? path.lines[0] : std::string());
    SetText(m_browse, m_context.texts.Get("BrowseButtonDesc"));
    UpdateSpace();
}

// The software size is parsed as decimal bytes. Empty or non-numeric text gives 0, so nothing is
// required, and digits beyond 64 bits give ULLONG_MAX.
std::uint64_t CInstallPathPage::NeededBytes() const
{
    return std::strtoull(
        m_context.session.GetScript().GetFieldValue(kTaskProperties, stGetAllVar, ftSoftwareSize).c_str(),
        nullptr, 10);
}

void CInstallPathPage::UpdateSpace()
{
    const PageTexts path = GetPageTexts(m_context.session.GetScript(), kTaskInstallPath, m_context.texts);
    auto line = [&](std::size_t i) { return i < path.lines.size() ? path.lines[i] : std::string(); };
    SetText(m_required, line(3) + std::to_string(ToMegabytes(NeededBytes())) + line(4));
    wchar_t text[1024] = {};
    GetWindowTextW(m_edit, text, 1024);
    std::wstring probe = text;
    ULARGE_INTEGER freeBytes{};
    // The typed folder often does not exist yet, so the last component is cut until a folder
    // answers. C:\Programs\App becomes C:\Programs; a bare C: with no backslash left becomes
    // empty.
    while (!probe.empty() && !GetDiskFreeSpaceExW((probe + L"\\").c_str(), &freeBytes, nullptr, nullptr)) {
        const std::size_t cut = probe.find_last_of(L'\\');
        probe = cut == std::wstring::npos ? std::wstring() : probe.substr(0, cut);
    }
    // When no part of the path answers, the free-space line is cleared. Free space is shown in
    // whole megabytes, truncated, so 1.5 GiB shows 1536.
    SetText(m_available, probe.empty()
                             ? std::string()
                             : line(1) + std::to_string(freeBytes.QuadPart / (1024 * 1024)) + line(2));
}

// Each edit change recomputes the space, so the free figure follows the drive being typed.
bool CInstallPathPage::OnCommand(int id, int code)
{
    if (id == kIdPathEdit) {
        if (code == EN_CHANGE)
            UpdateSpace();
        return true;
    }
    if (id != kIdBrowse)
        return false;
    Browse();
    return true;
}

// The start folder is walked up from the typed text until an existing folder is found. startWide
// must live until SHBrowseForFolderW returns, because lParam points into it.
void CInstallPathPage::Browse()
{
    const std::wstring title = WidenUtf8(m_context.texts.Get("BrowseFolderDesc"));
    wchar_t typed[1024] = {};
    GetWindowTextW(m_edit, typed, 1024);
    std::string start = NarrowToUtf8(typed);
    while (!start.empty() && GetFileKind(start) != FileKind::Folder)
        start = ParentFolderOf(start);
    const std::wstring startWide = WidenUtf8(start);
    BROWSEINFOW browse{};
    browse.hwndOwner = m_host.Window();
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = BrowseStart;
    browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(startWide.c_str());
    if (PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse)) {
        wchar_t path[MAX_PATH] = {};
        // The user picks where the product goes: its own folder is made in it.
        if (SHGetPathFromIDListW(chosen, path))
            SetText(m_edit, AppendDefaultFolderName(NarrowToUtf8(path),
                                                    m_context.session.GetScript().GetFieldValue(
                                                        kTaskProperties, stGetAllVar, ftInstallPath)));
        // The item list from SHBrowseForFolderW is the caller's to free, even when no file-system
        // path could be got from it.
        CoTaskMemFree(chosen);
    }
}

// Turns CheckInstallPath's verdict into a message, filling [1] with the path or needed megabytes
// and [2] with free megabytes. Only None lets the wizard go on.
bool CInstallPathPage::CheckPath(const std::string& path)
{
    const CInstallerTexts& texts = m_context.texts;
    CWindowsPathProbe probe;
    const std::uint64_t needed = NeededBytes();
    const InstallPathVerdict verdict = CheckInstallPath(path, needed, probe);
    switch (verdict.problem) {
    case InstallPathProblem::None:
        return true;
    case InstallPathProblem::Invalid:
        m_host.Message(texts.Get("InvalidPathDesc"));
        return false;
    case InstallPathProblem::CannotCreate:
        m_host.Message(ReplaceAll(texts.Get("CreateFolderError"), "[1]", path));
        return false;
    case InstallPathProblem::DiskSpace: {
        const std::string text =
            ReplaceAll(texts.Get("DiskSpaceError"), "[1]", std::to_string(ToMegabytes(needed)));
        m_host.Message(ReplaceAll(text, "[2]", std::to_string(verdict.freeBytes / (1024 * 1024))));
        return false;
    }
    }
    return false;
}

bool CInstallPathPage::Leave()
{
    wchar_t text[1024] = {};
    GetWindowTextW(m_edit, text, 1024);
    std::string path = NarrowToUtf8(text);
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    if (!CheckPath(path))
        return false;
    // The product is installed elsewhere: it goes there again, or is uninstalled first.
    CInstallSession& session = m_context.session;
    if (session.IsInstalledElsewhere(path)) {
        m_host.Message(
            ReplaceAll(m_context.texts.Get("AlreadyInstalledDesc"), "[1]", session.GetInstalledDir()));
        return false;
    }
    // The choice is stored only after every check passes, so a refused path leaves the previous
    // choice in place.
    m_context.choices.installDir = path;
    return true;
}

} // namespace qb
