// The uninstaller the stub carries: a package built on such a stub names that copy (a record of
// flag kFlagCarried) instead of packing the uninstaller again, when the copy is the very file
// the build would pack.
#pragma once

#include "package/PackageLayout.h"
#include "package/build/BuildLists.h"

#include <cstdint>
#include <string>

namespace qb {

struct CarriedRecord
{
    FileRecord record; // flag kFlagCarried, position 0, length the uninstaller's size
    std::uint32_t crc = 0;
};

// Takes the uninstaller's entry (flag kFlagUninstaller) out of `lists` and gives its carried
// record when the stub `stubPath` carries a copy of the same size and CRC-32 as the entry's
// source. False, with `lists` unchanged, when the stub carries none, another one, or a file
// cannot be read (the uninstaller is then packed as before).
bool TakeCarriedUninstaller(const std::string& stubPath, BuildLists& lists, CarriedRecord& carried);

} // namespace qb
