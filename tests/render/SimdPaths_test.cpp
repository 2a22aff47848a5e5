// The heavy patch and a spread of factory programs rendered through the whole instrument on the
// AVX2 path and on the baseline path: the two may differ only by the fused multiply-adds'
// rounding, far below 1e-6 of the render's peak (-120 dB). Runs where the processor has AVX2 with
// FMA; elsewhere only the baseline exists.

#include "engine/core/SimdLevel.h"
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"
#include "plugin/testing/HeavyPatch.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kHeavy = GroxWenlo::kPresetCount; // the heavy patch, after the programs
// The heavy patch without its distortion unit, whose bit crusher rounds most of the two paths'
// difference away.
constexpr int kHeavyClean = kHeavy + 1;

tools::RenderResult Render(int program, Vorelan::SimdLevel level)
{
    Vorelan::LimitSimdLevel(level);
    GroxWenlo plug;
    if (program >= kHeavy) {
        testing_support::ApplyHeavyPatch(plug);
        if (program == kHeavyClean)
            plug.SetParamFromGui(ParamId::kDistortionOnOff, 0.0);
    } else {
        plug.RecallPreset(program);
    }
    std::vector<tools::TimedMidiMessage> messages;
    tools::AddNote(messages, 48, 0.0, 0.25);
    tools::AddNote(messages, 60, 0.1, 0.3, 90);
    tools::AddNote(messages, 67, 0.05, 0.2, 127);
    tools::RenderSettings settings;
    settings.seconds = 0.5;
    tools::RenderResult r = tools::RenderOffline(plug, settings, messages);
    Vorelan::LimitSimdLevel(Vorelan::SimdLevel::kAvx2Fma);
    return r;
}

TEST(SimdPaths, Avx2AndBaselineRendersAgreeWithin120DbOfPeak)
{
    if (Vorelan::DetectedSimdLevel() != Vorelan::SimdLevel::kAvx2Fma)
        GTEST_SKIP() << "no AVX2 with FMA here: only the baseline path runs";
    double worstDb = -400.0;
    for (int program : {kHeavy, kHeavyClean, 0, 9, 23, 47, 71, 103, 106, 120}) {
        const tools::RenderResult wide = Render(program, Vorelan::SimdLevel::kAvx2Fma);
        const tools::RenderResult base = Render(program, Vorelan::SimdLevel::kBaseline);
        ASSERT_TRUE(wide.finite && base.finite) << program;
        ASSERT_EQ(wide.left.size(), base.left.size());
        const double peak = std::max(wide.peak, base.peak);
        ASSERT_GT(peak, 0.0) << program;
        double worst = 0.0;
        for (size_t i = 0; i < wide.left.size(); ++i) {
            worst = std::max(worst, std::abs(wide.left[i] - base.left[i]));
            worst = std::max(worst, std::abs(wide.right[i] - base.right[i]));
        }
        const double db = worst > 0.0 ? 20.0 * std::log10(worst / peak) : -400.0;
        std::printf("render %-5s AVX2 against baseline: %7.1f dB of peak\n",
                    program == kHeavy        ? "heavy"
                    : program == kHeavyClean ? "clean"
                                             : std::to_string(program).c_str(),
                    db);
        EXPECT_LT(worst, 1e-6 * peak) << program;
        worstDb = std::max(worstDb, db);
    }
    std::printf("largest difference: %.1f dB of peak\n", worstDb);
}

} // namespace
