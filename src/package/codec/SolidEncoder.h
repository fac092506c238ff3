// CSolidEncoder: compresses the pieces of one solid block into solid chunks (layout in
// ChunkFormat.h) with liblzma's LZMA2 encoder and the x86 branch filter.
#pragma once

#include "package/ChunkFormat.h"
#include "package/codec/CompressSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb {

// The solid method's levels: one documented range, each a liblzma preset, a dictionary and a
// block size.
inline constexpr int kMinSolidLevel = kMinSolidCompressLevel;
inline constexpr int kMaxSolidLevel = kMaxSolidCompressLevel;
inline constexpr int kDefaultSolidLevel = kDefaultSolidCompressLevel;

struct SolidLevel
{
    std::uint32_t preset = 0;         // liblzma preset (0 to 9): match finder and search depth
    std::uint32_t niceLength = 0;     // match length that ends a search; 0 keeps the preset's
    std::uint32_t dictionarySize = 0; // at most kSolidDictionarySize
    std::uint64_t blockSize = 0;      // input gathered into one block before the next begins
};

// The settings of `level`, taken into kMinSolidLevel..kMaxSolidLevel.
SolidLevel GetSolidLevel(int level);

// The memory one encoder of `level` needs (liblzma's figure); 0 when unknown.
std::uint64_t SolidEncoderMemory(int level);

class CSolidEncoder
{
public:
    CSolidEncoder();
    ~CSolidEncoder();
    CSolidEncoder(const CSolidEncoder&) = delete;
    CSolidEncoder& operator=(const CSolidEncoder&) = delete;

    // Starts a block. False, with `error` set, when liblzma cannot make the encoder.
    bool BeginBlock(int level, bool x86Filter, std::uint32_t password, std::string* error = nullptr);

    // Encodes the `size` bytes at `input` (1 to kChunkInputSize; every piece but the last holds
    // exactly kChunkInputSize) as the next chunk of the block, header included, appended to
    // `output`. The input is filtered in place. `last` ends the block. False, with `error` set,
    // when liblzma fails.
    bool EncodePiece(std::uint8_t* input, std::uint32_t size, bool last, std::vector<std::uint8_t>& output,
                     std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qb
