// The installer file's own program, the loader: it carries the installer runtime and the
// uninstaller packed, writes both into a private folder, runs the runtime on this installer file
// with the command line it was given, waits, removes the folder and ends with the runtime's exit
// code. The icon and the password place the builder patches are in this program; the runtime
// gets both from here.
#include "runtime/ExitCodes.h"
#include "runtime/loader/CarriedRuntime.h"
#include "runtime/loader/CarriedRuntimeFacts.h"
#include "runtime/loader/CarriedUninstallerSlot.h"
#include "runtime/loader/LoaderFolder.h"
#include "runtime/loader/LoaderIcon.h"
#include "runtime/loader/LoaderMessage.h"
#include "runtime/loader/WideAppend.h"
#include "runtime/win32/DllSearch.h"
#include "runtime/win32/StubPassword.h"

#include <windows.h>

#include <initializer_list>

namespace qb {
namespace {

constexpr wchar_t kLoaderSwitchWide[] = L"/QBLOADER=";
// The uninstaller's name in the private folder, where the runtime looks for it (LoaderHandoff.h).
constexpr wchar_t kCarriedUninstallerName[] = L"Quil-UnInstall.exe";
// The longest path Windows gives for a module.
constexpr DWORD kMaxPath = 32768;

// Memory of the process heap, freed when it goes out of scope.
class CHeapBlock
{
public:
    explicit CHeapBlock(std::size_t size) : m_bytes(HeapAlloc(GetProcessHeap(), 0, size)) {}
    ~CHeapBlock()
    {
        if (m_bytes)
            HeapFree(GetProcessHeap(), 0, m_bytes);
    }
    CHeapBlock(const CHeapBlock&) = delete;
    CHeapBlock& operator=(const CHeapBlock&) = delete;
    template <typename T> T* As() const { return static_cast<T*>(m_bytes); }

private:
    void* m_bytes;
};

// The password in decimal.
void PasswordText(std::uint32_t password, wchar_t (&text)[12])
{
    wchar_t reversed[12];
    int count = 0;
    do {
        reversed[count++] = static_cast<wchar_t>(L'0' + password % 10);
        password /= 10;
    } while (password != 0);
    for (int i = 0; i < count; ++i)
        text[i] = reversed[count - 1 - i];
    text[count] = L'\0';
}

// Starts the runtime with `commandLine`, the standard handles passed on (a console's /? and a
// silent install's messages reach it), and waits for its exit code. False when it cannot start.
bool RunAndWait(const wchar_t* program, wchar_t* commandLine, DWORD& exitCode)
{
    STARTUPINFOW startup;
    GetStartupInfoW(&startup);
    startup.cb = sizeof startup;
    startup.lpReserved = nullptr;
    startup.lpDesktop = nullptr;
    startup.lpTitle = nullptr;
    startup.cbReserved2 = 0;
    startup.lpReserved2 = nullptr;
    if (!(startup.dwFlags & STARTF_USESTDHANDLES)) {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        if (startup.hStdInput || startup.hStdOutput || startup.hStdError)
            startup.dwFlags |= STARTF_USESTDHANDLES;
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    // The wizard's first window may come to the front, as the installer's own would have.
    AllowSetForegroundWindow(process.dwProcessId);
    WaitForSingleObject(process.hProcess, INFINITE);
    const bool known = GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return known;
}

// Windows' reason for the last failure, in the language of Windows.
void SystemReason(DWORD error, wchar_t (&text)[512])
{
    text[0] = L'\0';
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, 512, nullptr);
    // Without the line end Windows puts after it.
    for (DWORD i = length; i > 0 && (text[i - 1] == L'\r' || text[i - 1] == L'\n'); --i)
        text[i - 1] = L'\0';
}

// Unpacks the carried runtime, with this file's icon, into `folder` as `name`, and the carried
// uninstaller beside it as kCarriedUninstallerName, for the runtime to install. kExitInstalled,
// kExitPackageDamaged when they do not unpack, or kExitWriteFailed.
int PlaceRuntime(CLoaderFolder& folder, const wchar_t* name)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kCarriedRuntimeResource), RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void* packed = loaded ? LockResource(loaded) : nullptr;
    const CarriedProgram uninstaller = CarriedUninstaller();
    const CarriedPart parts[] = {{kCarriedRuntimeSize, kCarriedRuntimeCrc},
                                 {uninstaller.size, uninstaller.crc}};
    CHeapBlock programs(static_cast<std::size_t>(kCarriedRuntimeSize) + uninstaller.size);
    std::uint8_t* runtime = programs.As<std::uint8_t>();
    if (!runtime)
        return kExitWriteFailed;
    if (!packed || !UnpackCarriedParts(static_cast<const std::uint8_t*>(packed),
                                       SizeofResource(nullptr, resource), runtime, parts, 2))
        return kExitPackageDamaged;
    // The wizard's window shows the runtime's icon: the author's, which the build put into this file.
    CopyOwnIcon(runtime, kCarriedRuntimeSize);
    return folder.WriteFile(name, runtime, kCarriedRuntimeSize) &&
                   folder.WriteFile(kCarriedUninstallerName, runtime + kCarriedRuntimeSize, uninstaller.size)
               ? kExitInstalled
               : kExitWriteFailed;
}

int RunLoader(const wchar_t* tail)
{
    CHeapBlock installer(kMaxPath * sizeof(wchar_t));
    wchar_t* installerFile = installer.As<wchar_t>();
    if (!installerFile)
        return kExitWriteFailed;
    const DWORD length = GetModuleFileNameW(nullptr, installerFile, kMaxPath);
    if (length == 0 || length >= kMaxPath)
        return kExitPackageDamaged;
    auto fail = [&](int exitCode, LoaderText text, const wchar_t* insert1 = L"",
                    const wchar_t* insert2 = L"") {
        return ReportLoaderFailure(exitCode, tail, installerFile, text, insert1, insert2);
    };

    // The runtime takes the installer's file name: Windows names its windows and taskbar button,
    // and wine its window class, after the program file, as they were before the loader.
    const wchar_t* name = installerFile;
    for (const wchar_t* p = installerFile; *p; ++p)
        if (*p == L'\\')
            name = p + 1;
    CLoaderFolder folder;
    const int placed = PlaceRuntime(folder, name);
    if (placed == kExitPackageDamaged)
        return fail(placed, kTextPackageDamaged);
    if (placed != kExitInstalled)
        return fail(placed, kTextWriteFile, name);

    // "<runtime>" /QBLOADER=<password>:"<installer>" <tail>
    wchar_t password[12];
    PasswordText(StubPassword(), password);
    const std::size_t capacity = kMaxPath * 2 + 64 + static_cast<std::size_t>(lstrlenW(tail));
    CHeapBlock line(capacity * sizeof(wchar_t));
    wchar_t* text = line.As<wchar_t>();
    wchar_t* end = text ? AppendWide(text, capacity, text, L"\"") : nullptr;
    for (const wchar_t* part :
         {folder.FilePath(), L"\" ", kLoaderSwitchWide, static_cast<const wchar_t*>(password), L":\"",
          static_cast<const wchar_t*>(installerFile), L"\" ", tail})
        end = AppendWide(text, capacity, end, part);
    DWORD exitCode = 0;
    if (!end || !RunAndWait(folder.FilePath(), text, exitCode)) {
        wchar_t reason[512];
        SystemReason(end ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY, reason);
        return fail(kExitWriteFailed, kTextProgramStart, folder.FilePath(), reason);
    }
    return static_cast<int>(exitCode);
}

} // namespace
} // namespace qb

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    // Before anything can load a DLL: the loader runs from a downloads folder too.
    qb::RestrictDllSearch();
    return qb::RunLoader(commandLine ? commandLine : L"");
}
