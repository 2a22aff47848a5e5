#include "platform/graphics/IBitmapControl.h"
#include "platform/graphics/ICaptionControl.h"
#include "platform/graphics/IKnobMultiControl.h"
#include "platform/graphics/ITextControl.h"
#include "platform/graphics/headless/IGraphicsHeadless.h"
#include "platform/graphics/testing/GraphicsTestKit.h"

#include <benchmark/benchmark.h>

using namespace graphics_test;

namespace {

constexpr int kBackgroundId = 94001;
constexpr int kKnobId = 94002;
constexpr int kKnobCount = 120; // plus a title and a caption each, and the background

// An editor-sized window: a 1220 x 835 background, 120 knobs of 40 x 40 from a 128-frame strip
// with alpha, each with a two-line title and a caption in the 13-pixel monochrome style.
struct Page {
    TestPlug plug;
    IGraphicsHeadless graphics{&plug, 1220, 835};
    std::vector<IKnobMultiControl*> knobs;

    Page()
    {
        static const bool registered = [] {
            RegisterPng(kBackgroundId, EncodePng(Strip(1220, 835, 1)), "background.png");
            LiceBitmap knob = Strip(40, 40, 128);
            for (int y = 0; y < knob.Height(); y += 3) {
                knob.SetPixel(y % 40, y, 0x40ffffffu); // some partly transparent pixels
            }
            RegisterPng(kKnobId, EncodePng(knob), "knob.png");
            return true;
        }();
        (void)registered;
        graphics.InsertControlFirst(std::make_unique<IBitmapControl>(
            &plug, 0, 0, graphics.LoadResourceBitmap(kBackgroundId, 1),
            IBlend(IBlend::kBlendClobber)));
        const IBitmapRef strip = graphics.LoadResourceBitmap(kKnobId, 128);
        const ITextStyle style(13, {255, 255, 255, 255}, "Arial", ITextStyle::kWeightNormal,
                               ITextStyle::kAlignCenter, 0, ITextStyle::kQualityNonAntiAliased);
        for (int i = 0; i < kKnobCount; ++i) {
            const int x = 20 + (i % 15) * 80;
            const int y = 20 + (i / 15) * 100;
            auto* knob = new IKnobMultiControl(&plug, x, y + 30, i % kParamCount, strip);
            graphics.AddControl(knob);
            knobs.push_back(knob);
            graphics.AddControl(
                new ITextControl(&plug, {x - 10, y, x + 50, y + 16}, style, "Filter\ncutoff"));
            graphics.AddControl(new ICaptionControl(&plug, {x - 20, y + 72, x + 60, y + 88},
                                                    i % kParamCount, style));
        }
        graphics.Tick();
    }
};

// Everything repainted: the window re-opened.
void BM_FullRepaint(benchmark::State& state)
{
    Page page;
    for (auto _ : state) {
        page.graphics.SetAllControlsDirty();
        benchmark::DoNotOptimize(page.graphics.Draw());
    }
    state.counters["controls"] = page.graphics.NControls();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// One knob turned: its area repainted (background, knob, nothing else meets it).
void BM_KnobRepaint(benchmark::State& state)
{
    Page page;
    IKnobMultiControl* knob = page.knobs[37];
    double value = 0.0;
    for (auto _ : state) {
        value = value >= 1.0 ? 0.0 : value + 1.0 / 127.0;
        knob->SetValue(value);
        knob->MarkDirty(false);
        benchmark::DoNotOptimize(page.graphics.Draw());
    }
}
BENCHMARK(BM_KnobRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
