// CSolidBlockReader: gives the members of solid blocks (ChunkFormat.h) one at a time, decoding a
// block once when its members are asked for in order.
#pragma once

#include "package/codec/DataDecompress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qb {

// Reads `count` bytes of the data stream at `position` into `buffer`; false, with `error` set,
// when they cannot be read.
using StreamReadAtFunction =
    std::function<bool(std::uint64_t position, std::uint8_t* buffer, std::size_t count, std::string* error)>;

// Members kept for their repeats: the largest one kept and all of them together.
inline constexpr std::uint64_t kSolidKeptMemberSize = 4u << 20;
inline constexpr std::uint64_t kSolidKeptBytes = 16u << 20;

class CSolidBlockReader
{
public:
    CSolidBlockReader();
    ~CSolidBlockReader();
    CSolidBlockReader(const CSolidBlockReader&) = delete;
    CSolidBlockReader& operator=(const CSolidBlockReader&) = delete;

    // Gives the bytes of member `member` of the block stored at `position` (`length` bytes) to
    // `sink` and its size to `size`. The block must have exactly `memberCount` members: the
    // records that share its range. Members asked for in increasing order cost one decoding of
    // the block. A member that other members repeat is kept once read (up to
    // kSolidKeptMemberSize each, kSolidKeptBytes in all, the oldest dropped first), so its
    // repeats cost nothing, even after other blocks were read; any other earlier member decodes
    // the block again from its start. Checks the member table, every chunk (header, CRC-32) and,
    // once the last member with bytes is read, that nothing follows it. False, with `error` set,
    // on a damaged block, a read failure or a refusal of the sink. One reader reads one package:
    // blocks are told apart by position.
    bool ReadMember(const StreamReadAtFunction& readAt, std::uint64_t position, std::uint64_t length,
                    std::uint32_t password, std::size_t member, std::size_t memberCount,
                    const StreamSinkFunction& sink, std::uint64_t* size = nullptr,
                    std::string* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// True when the stream at `position` (`length` bytes) begins with a solid chunk; false for any
// other stream, an empty one or one whose first header cannot be read.
bool IsSolidStream(const StreamReadAtFunction& readAt, std::uint64_t position, std::uint64_t length);

} // namespace qb
