// The x86 branch filter of xz and 7-Zip (BCJ): relative CALL and JMP targets made absolute before
// compression. The loader's carried runtime is packed with `xz --x86`; this undoes the filter.
// Not the solid chunks' filter (X86Filter.h), which converts every E8/E9 alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qb {

// Undoes the filter in place over a whole stream that began at `bytes` (position 0). The last
// four bytes are never converted, as the encoder leaves them.
void DecodeBcjX86(std::uint8_t* bytes, std::size_t size);

} // namespace qb
