// The loader's carried-uninstaller place (PackageLayout.h, kCarriedUninstallerMark): the size and
// CRC-32 of the uninstaller it carries, which the build reads from the stub.
#pragma once

#include <cstdint>

namespace qb {

struct CarriedProgram
{
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// The carried uninstaller as the place names it.
CarriedProgram CarriedUninstaller();

} // namespace qb
