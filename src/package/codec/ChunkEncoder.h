// Encodes one chunk of a compressed stream (layout in build/ChunkFormat.h): CRC-32, deflate or
// stored, scramble. Shared by the per-file compression component and the build's pipeline.
#pragma once

#include "package/ChunkFormat.h"

#include <cstdint>

struct libdeflate_compressor;

namespace qb {

// The start of the reason given when a source cannot be read; the system's reason follows.
inline constexpr const char* kInputReadError = "the input file cannot be read: ";
// The reason given when a source holds more or fewer bytes than were measured before packing.
inline constexpr const char* kSourceSizeChanged = "the file changed while it was packed";
// The reason given when a file's bytes differ, as they are packed, from those it was found
// identical to before: the files meant to share them would get other bytes.
inline constexpr const char* kSourceBytesChanged = "the file's bytes changed after it was found identical";

// With `compressor` from libdeflate_alloc_compressor (not null), encodes the `size` bytes (1 to
// kChunkInputSize) at `input` as chunk number `index` of a stream scrambled with `password`. The deflate
// result goes to `output`, which has room for size - 1 bytes; a chunk that deflate does not make smaller is
// stored, scrambled in place in `input`. Fills `header` (flags 0: the caller marks the last chunk) and gives
// the scrambled payload, inside `output` or `input`. Never fails.
std::uint8_t* EncodeChunk(libdeflate_compressor* compressor, std::uint8_t* input, std::uint32_t size,
                          std::uint8_t* output, std::uint32_t password, std::uint32_t index,
                          ChunkHeader& header);

} // namespace qb
