// Common Controls loaded at run time: see CommonControls.h.
#include "runtime/win32/CommonControls.h"

#include <commctrl.h>

namespace qb {

bool InitCommonControlClasses(DWORD classes)
{
    // The activation context of the manifest redirects the name to the Common Controls 6
    // assembly before any search; without one, System32 alone is searched.
    HMODULE library = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        return false;
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    // Through a function type without parameters: GetProcAddress gives one of another type.
    const auto init = reinterpret_cast<InitFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "InitCommonControlsEx")));
    const INITCOMMONCONTROLSEX controls{sizeof controls, classes};
    // The library stays loaded: its window classes live as long as it does.
    return init && init(&controls);
}

} // namespace qb
