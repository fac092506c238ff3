#include "runtime/win32/DesktopShell.h"

#include <exdisp.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace qb {
namespace {

bool IsElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return known && elevation.TokenIsElevated != 0;
}

bool TokenUserOf(HANDLE process, std::string& sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return false;
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    if (!known)
        return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    sid.assign(static_cast<const char*>(user), GetLengthSid(user));
    return true;
}

// The desktop's shell runs as this installer's user: not so after an administrator's password was
// typed at the elevation prompt, and that other user could not read the private folder.
bool ShellRunsAsThisUser(HWND shellWindow)
{
    DWORD processId = 0;
    if (!shellWindow || !GetWindowThreadProcessId(shellWindow, &processId) || !processId)
        return false;
    HANDLE shell = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!shell)
        return false;
    std::string shellUser, ownUser;
    const bool same =
        TokenUserOf(shell, shellUser) && TokenUserOf(GetCurrentProcess(), ownUser) && shellUser == ownUser;
    CloseHandle(shell);
    return same;
}

// Releases a COM pointer at the end of its scope.
template <typename T> class CComRef
{
public:
    CComRef() = default;
    ~CComRef()
    {
        if (m_p)
            m_p->Release();
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    T* operator->() const { return m_p; }
    T** Out() { return &m_p; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_p); }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class CBstr
{
public:
    explicit CBstr(const std::wstring& text) : m_text(SysAllocString(text.c_str())) {}
    ~CBstr() { SysFreeString(m_text); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};

// The desktop's IShellDispatch2: the shell window of the desktop, its active view, the view's
// automation object and that object's application. Any missing link means no shell answers.
bool FindDesktopDispatch(CComRef<IShellDispatch2>& dispatch)
{
    CComRef<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.OutVoid())))
        return false;
    VARIANT location{}, root{};
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    root.vt = VT_EMPTY;
    long window = 0;
    CComRef<IDispatch> desktop;
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Out()) !=
            S_OK ||
        !desktop || !ShellRunsAsThisUser(reinterpret_cast<HWND>(static_cast<LONG_PTR>(window))))
        return false;
    CComRef<IServiceProvider> services;
    CComRef<IShellBrowser> browser;
    CComRef<IShellView> view;
    CComRef<IDispatch> background;
    CComRef<IShellFolderViewDual> folderView;
    CComRef<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.OutVoid())) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Out())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Out())) && application &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, dispatch.OutVoid()));
}

bool OpenThroughDesktop(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)
{
    CComRef<IShellDispatch2> dispatch;
    if (!FindDesktopDispatch(dispatch))
        return false;
    const CBstr fileText(file);
    VARIANT arguments{}, directory{}, operation{}, show{};
    arguments.vt = VT_BSTR;
    const CBstr argumentText(parameters);
    arguments.bstrVal = argumentText.Get();
    directory.vt = VT_BSTR;
    const CBstr folderText(folder);
    directory.bstrVal = folderText.Get();
    operation.vt = VT_EMPTY; // the file's default verb
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return SUCCEEDED(dispatch->ShellExecute(fileText.Get(), arguments, directory, operation, show));
}

bool OpenHere(HWND owner, const std::wstring& file, const std::wstring& parameters,
              const std::wstring& folder)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, nullptr, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
    return result > 32;
}

} // namespace

DesktopLaunch ChooseDesktopLaunch(bool elevated, bool shellAnswered, bool startedHere)
{
    if (elevated && shellAnswered)
        return DesktopLaunch::AsDesktopUser;
    if (!startedHere)
        return DesktopLaunch::Failed;
    return elevated ? DesktopLaunch::DirectElevated : DesktopLaunch::Direct;
}

DesktopLaunch OpenForDesktopUser(HWND owner, const std::wstring& file, const std::wstring& parameters,
                                 const std::wstring& folder)
{
    // Where no shell of this user answers, starting here is the only way the user sees the
    // document or program at all.
    const bool elevated = IsElevated();
    const bool handedOver = elevated && OpenThroughDesktop(file, parameters, folder);
    const bool startedHere = !handedOver && OpenHere(owner, file, parameters, folder);
    return ChooseDesktopLaunch(elevated, handedOver, startedHere);
}

} // namespace qb
