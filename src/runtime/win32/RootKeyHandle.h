// The Win32 handles of the registry's root keys, beside the names in common/RegistryRoots.h.
#pragma once

#include "common/RegistryRoots.h"

#include <windows.h>

namespace qb {

// The handle of kRegistryRoots[index]; null outside the table.
inline HKEY RootKeyHandle(int index)
{
    // Same order as kRegistryRoots.
    static const HKEY kHandles[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                                    HKEY_CURRENT_CONFIG};
    static_assert(std::size(kHandles) == kRegistryRootCount);
    return index >= 0 && static_cast<std::size_t>(index) < kRegistryRootCount ? kHandles[index] : nullptr;
}

} // namespace qb
