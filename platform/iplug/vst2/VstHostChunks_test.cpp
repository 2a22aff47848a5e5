#include "platform/iplug/vst2/VstHostChunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(uint8_t fill, int size = 16)
{
    return std::vector<uint8_t>(static_cast<size_t>(size), fill);
}

const uint8_t* Hand(VstHostChunks& chunks, bool program, const std::vector<uint8_t>& bytes)
{
    return chunks.Hand(program, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

TEST(VstHostChunks, HeldBytesStayWhileOthersAskAndOneThreadNeedsOneBufferPerKind)
{
    VstHostChunks chunks;
    const std::vector<uint8_t> a = Bytes(1), b = Bytes(2, 40);
    const uint8_t* kept = Hand(chunks, true, a);

    // Other threads asking for other bytes never touch the kept ones; identical bytes share.
    const uint8_t* shared = nullptr;
    std::thread([&] { shared = Hand(chunks, true, a); }).join();
    EXPECT_EQ(shared, kept);
    // Each of the threads the store keeps track of besides these two with bytes of its own.
    for (int i = 0; i < VstHostChunks::kMaxHolders - 2; ++i)
        std::thread([&] { Hand(chunks, i % 2 == 0, Bytes(static_cast<uint8_t>(3 + i))); }).join();
    EXPECT_EQ(std::vector<uint8_t>(kept, kept + a.size()), a);

    // The same thread asking again lets go of its last chunk of that kind: new bytes may take its
    // place, and asking over and over takes no more buffers.
    const int before = chunks.BufferCount();
    for (int i = 0; i < 100; ++i) {
        const uint8_t* program = Hand(chunks, true, Bytes(static_cast<uint8_t>(i)));
        const uint8_t* bank = Hand(chunks, false, b);
        ASSERT_EQ(program[0], static_cast<uint8_t>(i));
        ASSERT_EQ(std::vector<uint8_t>(bank, bank + b.size()), b);
    }
    EXPECT_LE(chunks.BufferCount(), before + 2);
    EXPECT_EQ(chunks.Hand(true, a.data(), 0), nullptr);
}
