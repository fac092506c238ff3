// The icon the build put into the installer file, handed on to the runtime the loader writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb {

// Writes this program's first icon image over the runtime's, found as the builder finds it: the
// first place of the image's 16-byte bitmap header. Leaves `runtime` as it is when either has none.
void CopyOwnIcon(std::uint8_t* runtime, std::size_t size);

} // namespace qb
