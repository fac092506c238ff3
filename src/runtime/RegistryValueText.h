// The text forms of registry values in a project, as the installer reads them: strings as they
// stand, integers in decimal or hexadecimal, binary data as pairs of hexadecimal digits.
#pragma once

#include "common/RegistryRoots.h" // CanonicalRootKey, which the installer uses with these
#include "runtime/SystemActions.h"

#include <cstdint>
#include <string>

namespace qb {

// Reads `text` as a value of the stored data type (0 String, 1 Integer, 2 Binary) into `data`.
// Integer: blanks around it allowed; decimal from -2147483648 to 4294967295 (a negative number
// is stored as its 32-bit two's complement) or "0x" and 1 to 8 hexadecimal digits. Binary: pairs
// of hexadecimal digits, optionally separated by blanks, commas or hyphens between the pairs;
// empty gives no bytes. False, with `error` set, for an unknown type or a text it cannot hold.
bool ParseRegistryValue(std::int32_t dataType, const std::string& text, RegistryData& data,
                        std::string* error = nullptr);

} // namespace qb
