#include "controls/IVlWaveDrawer.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/iplug/IMidiEvent.h"
#include "plugin/GroxWenlo.h"

#include <benchmark/benchmark.h>
#include <vector>

// The editor's busiest paints on the headless back end: the oscilloscope with every trace while
// a note plays, and a stroke across the curve editor handed to both distortion stages.
namespace {

IGraphicsHeadless& Window(GroxWenlo& plug)
{
    return dynamic_cast<IGraphicsHeadless&>(*plug.Graphics());
}

void BM_ScopeRepaint(benchmark::State& state)
{
    GroxWenlo plug;
    plug.Reset(44100.0, 512);
    IGraphicsHeadless& window = Window(plug);
    window.Click(600, 805); // the scope page
    IVlWaveDrawer& drawer = *plug.EditorParts().waveDrawer;
    for (int kind = IVlWaveDrawer::kLfo1; kind <= IVlWaveDrawer::kOutput; ++kind)
        drawer.SetTrace(kind, true);
    drawer.SetDrawMode(static_cast<int>(state.range(0)));
    plug.ProcessMidiMessage(IMidiEvent{0, 0x90, 36, 127});
    std::vector<double> left(512);
    std::vector<double> right(512);
    double* outputs[2] = {left.data(), right.data()};
    for (int b = 0; b < 40; ++b)
        plug.ProcessBlock(nullptr, outputs, 512);
    window.Tick();
    for (auto _ : state) {
        drawer.MarkDirty(true);
        benchmark::DoNotOptimize(window.Tick());
    }
}
BENCHMARK(BM_ScopeRepaint)
    ->ArgNames({"mode"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_CurveStroke(benchmark::State& state)
{
    GroxWenlo plug;
    IGraphicsHeadless& window = Window(plug);
    window.Tick();
    int y = 0;
    for (auto _ : state) {
        y = (y + 17) % 128;
        window.Drag(837, 391 + y, 964, 519 - y, 127); // one column per move
        benchmark::DoNotOptimize(window.Tick());      // the paint hands the columns over
    }
}
BENCHMARK(BM_CurveStroke)->Unit(benchmark::kMillisecond);

} // namespace
