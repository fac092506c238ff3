// The window classes of Common Controls for both programs, without an import of COMCTL32: it is
// no KnownDLL, so an import of it would be looked up beside the program (a downloads folder)
// before any code runs. It is loaded once the DLL search is restricted (DllSearch.h).
#pragma once

#include <windows.h>

namespace qb {

// Loads COMCTL32 (the Common Controls 6 assembly the manifest names, else System32's) and
// registers the classes of `classes` (ICC_ flags of InitCommonControlsEx). False when it cannot
// be loaded or refuses; the standard classes of USER32 still work then.
bool InitCommonControlClasses(DWORD classes);

} // namespace qb
