// The user's settings in the registry, under HKEY_CURRENT_USER.
#include "platform/SettingsStore.h"

#include "platform/WideText.h"

#include <windows.h>

namespace qb {
namespace {

// Key paths are written with a leading "\"; the registry wants them without.
std::wstring KeyPath(std::string_view key)
{
    // For example, "\a\b" becomes "a\b".
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    return WidenUtf8(key);
}

class RegistrySettingsStore : public ISettingsStore
{
public:
    bool GetString(std::string_view key, std::string_view name, std::string& value) override
    {
        const std::wstring path = KeyPath(key), wideName = WidenUtf8(name);
        DWORD size = 0;
        // The first call passes no buffer and only learns the size in bytes. RRF_RT_REG_SZ makes a
        // value of any other type fail here.
        if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                         &size) != ERROR_SUCCESS)
            return false;
        // One spare character beyond the reported size leaves room for a terminator. The text is
        // then cut at the first null, so no trailing zeros reach the caller.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), wideName.c_str(), RRF_RT_REG_SZ, nullptr,
                         text.data(), &size) != ERROR_SUCCESS)
            return false;
        text.resize(wcsnlen(text.c_str(), text.size()));
        value = NarrowToUtf8(text);
        return true;
    }

    bool SetString(std::string_view key, std::string_view name, std::string_view value) override
    {
        const std::wstring wideValue = WidenUtf8(value);
        // The byte count includes the terminating null.
        return RegSetKeyValueW(HKEY_CURRENT_USER, KeyPath(key).c_str(), WidenUtf8(name).c_str(), REG_SZ,
                               wideValue.c_str(),
                               static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    bool RemoveValue(std::string_view key, std::string_view name) override
    {
        LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, KeyPath(key).c_str(), WidenUtf8(name).c_str());
        // A value or key that is already absent counts as removed.
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
};

} // namespace

ISettingsStore& GetUserSettingsStore()
{
    // One store serves the whole process and is built on the first call, which C++ makes
    // thread-safe; the class itself holds no state.
    static RegistrySettingsStore store;
    return store;
}

} // namespace qb
