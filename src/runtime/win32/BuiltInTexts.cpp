// The built-in installer texts: the language chosen among the program's own.
#include "runtime/win32/BuiltInTexts.h"

#include "platform/LanguageId.h"

#include <cstdint>

namespace qb {
namespace {

constexpr const char* kFallbackLanguage = "409";

} // namespace

bool LoadBuiltInTexts(const std::string& language, CInstallerTexts& texts)
{
    if (!texts.Parse(ReadBuiltInTexts()))
        return false;
    std::uint32_t id = 0;
    const int match = ParseLanguageId(language, id) ? MatchLanguage(texts.GetLanguages(), id) : -1;
    if (match < 0 || !texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]))
        texts.SelectLanguage(kFallbackLanguage);
    return true;
}

} // namespace qb
