// The stub's password place: the mark the build searches for, then the password it writes.
#include "runtime/win32/StubPassword.h"

#include "package/PackageLayout.h"
#include "package/codec/CompressSettings.h"

namespace qb {

static_assert(kStubPasswordSlotSize == 20, "the mark of 16 bytes and a 32-bit password");

constexpr std::uint8_t PasswordByte(int index)
{
    return static_cast<std::uint8_t>(kDefaultCompressPassword >> (8 * index));
}

// Volatile and exported, so the compiler keeps the bytes in the program and reads them at run
// time instead of the value they were initialised with.
extern "C" {
extern volatile const std::uint8_t qbStubPasswordSlot[kStubPasswordSlotSize];
volatile const std::uint8_t qbStubPasswordSlot[kStubPasswordSlotSize] = {
    kStubPasswordMark[0],  kStubPasswordMark[1],  kStubPasswordMark[2],  kStubPasswordMark[3],
    kStubPasswordMark[4],  kStubPasswordMark[5],  kStubPasswordMark[6],  kStubPasswordMark[7],
    kStubPasswordMark[8],  kStubPasswordMark[9],  kStubPasswordMark[10], kStubPasswordMark[11],
    kStubPasswordMark[12], kStubPasswordMark[13], kStubPasswordMark[14], kStubPasswordMark[15],
    PasswordByte(0),       PasswordByte(1),       PasswordByte(2),       PasswordByte(3)};
}

std::uint32_t StubPassword()
{
    std::uint32_t password = 0;
    for (std::size_t i = 0; i < 4; ++i)
        password |= static_cast<std::uint32_t>(qbStubPasswordSlot[kStubPasswordMarkSize + i]) << (8 * i);
    return password;
}

} // namespace qb
