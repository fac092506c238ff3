/*
 * Opens a file or starts a program either by handing the request to the desktop's shell through
 * its automation object, or with ShellExecuteW in this process, and reports which way was taken.
 * OpenForDesktopUser checks whether this process's token is elevated, and only then tries
 * OpenThroughDesktop. That function finds the desktop's IShellDispatch2 through the ShellWindows
 * collection, but only if the shell process's token user matches this process's. When the handover
 * fails or is not tried, OpenHere starts the file directly, and ChooseDesktopLaunch turns the
 * three outcomes into a DesktopLaunch. If COM is not initialised on the calling thread,
 * CoCreateInstance fails and the request falls back to starting here.
 */
#include "runtime/win32/DesktopShell.h"

#include "runtime/win32/Handles.h"

#include <exdisp.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

namespace qb {
namespace {

// A token that cannot be opened or queried counts as not elevated, so the request is then started
// here rather than handed over.
bool IsElevated()
{
    CKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Address()))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool known = GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size);
    return known && elevation.TokenIsElevated != 0;
}

// Copies the raw bytes of the token's user SID into sid, so two SIDs compare as strings byte for
// byte. The buffer holds the TOKEN_USER header plus the largest possible SID, so one query is
// enough. User.Sid points inside that same buffer.
bool TokenUserOf(HANDLE process, std::string& sid)
{
    CKernelHandle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, token.Address()))
        return false;
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool known = GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &size);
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
    // GetWindowThreadProcessId returns zero on failure; a zero process id is refused as well.
    DWORD processId = 0;
    if (!shellWindow || !GetWindowThreadProcessId(shellWindow, &processId) || !processId)
        return false;
    // If the shell process cannot be opened, it is treated as another user's and nothing is handed
    // over.
    const CKernelHandle shell(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!shell)
        return false;
    std::string shellUser, ownUser;
    // Both SIDs must be read; if either read fails, the shell counts as another user's.
    return TokenUserOf(shell.Get(), shellUser) && TokenUserOf(GetCurrentProcess(), ownUser) &&
           shellUser == ownUser;
}

// The desktop's IShellDispatch2: the shell window of the desktop, its active view, the view's
// automation object and that object's application. Any missing link means no shell answers.
bool FindDesktopDispatch(CComPtr<IShellDispatch2>& dispatch)
{
    // The ShellWindows collection is served by the shell's own process, hence the local-server
    // context.
    CComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.AddressAsVoid())))
        return false;
    // With CSIDL_DESKTOP and SWC_DESKTOP the search asks for the desktop window, and
    // SWFO_NEEDDISPATCH asks for its dispatch too. The window's handle comes back as a long and is
    // widened through LONG_PTR.
    VARIANT location{}, root{};
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    root.vt = VT_EMPTY;
    long window = 0;
    CComPtr<IDispatch> desktop;
    // Only exact S_OK counts: FindWindowSW returns S_FALSE when no window matches, which SUCCEEDED
    // would accept.
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Address()) !=
            S_OK ||
        !desktop || !ShellRunsAsThisUser(reinterpret_cast<HWND>(static_cast<LONG_PTR>(window))))
        return false;
    // Each step's result is the input of the next. The && chain stops at the first failed call,
    // and the owners release whatever was obtained up to that point.
    CComPtr<IServiceProvider> services;
    CComPtr<IShellBrowser> browser;
    CComPtr<IShellView> view;
    CComPtr<IDispatch> background;
    CComPtr<IShellFolderViewDual> folderView;
    CComPtr<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.AddressAsVoid())) &&
           SUCCEEDED(
               services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.AddressAsVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Address())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.AddressAsVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.AddressAsVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Address())) && application &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, dispatch.AddressAsVoid()));
}

// The three strings are allocated as BSTRs owned by CBstr, which frees them on return. The
// VARIANTs only borrow them, so they are never cleared separately.
bool OpenThroughDesktop(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder)
{
    CComPtr<IShellDispatch2> dispatch;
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

// Empty parameters or folder are passed as null, and the null verb picks the file's default verb.
bool OpenHere(HWND owner, const std::wstring& file, const std::wstring& parameters,
              const std::wstring& folder)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, nullptr, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
    // ShellExecuteW returns a value above 32 on success and an error code of 32 or less otherwise;
    // for example, 2 (file not found) gives false.
    return result > 32;
}

} // namespace

// Traced: elevated with shellAnswered gives AsDesktopUser whatever startedHere is. Elevated
// without an answer but started gives DirectElevated. Not elevated and started gives Direct. Any
// case with no handover that also did not start gives Failed.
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
    // A process that is not elevated already runs with the user's own rights, so handover is tried
    // only when elevated.
    const bool handedOver = elevated && OpenThroughDesktop(file, parameters, folder);
    // Starting here happens only when no handover took place, so a file is never started twice.
    const bool startedHere = !handedOver && OpenHere(owner, file, parameters, folder);
    return ChooseDesktopLaunch(elevated, handedOver, startedHere);
}

} // namespace qb
