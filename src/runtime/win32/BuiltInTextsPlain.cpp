// The built-in texts of the installer program and the uninstaller: the language files as they
// are, one resource each named by its language identifier (res/Texts.rc), joined here.
#include "runtime/win32/BuiltInTexts.h"

#include <windows.h>

#include <cstdint>

namespace qb {

std::string ReadBuiltInTexts()
{
    std::string joined;
    for (std::uint32_t id : kBuiltInLanguages) {
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            continue;
        std::string_view text(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        joined.append(text).append("\r\n");
    }
    return joined;
}

} // namespace qb
