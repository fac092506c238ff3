// The built-in installer texts: the language chosen among the program's own.
#include "runtime/BuiltInTexts.h"

#include <charconv>

namespace qb {
namespace {

constexpr const char* kFallbackLanguage = "409";

} // namespace

bool LoadBuiltInTexts(const std::string& language, CInstallerTexts& texts)
{
    if (!texts.Parse(ReadBuiltInTexts()))
        return false;
    std::uint32_t id = 0;
    // The whole string must be hex digits; for example "804" gives 0x804. Any other character, or
    // an empty string, skips matching.
    auto [end, ec] = std::from_chars(language.data(), language.data() + language.size(), id, 16);
    const int match = ec == std::errc() && end == language.data() + language.size()
                          ? MatchLanguage(texts.GetLanguages(), id)
                          : -1;
    // Falls back when nothing matches or the match cannot be selected. True is returned whenever
    // the texts parse.
    if (match < 0 || !texts.SelectLanguage(texts.GetLanguages()[static_cast<std::size_t>(match)]))
        texts.SelectLanguage(kFallbackLanguage);
    return true;
}

} // namespace qb
