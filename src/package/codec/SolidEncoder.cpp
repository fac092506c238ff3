// The solid encoder: liblzma's raw LZMA2 encoder, flushed after every piece.
#include "package/codec/SolidEncoder.h"

#include "package/codec/X86Filter.h"

#include <libdeflate.h>
#include <lzma.h>

#include <algorithm>

namespace qb {
namespace {

constexpr std::uint32_t kMiB = 1u << 20;

// Levels 1 to 4 use liblzma's fast mode (hash chains), 5 to 9 its normal mode (binary trees).
// Blocks larger than the dictionary still gain: the encoder keeps its state and the window
// slides on, and a worker holds only a piece of the block at a time, so a block costs no
// memory. Two encoders of the top level, one per core, stay well under 700 MB.
const SolidLevel kLevels[] = {
    {0, 0, 8 * kMiB, 8 * kMiB},     // 1
    {1, 0, 16 * kMiB, 16 * kMiB},   // 2
    {1, 0, 16 * kMiB, 32 * kMiB},   // 3
    {2, 0, 16 * kMiB, 32 * kMiB},   // 4
    {4, 0, 16 * kMiB, 32 * kMiB},   // 5
    {5, 0, 16 * kMiB, 32 * kMiB},   // 6
    {5, 0, 24 * kMiB, 48 * kMiB},   // 7
    {6, 0, 24 * kMiB, 64 * kMiB},   // 8
    {6, 128, 24 * kMiB, 64 * kMiB}, // 9
};

bool MakeOptions(int level, lzma_options_lzma& options)
{
    const SolidLevel settings = GetSolidLevel(level);
    if (lzma_lzma_preset(&options, settings.preset))
        return false;
    options.dict_size = settings.dictionarySize;
    if (settings.niceLength != 0)
        options.nice_len = settings.niceLength;
    return true;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

SolidLevel GetSolidLevel(int level)
{
    level = std::clamp(level, kMinSolidLevel, kMaxSolidLevel);
    return kLevels[level - kMinSolidLevel];
}

std::uint64_t SolidEncoderMemory(int level)
{
    lzma_options_lzma options;
    if (!MakeOptions(level, options))
        return 0;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const std::uint64_t memory = lzma_raw_encoder_memusage(filters);
    return memory == UINT64_MAX ? 0 : memory;
}

struct CSolidEncoder::Impl
{
    lzma_stream stream = LZMA_STREAM_INIT;
    bool x86 = false;
    std::uint32_t password = 0;
    std::uint32_t index = 0;
    std::uint64_t offset = 0; // input bytes of the block so far
    ~Impl() { lzma_end(&stream); }
};

CSolidEncoder::CSolidEncoder() : m_impl(std::make_unique<Impl>()) {}

CSolidEncoder::~CSolidEncoder() = default;

bool CSolidEncoder::BeginBlock(int level, bool x86Filter, std::uint32_t password, std::string* error)
{
    Impl& impl = *m_impl;
    lzma_options_lzma options;
    if (!MakeOptions(level, options))
        return Fail(error, "the solid level has no liblzma preset");
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_raw_encoder(&impl.stream, filters) != LZMA_OK)
        return Fail(error, "cannot make the LZMA2 encoder (out of memory?)");
    impl.x86 = x86Filter;
    impl.password = password;
    impl.index = 0;
    impl.offset = 0;
    return true;
}

bool CSolidEncoder::EncodePiece(std::uint8_t* input, std::uint32_t size, bool last,
                                std::vector<std::uint8_t>& output, std::string* error)
{
    Impl& impl = *m_impl;
    ChunkHeader header;
    header.method = impl.x86 ? kChunkMethodSolidX86 : kChunkMethodSolid;
    header.flags = last ? kChunkFlagLast : 0;
    header.inputSize = size;
    header.crc32 = libdeflate_crc32(0, input, size);
    if (impl.x86)
        EncodeX86(input, size, impl.offset);
    impl.offset += size;

    const std::size_t start = output.size();
    output.resize(start + kChunkHeaderSize + kSolidPayloadLimit);
    lzma_stream& stream = impl.stream;
    stream.next_in = input;
    stream.avail_in = size;
    stream.next_out = output.data() + start + kChunkHeaderSize;
    stream.avail_out = kSolidPayloadLimit;
    lzma_ret result;
    do
        result = lzma_code(&stream, last ? LZMA_FINISH : LZMA_SYNC_FLUSH);
    while (result == LZMA_OK && stream.avail_out > 0);
    if (result != LZMA_STREAM_END) {
        output.resize(start);
        return Fail(error, result == LZMA_OK ? "a solid chunk outgrew its limit"
                                             : "the LZMA2 encoder failed (" + std::to_string(result) + ")");
    }
    header.payloadSize = static_cast<std::uint32_t>(kSolidPayloadLimit - stream.avail_out);
    std::uint8_t* payload = output.data() + start + kChunkHeaderSize;
    ScrambleChunkPayload(payload, header.payloadSize, impl.password, impl.index++);
    EncodeChunkHeader(header, output.data() + start);
    output.resize(start + kChunkHeaderSize + header.payloadSize);
    return true;
}

} // namespace qb
