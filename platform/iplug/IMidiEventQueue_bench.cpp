#include "platform/iplug/IMidiEventQueue.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

constexpr int kBlockFrames = 512;

// One block: insert the given number of events at scattered offsets (some beyond the block, so
// the flush carries them over), consume them sample by sample as the render does, then flush.
// Items are samples rendered; the event count is the argument.
void BM_MidiQueueBlock(benchmark::State& state)
{
    const int events = static_cast<int>(state.range(0));
    IMidiEventQueue queue;
    uint32_t lcg = 12345;
    int64_t delivered = 0;
    for (auto _ : state) {
        for (int e = 0; e < events; ++e) {
            lcg = lcg * 214013u + 2531011u;
            IMidiEvent event;
            event.mOffset = static_cast<int32_t>((lcg >> 16) % (kBlockFrames + kBlockFrames / 8));
            event.mStatus = 0x90;
            event.mData1 = static_cast<uint8_t>(e & 0x7F);
            event.mData2 = 100;
            queue.Insert(event);
        }
        for (int s = 0; s < kBlockFrames; ++s) {
            benchmark::DoNotOptimize(s); // keeps the per-sample check when nothing is queued
            while (!queue.Empty() && queue.Front().mOffset <= s) {
                benchmark::DoNotOptimize(queue.Front().mData1);
                queue.Remove();
                ++delivered;
            }
        }
        queue.Flush(kBlockFrames);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MidiQueueBlock)->ArgName("events")->Arg(0)->Arg(8)->Arg(64)->Arg(256);

} // namespace
