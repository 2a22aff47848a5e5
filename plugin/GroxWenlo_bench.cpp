#include "plugin/GroxWenlo.h"
#include "plugin/testing/HeavyPatch.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// The whole instrument as a host drives it, at 44.1 kHz unless a case names its rate: MIDI, then
// ProcessBlock, block after block. Reported as cpu_s_per_audio_s, seconds of CPU per second of
// audio rendered.
namespace {

constexpr double kRate = 44100.0;
constexpr double kWarmUpSeconds = 0.5; // past the attacks and decays: steady sustain

struct Rig {
    std::unique_ptr<GroxWenlo> instrument = std::make_unique<GroxWenlo>();
    std::vector<double> left, right;
    double* outputs[2] = {};
    int block = 0;
    double rate = kRate;

    Rig(int blockSize, int voices, bool staticCutoff = false, double rateHz = kRate)
        : block(blockSize), rate(rateHz)
    {
        left.assign(static_cast<size_t>(block), 0.0);
        right.assign(static_cast<size_t>(block), 0.0);
        outputs[0] = left.data();
        outputs[1] = right.data();
        testing_support::ApplyHeavyPatch(*instrument);
        if (staticCutoff)
            for (int id : {19, 40, 61}) // "OscN LFON to Filter"
                instrument->SetParamFromGui(id, 0.0);
        instrument->Reset(rate, block);
        // Keys 30, 31, ... spread over more than five octaves.
        for (int v = 0; v < voices; ++v)
            instrument->ProcessMidiMessage(
                IMidiEvent{0, 0x90, static_cast<uint8_t>(30 + v), static_cast<uint8_t>(100)});
        const int warmUpBlocks = static_cast<int>(kWarmUpSeconds * rate) / block;
        for (int b = 0; b < warmUpBlocks; ++b)
            Render();
    }

    void Render() { instrument->ProcessBlock(nullptr, outputs, block); }
};

void Report(benchmark::State& state, int block, double rate = kRate)
{
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(double(state.iterations()) * block / rate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every effect on, no note: the cost of the chain and output stage alone.
void BM_InstrumentIdle(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    Rig rig(block, 0);
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, block);
}
BENCHMARK(BM_InstrumentIdle)->ArgNames({"block"})->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// Held notes of the heavy patch.
void BM_InstrumentHeldNotes(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    Rig rig(block, voices);
    if (rig.instrument->Voices().ActiveVoiceCount() != voices)
        state.SkipWithError("not every note is sounding");
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, block);
}
BENCHMARK(BM_InstrumentHeldNotes)
    ->ArgNames({"voices", "block"})
    ->ArgsProduct({{1, 8, 32, 64}, {64, 512}})
    ->Unit(benchmark::kMicrosecond);

// The same at a host's rate and block: the cost per audio second should not depend on either
// (48 kHz is the usual rate of a session, 16 to 128 frames the usual buffer for live playing).
void BM_InstrumentHeldNotesAtRate(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const double rate = static_cast<double>(state.range(2));
    Rig rig(block, voices, false, rate);
    if (rig.instrument->Voices().ActiveVoiceCount() != voices)
        state.SkipWithError("not every note is sounding");
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, block, rate);
}
BENCHMARK(BM_InstrumentHeldNotesAtRate)
    ->ArgNames({"voices", "block", "rate"})
    ->ArgsProduct({{8, 64}, {512}, {44100, 48000, 88200, 96000, 192000}})
    ->ArgsProduct({{8, 64}, {16, 32, 64, 128}, {48000}})
    ->Unit(benchmark::kMicrosecond);

// The heavy patch without LFO to filter: in the sustain the oscillator filters' cutoff holds.
void BM_InstrumentHeldNotesStaticCutoff(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    Rig rig(block, voices, true);
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, block);
}
BENCHMARK(BM_InstrumentHeldNotesStaticCutoff)
    ->ArgNames({"voices", "block"})
    ->Args({64, 512})
    ->Unit(benchmark::kMicrosecond);

} // namespace

// Program 0's kick with keys held past its decay to a sustain of 0: nothing of the notes can be
// heard any more, so they should cost what silence costs.
void BM_HeldDrumNotesPastTheirDecay(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    constexpr int kBlock = 512;
    GroxWenlo instrument;
    instrument.Reset(kRate, kBlock);
    instrument.RecallPreset(0);
    std::vector<double> left(kBlock), right(kBlock);
    double* outputs[2] = {left.data(), right.data()};
    for (int v = 0; v < voices; ++v)
        instrument.ProcessMidiMessage(
            IMidiEvent{0, 0x90, static_cast<uint8_t>(30 + v), static_cast<uint8_t>(127)});
    for (int b = 0; b < static_cast<int>(kRate) / kBlock; ++b) // one second: decayed
        instrument.ProcessBlock(nullptr, outputs, kBlock);
    state.counters["voices_running"] = instrument.Voices().ActiveVoiceCount();
    for (auto _ : state) {
        instrument.ProcessBlock(nullptr, outputs, kBlock);
        benchmark::DoNotOptimize(left[0]);
    }
    Report(state, kBlock);
}
BENCHMARK(BM_HeldDrumNotesPastTheirDecay)
    ->ArgNames({"voices"})
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond);

// Fixed block counts for instruction counts under callgrind, where a timed run would take too
// long: the difference of two counts is the cost of the blocks between them, without the set-up
// and the warm-up.
//   valgrind --tool=callgrind gw_plugin_bench --benchmark_filter='Counted/voices:64/blocks:10/'
void BM_InstrumentHeldNotesCounted(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    constexpr int kBlock = 512;
    Rig rig(kBlock, voices);
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, kBlock);
}
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({64, 10})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({64, 40})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({1, 10})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({1, 40})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({0, 10})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCounted)
    ->ArgNames({"voices", "blocks"})
    ->Args({0, 40})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The counted blocks at another rate and block size (callgrind, as above):
// 'CountedAtRate/voices:64/blocks:10/rate:48000/block:512/'.
void BM_InstrumentHeldNotesCountedAtRate(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(2));
    const int block = static_cast<int>(state.range(3));
    Rig rig(block, voices, false, rate);
    for (auto _ : state) {
        rig.Render();
        benchmark::DoNotOptimize(rig.left[0]);
    }
    Report(state, block, rate);
}
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{1, 8, 64}, {10}, {44100, 48000, 88200, 96000, 192000}, {512}})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{1, 8, 64}, {40}, {44100, 48000, 88200, 96000, 192000}, {512}})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
// The same frames in blocks of 16.
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{1, 8, 64}, {320}, {48000}, {16}})
    ->Iterations(320)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{1, 8, 64}, {1280}, {48000}, {16}})
    ->Iterations(1280)
    ->Unit(benchmark::kMicrosecond);
// And in blocks of 32 and of 64.
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{8, 64}, {160}, {48000}, {32}})
    ->Iterations(160)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{8, 64}, {640}, {48000}, {32}})
    ->Iterations(640)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{8, 64}, {80}, {48000}, {64}})
    ->Iterations(80)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstrumentHeldNotesCountedAtRate)
    ->ArgNames({"voices", "blocks", "rate", "block"})
    ->ArgsProduct({{8, 64}, {320}, {48000}, {64}})
    ->Iterations(320)
    ->Unit(benchmark::kMicrosecond);

// A factory program played as a producer would: 8 keys struck together every half second
// (released just before), block 512. Program 0 is a kick, 74 a bass.
//   'ProgramPattern/program:74/voices:8/rate:48000'
void BM_ProgramPattern(benchmark::State& state)
{
    const int program = static_cast<int>(state.range(0));
    const int voices = static_cast<int>(state.range(1));
    const double rate = static_cast<double>(state.range(2));
    constexpr int kBlock = 512;
    GroxWenlo instrument;
    instrument.Reset(rate, kBlock);
    instrument.RecallPreset(program);
    std::vector<double> left(kBlock), right(kBlock);
    double* outputs[2] = {left.data(), right.data()};
    const int period = static_cast<int>(0.5 * rate) / kBlock;
    int block = 0;
    auto play = [&] {
        if (block % period == 0)
            for (int v = 0; v < voices; ++v)
                instrument.ProcessMidiMessage(IMidiEvent{0, 0x90, static_cast<uint8_t>(36 + 3 * v),
                                                         static_cast<uint8_t>(110)});
        if (block % period == period - 1)
            for (int v = 0; v < voices; ++v)
                instrument.ProcessMidiMessage(
                    IMidiEvent{0, 0x80, static_cast<uint8_t>(36 + 3 * v), static_cast<uint8_t>(0)});
        instrument.ProcessBlock(nullptr, outputs, kBlock);
        ++block;
    };
    for (int b = 0; b < period * 2; ++b)
        play();
    for (auto _ : state) {
        play();
        benchmark::DoNotOptimize(left[0]);
    }
    Report(state, kBlock, rate);
}
BENCHMARK(BM_ProgramPattern)
    ->ArgNames({"program", "voices", "rate"})
    ->ArgsProduct({{0, 74}, {8}, {44100, 48000}})
    ->Unit(benchmark::kMicrosecond);
// Fixed counts of blocks for callgrind (the difference of two counts is the cost of the blocks
// between them): 'ProgramPattern/program:74/voices:8/rate:48000/blocks:94/'. Two and six
// periods of the pattern: 94 and 282 blocks at 48 kHz, 86 and 258 at 44.1 kHz.
BENCHMARK(BM_ProgramPattern)
    ->ArgNames({"program", "voices", "rate", "blocks"})
    ->ArgsProduct({{0, 74}, {8}, {48000}, {94}})
    ->Iterations(94)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramPattern)
    ->ArgNames({"program", "voices", "rate", "blocks"})
    ->ArgsProduct({{0, 74}, {8}, {48000}, {282}})
    ->Iterations(282)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramPattern)
    ->ArgNames({"program", "voices", "rate", "blocks"})
    ->ArgsProduct({{0, 74}, {8}, {44100}, {86}})
    ->Iterations(86)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramPattern)
    ->ArgNames({"program", "voices", "rate", "blocks"})
    ->ArgsProduct({{0, 74}, {8}, {44100}, {258}})
    ->Iterations(258)
    ->Unit(benchmark::kMicrosecond);

// A factory program with 64 notes held over keys 36..99, block 128, past a second of settling:
// the load of a dense chord. Fixed counts of blocks for callgrind (the difference of two counts
// is the cost of the blocks between them): 'ProgramHeld/program:104/rate:48000/blocks:40/'.
void BM_ProgramHeld(benchmark::State& state)
{
    const int program = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    constexpr int kBlock = 128;
    constexpr int kNotes = 64;
    GroxWenlo instrument;
    instrument.Reset(rate, kBlock);
    instrument.RecallPreset(program);
    std::vector<double> left(kBlock), right(kBlock);
    double* outputs[2] = {left.data(), right.data()};
    for (int v = 0; v < kNotes; ++v)
        instrument.ProcessMidiMessage(
            IMidiEvent{0, 0x90, static_cast<uint8_t>(36 + v), static_cast<uint8_t>(100)});
    for (int b = 0; b < static_cast<int>(rate) / kBlock; ++b)
        instrument.ProcessBlock(nullptr, outputs, kBlock);
    for (auto _ : state) {
        instrument.ProcessBlock(nullptr, outputs, kBlock);
        benchmark::DoNotOptimize(left[0]);
    }
    Report(state, kBlock, rate);
}
BENCHMARK(BM_ProgramHeld)
    ->ArgNames({"program", "rate"})
    ->ArgsProduct({{74, 103, 104}, {44100, 48000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramHeld)
    ->ArgNames({"program", "rate", "blocks"})
    ->ArgsProduct({{74, 103, 104}, {44100, 48000}, {40}})
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramHeld)
    ->ArgNames({"program", "rate", "blocks"})
    ->ArgsProduct({{74, 103, 104}, {44100, 48000}, {160}})
    ->Iterations(160)
    ->Unit(benchmark::kMicrosecond);
