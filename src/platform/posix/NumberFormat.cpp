// The decimal separator from the environment's LC_NUMERIC locale.
#include "platform/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>

namespace qb {

std::string GetDecimalSeparator()
{
    // "" takes the category from the environment, whatever the process's own setlocale says.
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return ".";
    const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
    std::string separator = radix && *radix ? radix : ".";
    ::freelocale(locale);
    return separator;
}

} // namespace qb
