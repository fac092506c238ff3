// Win32 calls behind the system actions of the installer and uninstaller.
#include "runtime/win32/WindowsActions.h"

#include "platform/WideText.h"
#include "runtime/CommandLine.h"
#include "runtime/win32/ComApartment.h"
#include "runtime/win32/Handles.h"
#include "runtime/win32/RootKeyHandle.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

namespace qb {
namespace {

// Under HKEY_LOCAL_MACHINE: maps each font's registry name to its file; AddFont writes the value
// and RemoveFont clears it.
constexpr const wchar_t* kFontsKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// Under HKEY_LOCAL_MACHINE: one DWORD count per file path, read by GetSharedCount and written by
// SetSharedCount.
constexpr const wchar_t* kSharedDllsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// Added to each CKey access mask and passed to RegDeleteKeyExW, so those opens, creates and
// deletes reach the 64-bit view even from a 32-bit process.
constexpr REGSAM kView = KEY_WOW64_64KEY;

// Stores the message only when the caller asked for one and returns false every time, so callers
// can write `return ok || Fail(...)`.
bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

std::string SystemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    // FormatMessageW allocates the buffer itself, which is why the address of the pointer is
    // passed, cast as the buffer.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // System texts end in CR LF; trimming them keeps the message on one line when other text is
    // appended to it.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // With no system text the code is named by number, e.g. 5000 becomes "error 5000".
    return text.empty() ? "error " + std::to_string(code) : NarrowToUtf8(text);
}

bool FailCode(std::string* error, LSTATUS code)
{
    // Registry calls return LSTATUS; the cast lets the same system lookup name them.
    return Fail(error, SystemMessage(static_cast<DWORD>(code)));
}

// Roots come canonical from the install steps: the full name exactly.
HKEY RootKey(const std::string& name)
{
    // Only an exact, canonical name is matched; CKey and DeleteRegistryTree treat a null root as
    // invalid.
    return RootKeyHandle(RegistryRootIndexExact(name));
}

// An open key of the registry's 64-bit view, closed when it goes.
class CKey : public CRegistryKey
{
public:
    LSTATUS Open(HKEY root, const std::wstring& subKey, REGSAM access)
    {
        // A null root fails with ERROR_INVALID_HANDLE and never reaches the registry.
        return root ? RegOpenKeyExW(root, subKey.c_str(), 0, access | kView, Address())
                    : ERROR_INVALID_HANDLE;
    }
    LSTATUS Create(HKEY root, const std::wstring& subKey, REGSAM access)
    {
        // Opens the key or makes it, along with the parents it lacks; option 0 makes it
        // non-volatile.
        return root ? RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, access | kView, nullptr, Address(),
                                      nullptr)
                    : ERROR_INVALID_HANDLE;
    }
};

bool IsMissing(LSTATUS code)
{
    // Both codes mean the key or value is already gone, which the delete actions count as success.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool SetValue(HKEY key, const std::wstring& name, DWORD type, const void* data, std::size_t size,
              std::string* error)
{
    const LSTATUS code =
        RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    return code == ERROR_SUCCESS || FailCode(error, code);
}

void BroadcastFontChange()
{
    // Tells top-level windows that the font list changed; SMTO_ABORTIFHUNG and a 2000 ms limit
    // keep a hung window from stalling the caller.
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
}

} // namespace

bool CWindowsActions::RegistryKeyExists(const std::string& root, const std::string& subKey)
{
    CKey key;
    // Only tests whether the key opens for reading, so a key that exists but denies KEY_READ also
    // reports false.
    return key.Open(RootKey(root), WidenUtf8(subKey), KEY_READ) == ERROR_SUCCESS;
}

bool CWindowsActions::ReadRegistryString(const std::string& root, const std::string& subKey,
                                         const std::string& name, std::string& value)
{
    CKey key;
    // A missing key or value, or a value of any type but REG_SZ, gives false and leaves `value`
    // untouched.
    if (key.Open(RootKey(root), WidenUtf8(subKey), KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return false;
    const std::wstring wideName = WidenUtf8(name);
    DWORD type = 0, size = 0;
    // This first query passes no buffer, so it asks only for the type and the byte size.
    if (RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Room for the reported bytes plus one wide char, so the text ends in a null even when the
    // stored value has none; for example, 10 bytes gives 6 wchar_t.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // Queried again with the real buffer; a value that grew in between fails here and reads as
    // false.
    if (RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Cuts at the first null, which drops the terminator and anything after it.
    text.resize(wcsnlen(text.c_str(), text.size()));
    value = NarrowToUtf8(text);
    return true;
}

bool CWindowsActions::CreateRegistryKey(const std::string& root, const std::string& subKey,
                                        std::string* error)
{
    CKey key;
    // Creating a key that already exists opens it, so this succeeds when the key is already there.
    const LSTATUS code = key.Create(RootKey(root), WidenUtf8(subKey), KEY_WRITE);
    return code == ERROR_SUCCESS || FailCode(error, code);
}

bool CWindowsActions::WriteRegistryValue(const std::string& root, const std::string& subKey,
                                         const std::string& name, const RegistryData& data,
                                         std::string* error)
{
    CKey key;
    // The key is created when it is missing, so a value can be written to a new path in one step.
    const LSTATUS code = key.Create(RootKey(root), WidenUtf8(subKey), KEY_WRITE);
    if (code != ERROR_SUCCESS)
        return FailCode(error, code);
    const std::wstring wideName = WidenUtf8(name);
    switch (data.type) {
    case RegistryData::Type::String: {
        const std::wstring text = WidenUtf8(data.text);
        // REG_SZ sizes count the terminating null, so "abc" is stored as 8 bytes.
        return SetValue(key.Get(), wideName, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t),
                        error);
    }
    case RegistryData::Type::Dword: {
        const DWORD number = data.number;
        return SetValue(key.Get(), wideName, REG_DWORD, &number, sizeof number, error);
    }
    case RegistryData::Type::Binary:
        return SetValue(key.Get(), wideName, REG_BINARY, data.bytes.data(), data.bytes.size(), error);
    }
    // Reached only for a type the switch does not name, which is reported as an invalid data type.
    return Fail(error, SystemMessage(ERROR_INVALID_DATATYPE));
}

bool CWindowsActions::DeleteRegistryValue(const std::string& root, const std::string& subKey,
                                          const std::string& name, std::string* error)
{
    CKey key;
    LSTATUS code = key.Open(RootKey(root), WidenUtf8(subKey), KEY_SET_VALUE);
    // A missing key means the value is already gone, so this is success, not an error.
    if (IsMissing(code))
        return true;
    if (code != ERROR_SUCCESS)
        return FailCode(error, code);
    code = RegDeleteValueW(key.Get(), WidenUtf8(name).c_str());
    // A value that is already gone counts as deleted, so removing it twice is harmless.
    return code == ERROR_SUCCESS || IsMissing(code) || FailCode(error, code);
}

bool CWindowsActions::DeleteRegistryTree(const std::string& root, const std::string& subKey,
                                         std::string* error)
{
    HKEY rootKey = RootKey(root);
    const std::wstring wide = WidenUtf8(subKey);
    // An empty subkey is refused, so the tree delete always names a key below the root.
    if (!rootKey || wide.empty())
        return Fail(error, SystemMessage(ERROR_INVALID_PARAMETER));
    LSTATUS code = RegDeleteTreeW(rootKey, wide.c_str());
    // A tree that is already gone is not an error; RegDeleteKeyExW then removes the key in the
    // 64-bit view, where a missing key also counts as done.
    if (code != ERROR_SUCCESS && !IsMissing(code))
        return FailCode(error, code);
    code = RegDeleteKeyExW(rootKey, wide.c_str(), kView, 0);
    return code == ERROR_SUCCESS || IsMissing(code) || FailCode(error, code);
}

bool CWindowsActions::DeleteEmptyRegistryKey(const std::string& root, const std::string& subKey)
{
    // The key is queried in its own scope, so its handle is closed before the delete below.
    DWORD keys = 0, values = 0;
    {
        CKey key;
        // Failing to open or query the key gives false, with no error text.
        if (key.Open(RootKey(root), WidenUtf8(subKey), KEY_READ) != ERROR_SUCCESS ||
            RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
    }
    // Deleted only when the key has no subkeys and no values; a key with anything in it stays, and
    // false is returned.
    return keys == 0 && values == 0 &&
           RegDeleteKeyExW(RootKey(root), WidenUtf8(subKey).c_str(), kView, 0) == ERROR_SUCCESS;
}

bool CWindowsActions::CreateShortcut(const ShortcutData& shortcut, std::string* error)
{
    // The calling thread should have COM already; this only makes sure (declared first, so the
    // link objects are released before it ends).
    CComApartment apartment;
    CComPtr<IShellLinkW> link;
    // An in-process shell link object; a failure to create it is told by its HRESULT's system
    // text.
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.Address()));
    if (FAILED(result))
        return Fail(error, SystemMessage(static_cast<DWORD>(result)));
    // The setters' results are not checked; only the save decides success.
    link->SetPath(WidenUtf8(shortcut.target).c_str());
    link->SetArguments(WidenUtf8(shortcut.arguments).c_str());
    link->SetWorkingDirectory(WidenUtf8(shortcut.workingFolder).c_str());
    link->SetDescription(WidenUtf8(shortcut.description).c_str());
    if (!shortcut.iconPath.empty())
        link->SetIconLocation(WidenUtf8(shortcut.iconPath).c_str(), 0);
    CComPtr<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Address()));
    if (SUCCEEDED(result))
        result = file->Save(WidenUtf8(shortcut.linkPath).c_str(), TRUE);
    return SUCCEEDED(result) || Fail(error, SystemMessage(static_cast<DWORD>(result)));
}

bool CWindowsActions::AddFont(const std::string& fontPath, const std::string& registryName,
                              std::string* error)
{
    const std::wstring widePath = WidenUtf8(fontPath);
    // AddFontResourceW returns the number of fonts it added; 0 is reported as invalid data.
    if (AddFontResourceW(widePath.c_str()) == 0)
        return Fail(error, SystemMessage(ERROR_INVALID_DATA));
    // The broadcast lets running programs see the font now; the registry value written below lists
    // it in the fonts key.
    BroadcastFontChange();
    CKey key;
    const LSTATUS code = key.Create(HKEY_LOCAL_MACHINE, kFontsKey, KEY_WRITE);
    if (code != ERROR_SUCCESS)
        return FailCode(error, code);
    // Fonts of the fonts folder are listed by their file name alone.
    const std::size_t separator = widePath.find_last_of(L'\\');
    // For example, C:\Windows\Fonts\Foo.ttf gives Foo.ttf; a path with no backslash is taken
    // whole.
    const std::wstring name = separator == std::wstring::npos ? widePath : widePath.substr(separator + 1);
    return SetValue(key.Get(), WidenUtf8(registryName), REG_SZ, name.c_str(),
                    (name.size() + 1) * sizeof(wchar_t), error);
}

bool CWindowsActions::RemoveFont(const std::string& fontPath, const std::string& registryName,
                                 std::string* error)
{
    // The unload result is not checked; the registry value is handled either way.
    RemoveFontResourceW(WidenUtf8(fontPath).c_str());
    BroadcastFontChange();
    CKey key;
    LSTATUS code = key.Open(HKEY_LOCAL_MACHINE, kFontsKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    // With no fonts key there is nothing to remove.
    if (IsMissing(code))
        return true;
    if (code != ERROR_SUCCESS)
        return FailCode(error, code);
    // Only the value this install wrote: one that names another file now belongs to the font
    // that took the name over.
    const std::wstring name = WidenUtf8(registryName);
    const std::wstring widePath = WidenUtf8(fontPath);
    const std::size_t separator = widePath.find_last_of(L'\\');
    const std::wstring fileName = separator == std::wstring::npos ? widePath : widePath.substr(separator + 1);
    // Room for MAX_PATH characters and a null; a longer value fails the query and is left in
    // place, with true returned.
    std::wstring data(MAX_PATH + 1, L'\0');
    DWORD type = 0, size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    code = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                            &size);
    if (IsMissing(code))
        return true;
    // Trimmed at the first null within the bytes read; on a failed read it is emptied.
    data.resize(code == ERROR_SUCCESS ? wcsnlen(data.c_str(), size / sizeof(wchar_t)) : 0);
    // The value is deleted only when it is a string naming this font, by file name or full path,
    // compared ordinally and ignoring case, so FOO.TTF matches Foo.ttf; anything else is left
    // alone and true is returned.
    if (code != ERROR_SUCCESS || type != REG_SZ ||
        (CompareStringOrdinal(data.c_str(), -1, fileName.c_str(), -1, TRUE) != CSTR_EQUAL &&
         CompareStringOrdinal(data.c_str(), -1, widePath.c_str(), -1, TRUE) != CSTR_EQUAL))
        return true;
    code = RegDeleteValueW(key.Get(), name.c_str());
    return code == ERROR_SUCCESS || IsMissing(code) || FailCode(error, code);
}

bool CWindowsActions::RegisterComponent(const std::string& path, bool unregister, std::string* error)
{
    // Registration entry points create COM objects of their own.
    CComApartment apartment;
    // The component's own folder for the DLLs it imports, then System32: never the installer's
    // folder or the current one.
    const CLibrary module(
        LoadLibraryExW(WidenUtf8(path).c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    // The last error of LoadLibraryExW becomes the message.
    if (!module)
        return Fail(error, SystemMessage(GetLastError()));
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    FARPROC address = GetProcAddress(module.Get(), entryName);
    bool done = false;
    if (!address)
        Fail(error, SystemMessage(ERROR_PROC_NOT_FOUND) + " (" + entryName + ")");
    else {
        // The entry point takes no arguments and returns HRESULT.
        HRESULT(WINAPI * entry)() = nullptr;
        static_assert(sizeof entry == sizeof address);
        // Copying the address bytes turns FARPROC into that type without a function-pointer cast;
        // the assert checks that both sizes agree.
        std::memcpy(&entry, &address, sizeof entry);
        const HRESULT result = entry();
        // A failing HRESULT is named by its system text, with the entry point's name appended.
        done = SUCCEEDED(result) ||
               Fail(error, SystemMessage(static_cast<DWORD>(result)) + " (" + entryName + ")");
    }
    return done;
}

bool CWindowsActions::RunProgram(const std::string& program, const std::string& arguments,
                                 const std::string& workingFolder, std::uint32_t& exitCode,
                                 std::string* error)
{
    const std::wstring application = WidenUtf8(program);
    // CreateProcessW may write into the command line, so the command line is kept in a mutable
    // wstring built by MakeCommandLine.
    std::wstring commandLine = WidenUtf8(MakeCommandLine(program, arguments));
    const std::wstring folder = WidenUtf8(workingFolder);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // No handles are inherited; an empty working folder keeps the caller's current folder.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return Fail(error, SystemMessage(GetLastError()));
    const CKernelHandle thread(process.hThread), running(process.hProcess);
    // Waits with no time limit, so this returns only once the program has ended.
    WaitForSingleObject(running.Get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(running.Get(), &code);
    // True means only that the program ran; its own result is handed back in exitCode, whatever it
    // is.
    exitCode = code;
    return true;
}

std::int64_t CWindowsActions::GetSharedCount(const std::string& path)
{
    DWORD value = 0, size = sizeof value;
    // RRF_SUBKEY_WOW6464KEY reads the 64-bit view, and only a REG_DWORD value is accepted.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSharedDllsKey, WidenUtf8(path).c_str(),
                     RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value, &size) != ERROR_SUCCESS)
        return -1;
    // Every DWORD fits in int64, so counts up to 4294967295 come back as positive.
    return value;
}

bool CWindowsActions::SetSharedCount(const std::string& path, std::int64_t count, std::string* error)
{
    CKey key;
    const LSTATUS code = key.Create(HKEY_LOCAL_MACHINE, kSharedDllsKey, KEY_WRITE);
    if (code != ERROR_SUCCESS)
        return FailCode(error, code);
    const std::wstring name = WidenUtf8(path);
    // A count of 0 or less removes the value instead of storing it; a value that is already gone
    // counts as success.
    if (count <= 0) {
        const LSTATUS deleted = RegDeleteValueW(key.Get(), name.c_str());
        return deleted == ERROR_SUCCESS || IsMissing(deleted) || FailCode(error, deleted);
    }
    // Counts above the DWORD range are capped, so 5000000000 is stored as 4294967295.
    const DWORD value = count > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<DWORD>(count);
    return SetValue(key.Get(), name, REG_DWORD, &value, sizeof value, error);
}

bool CWindowsActions::RemoveFileInUse(const std::string& path, std::string* error)
{
    const std::wstring wide = WidenUtf8(path);
    // Clears attributes such as read-only that would stop DeleteFileW; the result is not needed.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A file that is already gone counts as removed.
    if (DeleteFileW(wide.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    // A running program cannot be deleted but can be moved aside; the moved file goes when
    // Windows restarts.
    const std::wstring aside = wide + L".~qbdel";
    // Renamed to the path plus ".~qbdel", replacing any file of that name, so the original path is
    // free now.
    if (MoveFileExW(wide.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Its result is not checked, since the rename has already freed the path.
        MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return true;
    }
    // When even the rename fails, the file itself is queued for deletion when Windows restarts.
    if (MoveFileExW(wide.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        return true;
    // GetLastError here reports the failure of the last MoveFileExW.
    return Fail(error, SystemMessage(GetLastError()));
}

} // namespace qb
