// Built-in installer texts: RCDATA resources named by their language identifier (res/Setup.rc).
#include "runtime/BuiltInTexts.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace qb {
namespace {

// The languages of res/Setup.rc, each a resource named by its identifier, and the one used when
// none is close to the user's.
constexpr std::uint32_t kCarried[] = {0x404, 0x407, 0x409, 0x40c, 0x411, 0x804};
constexpr std::uint32_t kFallbackLanguage = 0x409;

} // namespace

bool LoadBuiltInTexts(std::uint32_t userLanguage, CInstallerTexts& texts)
{
    std::vector<std::string> codes;
    for (const std::uint32_t carried : kCarried)
        codes.push_back(LanguageCode(carried));
    const int match = MatchLanguage(codes, userLanguage);
    const std::uint32_t id = match < 0 ? kFallbackLanguage : kCarried[static_cast<std::size_t>(match)];
    for (const std::uint32_t tryId : {id, kFallbackLanguage}) {
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(tryId), MAKEINTRESOURCEW(10)); // RT_RCDATA
        HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (bytes &&
            texts.Parse(std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found))))
            return true;
    }
    return false;
}

} // namespace qb
