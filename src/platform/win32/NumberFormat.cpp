// The decimal separator of the user's number format.
#include "platform/NumberFormat.h"

#include "platform/WideText.h"

#include <windows.h>

namespace qb {

std::string GetDecimalSeparator()
{
    wchar_t buffer[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) <= 1)
        return ".";
    std::string separator = NarrowToUtf8(buffer);
    return separator.empty() ? std::string(".") : separator;
}

} // namespace qb
