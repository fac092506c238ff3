// The DLL search both programs set before anything can load a DLL: System32 alone. The stub
// runs from a downloads folder, where any web page can leave a DLL beside it; a bare name that
// Windows or a shell component loads later must never find that one.
#pragma once

#include <windows.h>

namespace qb {

inline void RestrictDllSearch()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Takes the current folder out of the older search order too, for loads that name flags.
    SetDllDirectoryW(L"");
}

} // namespace qb
