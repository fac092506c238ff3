// The program folder from the module file name.
#include "platform/ExecutableDir.h"

#include "platform/WideText.h"

#include <windows.h>

namespace qb {

std::string GetExecutableDir()
{
    std::wstring path(MAX_PATH, L'\0');
    // A result equal to the buffer size means the name was cut off, so the buffer doubles (260,
    // 520, …) until the whole name fits.
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The returned folder keeps its trailing separator; a name with no separator gives an empty
    // string.
    std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return {};
    return NarrowToUtf8(path.substr(0, cut + 1));
}

} // namespace qb
