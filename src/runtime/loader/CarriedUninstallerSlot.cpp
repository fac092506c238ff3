// The carried-uninstaller place: the mark the build searches for, then the size and CRC-32.
#include "runtime/loader/CarriedUninstallerSlot.h"

#include "package/PackageLayout.h"
#include "runtime/loader/CarriedRuntimeFacts.h"

namespace qb {

static_assert(kCarriedUninstallerSlotSize == 24, "the mark of 16 bytes, a 32-bit size and a CRC-32");

constexpr std::uint8_t FactByte(std::uint32_t value, int index)
{
    return static_cast<std::uint8_t>(value >> (8 * index));
}

// Volatile and exported, as the password place is: the bytes stay in the program, and the loader
// reads them, so what the build reads is what the loader checks.
extern "C" {
extern volatile const std::uint8_t qbCarriedUninstallerSlot[kCarriedUninstallerSlotSize];
volatile const std::uint8_t qbCarriedUninstallerSlot[kCarriedUninstallerSlotSize] = {
    kCarriedUninstallerMark[0],           kCarriedUninstallerMark[1],
    kCarriedUninstallerMark[2],           kCarriedUninstallerMark[3],
    kCarriedUninstallerMark[4],           kCarriedUninstallerMark[5],
    kCarriedUninstallerMark[6],           kCarriedUninstallerMark[7],
    kCarriedUninstallerMark[8],           kCarriedUninstallerMark[9],
    kCarriedUninstallerMark[10],          kCarriedUninstallerMark[11],
    kCarriedUninstallerMark[12],          kCarriedUninstallerMark[13],
    kCarriedUninstallerMark[14],          kCarriedUninstallerMark[15],
    FactByte(kCarriedUninstallerSize, 0), FactByte(kCarriedUninstallerSize, 1),
    FactByte(kCarriedUninstallerSize, 2), FactByte(kCarriedUninstallerSize, 3),
    FactByte(kCarriedUninstallerCrc, 0),  FactByte(kCarriedUninstallerCrc, 1),
    FactByte(kCarriedUninstallerCrc, 2),  FactByte(kCarriedUninstallerCrc, 3)};
}

CarriedProgram CarriedUninstaller()
{
    CarriedProgram program;
    for (std::size_t i = 0; i < 4; ++i) {
        program.size |= static_cast<std::uint32_t>(qbCarriedUninstallerSlot[kCarriedUninstallerMarkSize + i])
                        << (8 * i);
        program.crc |=
            static_cast<std::uint32_t>(qbCarriedUninstallerSlot[kCarriedUninstallerMarkSize + 4 + i])
            << (8 * i);
    }
    return program;
}

} // namespace qb
