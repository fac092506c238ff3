// The built-in installer texts, read from the program's own resources.
#include "runtime/win32/BuiltInTexts.h"

#include <windows.h>

#include <cstdint>

namespace qb {
namespace {

constexpr std::uint32_t kBuiltInLanguages[] = {0x804, 0x404, 0x409, 0x411, 0x407, 0x40c};
constexpr const char* kFallbackLanguage = "409";

} // namespace

bool LoadBuiltInTexts(const std::string& language, CInstallerTexts& texts)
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
    if (!texts.Parse(joined))
        return false;
    std::uint32_t id = 0;
    const int match = ParseLanguageCode(language, id) ? MatchLanguage(texts.GetLanguages(), id) : -1;
    if (match < 0 || !texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]))
        texts.SelectLanguage(kFallbackLanguage);
    return true;
}

} // namespace qb
