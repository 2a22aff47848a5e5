/*
 * Checks that Take yields each marked id once and in ascending order, ignoring repeated and
 * out-of-range marks. Also checks that a mark racing a concurrent Take still reaches some Take.
 */
#include "platform/iplug/IChangeRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(IChangeRecord, TakesEachMarkedIdOnceInOrderAndIgnoresOthers)
{
    IChangeRecord record(130);
    // -1 and 130 fall outside the 130-id record, the second 3 sets a bit already set, and 63 and
    // 64 straddle a word boundary.
    for (int id : {129, 3, 64, 3, -1, 130, 63})
        record.Mark(id);
    std::vector<int> taken;
    record.Take([&](int id) { taken.push_back(id); });
    EXPECT_EQ(taken, (std::vector<int>{3, 63, 64, 129}));
    taken.clear();
    record.Take([&](int id) { taken.push_back(id); });
    EXPECT_TRUE(taken.empty());
    record.MarkAll();
    record.Take([&](int id) { taken.push_back(id); });
    EXPECT_EQ(taken.size(), 130U);
}

TEST(IChangeRecord, NoMarkIsLostWhileTheReaderTakes)
{
    constexpr int kIds = 200;
    constexpr int kRounds = 2000;
    IChangeRecord record(kIds);
    std::atomic<bool> done{false};
    std::vector<int> seen(kIds, 0);
    std::thread reader([&] {
        while (!done.load())
            record.Take([&](int id) { seen[static_cast<size_t>(id)] = 1; });
    });
    std::thread writer([&] {
        for (int round = 0; round < kRounds; ++round) {
            const int id = (round * 37) % kIds;
            record.Mark(id);
        }
    });
    writer.join();
    done.store(true);
    reader.join();
    // This last Take, after both threads stop, collects marks made after the reader's final pass.
    record.Take([&](int id) { seen[static_cast<size_t>(id)] = 1; });
    for (int id = 0; id < kIds; ++id)
        EXPECT_EQ(seen[static_cast<size_t>(id)], 1) << id; // 37 and 200 are coprime: all marked
}
