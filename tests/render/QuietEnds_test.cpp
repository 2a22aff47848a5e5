// Silence in, silence out: with no note every factory program is exactly silent, from the first
// block after a reset on, while its smoothed amounts rise.

#include "plugin/GroxWenlo.h"
#include "tests/render/RenderMeasure.h"
#include "tools/render/OfflineRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

TEST(QuietEnds, NoNoteAfterAResetIsExactSilence)
{
    GroxWenlo plug;
    for (int n = 0; n < GroxWenlo::kPresetCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(plug.RecallPreset(n));
        tools::RenderSettings settings;
        settings.sampleRate = kRate;
        settings.seconds = 0.5;
        const tools::RenderResult r = tools::RenderOffline(plug, settings, {});
        EXPECT_EQ(r.peak, 0.0);
    }
}

} // namespace
