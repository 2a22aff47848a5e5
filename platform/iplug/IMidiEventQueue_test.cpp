#include "platform/iplug/IMidiEventQueue.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

IMidiEvent Event(int32_t offset, uint8_t tag)
{
    IMidiEvent e;
    e.mOffset = offset;
    e.mStatus = 0x90;
    e.mData1 = tag;
    e.mData2 = 100;
    return e;
}

// Consumes what is due sample by sample over one block, as the render does, and flushes.
std::vector<std::pair<int, int>> RunBlock(IMidiEventQueue& queue, int frames)
{
    std::vector<std::pair<int, int>> delivered; // (sample, tag)
    for (int s = 0; s < frames; ++s) {
        while (!queue.Empty() && queue.Front().mOffset <= s) {
            delivered.emplace_back(s, queue.Front().mData1);
            queue.Remove();
        }
    }
    queue.Flush(frames);
    return delivered;
}

} // namespace

TEST(IMidiEventQueue, KeepsOffsetOrderWithEqualOffsetsInArrivalOrder)
{
    IMidiEventQueue queue;
    const std::pair<int32_t, uint8_t> arrivals[] = {{5, 1}, {2, 2}, {5, 3}, {0, 4},
                                                    {5, 5}, {2, 6}, {9, 7}, {0, 8}};
    for (auto [offset, tag] : arrivals)
        ASSERT_TRUE(queue.Insert(Event(offset, tag)));

    const std::vector<std::pair<int, int>> expected = {{0, 4}, {0, 8}, {2, 2}, {2, 6},
                                                       {5, 1}, {5, 3}, {5, 5}, {9, 7}};
    EXPECT_EQ(RunBlock(queue, 16), expected);
    EXPECT_TRUE(queue.Empty());
}

TEST(IMidiEventQueue, EventsBeyondTheBlockAreCarriedOverByTheFlush)
{
    IMidiEventQueue queue;
    queue.Insert(Event(100, 1));
    queue.Insert(Event(10, 2));
    queue.Insert(Event(64, 3));
    queue.Insert(Event(136, 4));

    EXPECT_EQ(RunBlock(queue, 64), (std::vector<std::pair<int, int>>{{10, 2}}));
    ASSERT_EQ(queue.ToDo(), 3);
    EXPECT_EQ(queue.Front().mOffset, 0); // 64 - 64

    // Inserted during the second block: sorts among the carried-over events.
    queue.Insert(Event(36, 5));
    EXPECT_EQ(RunBlock(queue, 64), (std::vector<std::pair<int, int>>{{0, 3}, {36, 1}, {36, 5}}));
    EXPECT_EQ(RunBlock(queue, 64), (std::vector<std::pair<int, int>>{{8, 4}}));
}

TEST(IMidiEventQueue, FlushNeverLeavesANegativeOffset)
{
    IMidiEventQueue queue;
    queue.Insert(Event(3, 1));
    queue.Flush(64); // not consumed, e.g. a block that rendered nothing
    ASSERT_EQ(queue.ToDo(), 1);
    EXPECT_EQ(queue.Front().mOffset, 0);
}

TEST(IMidiEventQueue, WhenFullTheFarthestGivesWayAndConsumedRoomIsReclaimed)
{
    IMidiEventQueue queue;
    const int capacity = queue.Capacity();
    EXPECT_EQ(capacity, IMidiEventQueue::kInitialCapacity);
    for (int i = 0; i < capacity; ++i)
        ASSERT_TRUE(queue.Insert(Event(i, static_cast<uint8_t>(i & 0x7F))));
    // Due no earlier than the last queued event: the new one is dropped.
    EXPECT_FALSE(queue.Insert(Event(capacity - 1, 99)));
    EXPECT_FALSE(queue.Insert(Event(capacity + 5, 99)));
    EXPECT_EQ(queue.ToDo(), capacity);
    EXPECT_EQ(queue.At(capacity - 1).mOffset, capacity - 1);
    // Due earlier: the last one gives way.
    EXPECT_TRUE(queue.Insert(Event(0, 98)));
    EXPECT_EQ(queue.ToDo(), capacity);
    EXPECT_EQ(queue.At(1).mData1, 98); // after the event already queued at offset 0
    EXPECT_EQ(queue.At(capacity - 1).mOffset, capacity - 2);

    queue.Remove();
    queue.Remove();
    EXPECT_TRUE(queue.Insert(Event(5000, 77))); // reuses the consumed places, pushing out nothing
    EXPECT_EQ(queue.ToDo(), capacity - 1);
    EXPECT_EQ(queue.Capacity(), capacity);

    std::vector<int> offsets;
    while (!queue.Empty()) {
        offsets.push_back(queue.Front().mOffset);
        queue.Remove();
    }
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    EXPECT_EQ(offsets.back(), 5000);
}

// A queue filled with events due in hours still takes an event due now, however many far ones
// arrive before or after it.
TEST(IMidiEventQueue, FarFutureEventsGiveWayToADueOne)
{
    IMidiEventQueue queue;
    for (int i = 0; i < 3 * queue.Capacity(); ++i)
        queue.Insert(Event(INT32_MAX, 1));
    EXPECT_EQ(queue.ToDo(), queue.Capacity());
    ASSERT_TRUE(queue.Insert(Event(0, 2)));
    for (int i = 0; i < queue.Capacity(); ++i)
        queue.Insert(Event(INT32_MAX - 1, 3));
    EXPECT_EQ(RunBlock(queue, 64), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(IMidiEventQueue, ResizeRoundsTheBlockUpAndKeepsQueuedEvents)
{
    struct Case {
        int blockFrames;
        int room;
    };
    const Case cases[] = {{64, 1024},
                          {1024, 1024},
                          {1025, 1536},
                          {4096, 4096},
                          {-5, 1024},
                          {0, 1024},
                          {1 << 30, IMidiEventQueue::kMaxCapacity}};
    for (const Case& c : cases) {
        IMidiEventQueue queue;
        queue.Insert(Event(7, 1));
        queue.Insert(Event(3, 2));
        queue.Remove();
        queue.Resize(c.blockFrames);
        EXPECT_EQ(queue.Capacity(), c.room) << c.blockFrames;
        ASSERT_EQ(queue.ToDo(), 1);
        EXPECT_EQ(queue.Front().mOffset, 7); // a reset does not move offsets
        EXPECT_EQ(queue.Front().mData1, 1);
    }

    // Never below what it holds.
    IMidiEventQueue big;
    big.Resize(3000);
    for (int i = 0; i < 2000; ++i)
        big.Insert(Event(i, 0));
    big.Resize(64);
    EXPECT_EQ(big.Capacity(), 2048);
    EXPECT_EQ(big.ToDo(), 2000);
}
