// Decoding of a packed file's compressed stream (layout in build/ChunkFormat.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qb {

// Reads exactly the next `count` bytes of the stream into `buffer`; false when they cannot be
// read. The stream may span data files: the caller moves from one to the next.
using StreamReadFunction = std::function<bool(std::uint8_t* buffer, std::size_t count)>;
// Takes the next `count` decoded bytes; false stops the decoding as a failure.
using StreamSinkFunction = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

// Decodes streams one after another with one decompressor and one pair of chunk buffers, made on
// first use and kept: a reader of many files decodes them without allocating per file.
class CStreamDecoder
{
public:
    CStreamDecoder();
    ~CStreamDecoder();
    CStreamDecoder(const CStreamDecoder&) = delete;
    CStreamDecoder& operator=(const CStreamDecoder&) = delete;

    // Does what DecompressStream does; false, with `error` set, as there.
    bool Decode(const StreamReadFunction& read, std::uint64_t storedLength, std::uint32_t password,
                const StreamSinkFunction& sink, std::uint64_t* decodedLength = nullptr,
                std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Decodes one stream of `storedLength` bytes (the length the packager recorded; 0 is an empty
// file) scrambled with `password`, giving the original bytes to `sink` chunk by chunk. Checks
// every chunk's header, sizes and CRC-32 and that the stream ends with its last chunk exactly at
// `storedLength`. Reads at most `storedLength` bytes and keeps at most two chunks in memory.
// Gives false, with the reason in `error`, on a read failure, a damaged or truncated stream, a
// wrong password or a refusal of the sink; what the sink got until then is not to be trusted.
// `decodedLength` receives the count of bytes given to the sink.
bool DecompressStream(const StreamReadFunction& read, std::uint64_t storedLength, std::uint32_t password,
                      const StreamSinkFunction& sink, std::uint64_t* decodedLength = nullptr,
                      std::string* error = nullptr);

// Decodes a whole stream held in memory into `output` (emptied first); false as above.
bool DecompressBuffer(const std::uint8_t* stream, std::size_t size, std::uint32_t password,
                      std::vector<std::uint8_t>& output, std::string* error = nullptr);

} // namespace qb
