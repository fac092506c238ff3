// CBlockQueue: decoded bytes handed from the decoding thread to the writing one, bounded in size.
#pragma once

#include "platform/Thread.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qb {

struct DecodedBlock
{
    std::size_t file = 0;            // index of the planned file
    std::vector<std::uint8_t> bytes; // the next decoded bytes of that file (may be empty)
    bool last = false;               // the file is complete: `size` and `crc32` are set
    bool failed = false;             // the file cannot be decoded: `error` says why
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    std::string error;
};

class CBlockQueue
{
public:
    // Holds at most `capacity` bytes of blocks (and always at least one block), pushed by
    // `producers` decoding threads.
    explicit CBlockQueue(std::size_t capacity, int producers = 1)
        : m_capacity(capacity), m_producers(producers)
    {
    }

    // Waits while the queue is full. False when the writer has stopped: the block is dropped.
    bool Push(DecodedBlock block);
    // Waits for a block; false when the decoder has finished and every block was taken.
    bool Pop(DecodedBlock& block);
    // A decoder: no more blocks follow from it; once every producer has finished, Pop ends.
    void Finish();
    // The writer: it takes no more blocks; a waiting Push returns false.
    void Stop();
    bool IsStopped();

private:
    CMutex m_mutex;
    CCondition m_changed;
    std::deque<DecodedBlock> m_blocks;
    std::size_t m_bytes = 0;
    std::size_t m_capacity;
    int m_producers;
    bool m_finished = false;
    bool m_stopped = false;
};

} // namespace qb
