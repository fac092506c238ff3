// Maps POSIX locale names to Windows locale identifiers.
#include "platform/SystemLocale.h"

#include "platform/LanguageId.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace qb {
namespace {

struct LocaleEntry
{
    const char* name; // language, or language_TERRITORY
    std::uint32_t id;
};

// Territory-specific entries first; a bare language is its most common variant.
constexpr LocaleEntry kLocales[] = {
    {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"es_MX", 0x080A}, {"fr_CA", 0x0C0C}, {"de_AT", 0x0C07}, {"de_CH", 0x0807},
    {"zh", 0x0804},    {"en", 0x0409},    {"ja", 0x0411},    {"ko", 0x0412},    {"de", 0x0407},
    {"fr", 0x040C},    {"es", 0x0C0A},    {"it", 0x0410},    {"pt", 0x0416},    {"ru", 0x0419},
    {"nl", 0x0413},    {"pl", 0x0415},    {"sv", 0x041D},    {"da", 0x0406},    {"fi", 0x040B},
    {"nb", 0x0414},    {"no", 0x0414},    {"cs", 0x0405},    {"hu", 0x040E},    {"tr", 0x041F},
    {"el", 0x0408},    {"he", 0x040D},    {"ar", 0x0401},    {"th", 0x041E},    {"vi", 0x042A},
    {"uk", 0x0422},    {"id", 0x0421},    {"ro", 0x0418},    {"sk", 0x041B},    {"bg", 0x0402},
};

constexpr std::uint32_t kEnglishUs = 0x0409;

// Hong Kong and Macau have their own identifiers but use Traditional Chinese texts,
// which are filed under 0x0404: fold them there so a resource file needs one entry.
std::uint32_t Fold(std::uint32_t id)
{
    if (id == 0x0C04 || id == 0x1404)
        return 0x0404;
    if (id == 0x1004)
        return 0x0804;
    return id;
}

bool IsHexNumber(std::string_view text)
{
    if (text.empty() || text.size() > 8)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool IsKnownName(std::string_view text)
{
    if (text == "C")
        return true;
    for (const LocaleEntry& e : kLocales)
        if (text == e.name)
            return true;
    return false;
}

} // namespace

std::uint32_t LocaleIdFromName(std::string_view name)
{
    // Drop ".codeset" and "@modifier".
    size_t cut = name.find_first_of(".@");
    if (cut != std::string_view::npos)
        name = name.substr(0, cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return kEnglishUs;
    for (const LocaleEntry& e : kLocales)
        if (name == e.name)
            return Fold(e.id);
    std::string_view language = name.substr(0, name.find('_'));
    for (const LocaleEntry& e : kLocales)
        if (language == e.name)
            return Fold(e.id);
    return kEnglishUs;
}

std::uint32_t GetSystemLocaleId()
{
    if (const char* forced = std::getenv(kLocaleOverrideVariable); forced && *forced) {
        std::string_view text(forced);
        // A locale name wins over a hexadecimal reading ("de" is a language, not 0xDE).
        if (text.find_first_of("_.@") != std::string_view::npos || !IsHexNumber(text) || IsKnownName(text))
            return LocaleIdFromName(text);
        std::uint32_t id = 0;
        if (ParseLanguageId(text, id) && id != 0)
            return id;
        return LocaleIdFromName(text);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return LocaleIdFromName(value);
    return kEnglishUs;
}

} // namespace qb
