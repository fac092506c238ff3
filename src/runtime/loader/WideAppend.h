// Joining wide texts in fixed buffers, for the loader: no printf and no std::wstring, whose C and
// C++ library code would weigh more than the loader itself.
#pragma once

#include <cstddef>

namespace qb {

// `text` written at `at` of `buffer` (`capacity` characters) and ended by a zero; gives the new
// end, or null when it does not fit or `at` is null (so calls can be chained).
inline wchar_t* AppendWide(wchar_t* buffer, std::size_t capacity, wchar_t* at, const wchar_t* text)
{
    if (!at)
        return nullptr;
    while (*text) {
        if (static_cast<std::size_t>(at - buffer) + 1 >= capacity)
            return nullptr;
        *at++ = *text++;
    }
    *at = L'\0';
    return at;
}

} // namespace qb
