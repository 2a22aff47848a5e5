// The VST 2.4 wrapper under concurrent chunk requests, as a host's autosave thread and its main
// thread may make them: every chunk handed out holds what its caller asked for while the other
// threads keep asking. Run under ThreadSanitizer this also finds races on the chunk buffers.

#include "platform/iplug/vst2/IPlugVST.h"
#include "plugin/GroxWenlo.h"

#include <gtest/gtest.h>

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
