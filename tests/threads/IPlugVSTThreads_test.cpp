// The VST 2.4 wrapper under concurrent chunk requests, as a host's autosave thread and its main
// thread may make them: every chunk handed out holds what its caller asked for while the other
// threads keep asking. Run under ThreadSanitizer this also finds races on the chunk buffers.

#include "platform/iplug/vst2/IPlugVST.h"
#include "plugin/GroxWenlo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> TakeChunk(VstAbi::Effect* effect, bool program)
{
    void* data = nullptr;
    const intptr_t size =
        effect->dispatcher(effect, VstAbi::kEffGetChunk, program ? 1 : 0, 0, &data, 0.0f);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copied byte by byte after the call, as hosts do, while other threads ask for theirs.
    return std::vector<uint8_t>(bytes, bytes + size);
}

} // namespace

TEST(IPlugVSTThreads, ChunksTakenFromSeveralThreadsAtOnceHoldWhatEachAskedFor)
{
    auto* wrapper = new IPlugVST(nullptr, std::make_unique<GroxWenlo>(PlugFormat::kVst2));
    VstAbi::Effect* effect = wrapper->GetEffect();
    effect->dispatcher(effect, VstAbi::kEffSetProgram, 0, 5, nullptr, 0.0f);
    const std::vector<uint8_t> program = TakeChunk(effect, true);
    const std::vector<uint8_t> bank = TakeChunk(effect, false);
    ASSERT_FALSE(program.empty());
    ASSERT_GT(bank.size(), program.size());

    std::atomic<int> wrong{0};
    auto taker = [&](bool wantProgram) {
        for (int i = 0; i < 300; ++i)
            if (TakeChunk(effect, wantProgram) != (wantProgram ? program : bank))
                ++wrong;
    };
    // Program and bank at once, and two threads asking for the same kind.
    std::thread autosave(taker, false);
    std::thread main(taker, true);
    std::thread another(taker, true);
    autosave.join();
    main.join();
    another.join();
    EXPECT_EQ(wrong.load(), 0);
    effect->dispatcher(effect, VstAbi::kEffClose, 0, 0, nullptr, 0.0f);
}

// Chunk readers on many threads: each keeps the pointer its call returned and reads it only after
// the other threads made calls of their own (more threads than the instance may keep track of),
// as a host copying on its own time would. Under AddressSanitizer a pointer that a later call
// freed is a use after free; under ThreadSanitizer a buffer rewritten while read is a race.
TEST(IPlugVSTThreads, ChunkReadersKeepTheirBytesWhileOtherThreadsAsk)
{
    auto* wrapper = new IPlugVST(nullptr, std::make_unique<GroxWenlo>(PlugFormat::kVst2));
    VstAbi::Effect* effect = wrapper->GetEffect();
    const std::vector<uint8_t> program = TakeChunk(effect, true);
    const std::vector<uint8_t> bank = TakeChunk(effect, false);
    ASSERT_FALSE(program.empty());

    constexpr int kThreads = 12;
    constexpr int kRounds = 40;
    std::atomic<int> wrong{0};
    std::atomic<int> arrived{0};
    auto reader = [&](int id) {
        const bool wantProgram = id % 3 != 0;
        const std::vector<uint8_t>& expected = wantProgram ? program : bank;
        for (int round = 0; round < kRounds; ++round) {
            void* data = nullptr;
            const intptr_t size = effect->dispatcher(effect, VstAbi::kEffGetChunk,
                                                     wantProgram ? 1 : 0, 0, &data, 0.0f);
            // Wait until every other thread has asked at least once more.
            arrived.fetch_add(1);
            while (arrived.load() < (round + 1) * kThreads)
                std::this_thread::yield();
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (size != static_cast<intptr_t>(expected.size()) || bytes == nullptr ||
                !std::equal(expected.begin(), expected.end(), bytes))
                ++wrong;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int id = 0; id < kThreads; ++id)
        threads.emplace_back(reader, id);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);

    // A pointer taken once stays valid and unchanged while threads that come and go change the
    // state and take chunks of their own.
    void* kept = nullptr;
    const intptr_t size = effect->dispatcher(effect, VstAbi::kEffGetChunk, 1, 0, &kept, 0.0f);
    for (int i = 0; i < 3 * kThreads; ++i)
        std::thread([&] {
            effect->setParameter(effect, 4, static_cast<float>(i) / 100.0f);
            TakeChunk(effect, i % 2 == 0);
        }).join();
    ASSERT_EQ(size, static_cast<intptr_t>(program.size()));
    EXPECT_TRUE(std::equal(program.begin(), program.end(), static_cast<const uint8_t*>(kept)));
    effect->dispatcher(effect, VstAbi::kEffClose, 0, 0, nullptr, 0.0f);
}
