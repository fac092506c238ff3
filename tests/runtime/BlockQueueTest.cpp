// The bounded queue between the decoding threads and the writer, on the platform's threads.
#include "runtime/BlockQueue.h"

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace qb {
namespace {

DecodedBlock Block(std::size_t file, std::size_t bytes)
{
    DecodedBlock block;
    block.file = file;
    block.bytes.assign(bytes, static_cast<std::uint8_t>(file));
    return block;
}

TEST(BlockQueueTest, HandsEveryBlockOverInOrderWhileFull)
{
    // Room for two blocks at most: the producer waits for the writer again and again.
    CBlockQueue queue(2 * 64);
    CThread producer;
    ASSERT_TRUE(producer.Start([&] {
        for (std::size_t i = 0; i < 500; ++i)
            if (!queue.Push(Block(i, 64)))
                return;
        queue.Finish();
    }));
    std::size_t expected = 0;
    DecodedBlock block;
    while (queue.Pop(block)) {
        ASSERT_EQ(block.file, expected);
        ASSERT_EQ(block.bytes.size(), 64u);
        ++expected;
    }
    producer.Join();
    EXPECT_EQ(expected, 500u);
}

TEST(BlockQueueTest, EndsOnlyWhenEveryProducerFinished)
{
    CBlockQueue queue(1 << 20, 2);
    CThread first, second;
    ASSERT_TRUE(first.Start([&] {
        for (std::size_t i = 0; i < 100; ++i)
            queue.Push(Block(i, 8));
        queue.Finish();
    }));
    ASSERT_TRUE(second.Start([&] {
        for (std::size_t i = 100; i < 200; ++i)
            queue.Push(Block(i, 8));
        queue.Finish();
    }));
    std::set<std::size_t> files;
    DecodedBlock block;
    while (queue.Pop(block))
        files.insert(block.file);
    first.Join();
    second.Join();
    EXPECT_EQ(files.size(), 200u);
}

TEST(BlockQueueTest, StopReleasesAWaitingProducer)
{
    CBlockQueue queue(16);
    std::atomic<int> refused{0};
    CThread producer;
    ASSERT_TRUE(producer.Start([&] {
        // The second push waits on a full queue until the writer stops; no push succeeds after.
        for (std::size_t i = 0; i < 3; ++i)
            if (!queue.Push(Block(i, 16)))
                ++refused;
        queue.Finish();
    }));
    DecodedBlock block;
    ASSERT_TRUE(queue.Pop(block));
    queue.Stop();
    producer.Join(); // returns: the waiting push was released
    EXPECT_TRUE(queue.IsStopped());
    EXPECT_GE(refused.load(), 1);
}

TEST(BlockQueueTest, ThreadThatNeverStartedJoinsAtOnce)
{
    CThread idle;
    idle.Join();
    int runs = 0;
    {
        CThread once;
        ASSERT_TRUE(once.Start([&] { ++runs; }));
    } // the destructor waits
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace qb
