#include "platform/crt/testing/Regenerate.h"
#include "plugin/GroxWenlo.h"
#include "plugin/testing/HeavyPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The heavy patch through the whole instrument, pinned: any speed-up of the voice or the chain
// must leave this render within 1e-11 of the values below (relative to the render's peak for
// samples, to the value itself for sums). Set GW_REGENERATE=1 to print the values anew after an
// intended change of the sound.
namespace {

struct Fingerprint {
    double sumSquares[2] = {};  // per channel, over the whole render
    double weightedSum[2] = {}; // sum of sample x (1 + (frame % 97)), per channel
    double samples[16] = {};    // left channel at 16 spread frames
    double peak = 0.0;
    bool finite = true;
};

constexpr int kFrames = 3 * 44100;

Fingerprint RenderHeavyPatch(int block)
{
    GroxWenlo instrument;
    testing_support::ApplyHeavyPatch(instrument);
    instrument.Reset(44100.0, block);

    // Notes starting and ending at odd frames, overlapping, at several velocities: attacks,
    // sustain, releases and idle voices all pass.
    struct Event {
        int frame;
        uint8_t status, key, velocity;
    };
    const Event events[] = {
        {0, 0x90, 36, 100},    {1000, 0x90, 48, 80},   {5003, 0x90, 55, 127},
        {9001, 0x90, 64, 60},  {20011, 0x80, 48, 0},   {30000, 0x90, 72, 110},
        {44100, 0x80, 36, 0},  {50021, 0x90, 79, 90},  {66150, 0x80, 55, 0},
        {70000, 0x80, 64, 0},  {80007, 0x90, 43, 127}, {100000, 0x80, 72, 0},
        {110000, 0x80, 79, 0}, {120000, 0x80, 43, 0},
    };

    std::vector<double> left(kFrames), right(kFrames);
    size_t next = 0;
    for (int start = 0; start < kFrames; start += block) {
        const int n = std::min(block, kFrames - start);
        for (; next < std::size(events) && events[next].frame < start + n; ++next) {
            const Event& e = events[next];
            instrument.ProcessMidiMessage(IMidiEvent{e.frame - start, e.status, e.key, e.velocity});
        }
        double* outputs[2] = {left.data() + start, right.data() + start};
        instrument.ProcessBlock(nullptr, outputs, n);
    }

    Fingerprint f;
    for (int i = 0; i < kFrames; ++i) {
        const double s[2] = {left[i], right[i]};
        for (int c = 0; c < 2; ++c) {
            f.finite = f.finite && std::isfinite(s[c]);
            f.sumSquares[c] += s[c] * s[c];
            f.weightedSum[c] += s[c] * (1 + i % 97);
            f.peak = std::max(f.peak, std::abs(s[c]));
        }
    }
    for (int k = 0; k < 16; ++k)
        f.samples[k] = left[static_cast<size_t>(k) * (kFrames / 16) + 1234];
    return f;
}

void PrintGolden(const char* name, const Fingerprint& f)
{
    std::printf("%s:\n    {{%.17g, %.17g}, {%.17g, %.17g},\n     {", name, f.sumSquares[0],
                f.sumSquares[1], f.weightedSum[0], f.weightedSum[1]);
    for (int k = 0; k < 16; ++k)
        std::printf("%.17g%s", f.samples[k], k == 15 ? "},\n" : (k % 4 == 3 ? ",\n      " : ", "));
    std::printf("     %.17g}\n", f.peak);
}

// Every sample may move by 1e-11 of the peak: sums of squares by twice that relatively, the
// weighted sums (which cancel) by that much per unit of weight. The patch's bit reducer passes
// samples within its first step as they come, so the last bits of the filters' tails, in which
// an optimised and a sanitizer build differ (5e-12 of the peak), reach the output.
void ExpectMatches(const Fingerprint& f, const Fingerprint& golden)
{
    constexpr double kRelative = 1e-11;
    constexpr double kMeanWeight = 49.0;
    ASSERT_TRUE(f.finite);
    EXPECT_NEAR(f.peak, golden.peak, kRelative * golden.peak);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(f.sumSquares[c], golden.sumSquares[c], 2.0 * kRelative * golden.sumSquares[c]);
        EXPECT_NEAR(f.weightedSum[c], golden.weightedSum[c],
                    kRelative * golden.peak * kFrames * kMeanWeight);
    }
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(f.samples[k], golden.samples[k], kRelative * golden.peak) << "sample " << k;
}

bool PrintRequested()
{
    return crt::testing::RegenerateRequested();
}

// clang-format off
const Fingerprint kGoldenBlock512 = {
    {6170.254896187037, 5820.8805130756518}, {3342.5600517988109, 8254.7485770453568},
     {0.16243619349284619, 0.16205028016991035, 0.059270872361858573, 0.40006051613808824,
      -0.096279289577705679, 0.084985561022791742, -0.095322042100159904, 0.08394051506912853,
      -0.001463743823481467, 0.038673814980372034, -0.12267677251587414, -0.073161614329864941,
      0.060756742232960063, 0.36209099926627919, 0.027717907784522239, -0.0058303671313387206},
     0.40031640839305793, true};
const Fingerprint kGoldenBlock64 = {
    {5447.6359944328069, 5052.6703679740504}, {-1265.2948453135657, -475.95566937480942},
     {0.34055486677380442, 0.062550566249795395, -0.36462395377343082, 0.052528725997635597,
      -0.23439135048729559, 0.12407568606850848, -0.022822905129472302, 0.14603510178586526,
      -0.36083560975833956, 0.10813561185427599, -0.048249369311132856, -0.118734567989757,
      0.035827210524623065, 0.18641957262305953, -0.40020092065240903, -0.22611109391244172},
     0.40026915048421524, true};
// clang-format on

TEST(HeavyPatchRender, MatchesPinnedRenderAtBlock512)
{
    const Fingerprint f = RenderHeavyPatch(512);
    if (PrintRequested()) {
        PrintGolden("block 512", f);
        GTEST_SKIP() << "fingerprint printed, to paste in";
    }
    ExpectMatches(f, kGoldenBlock512);
    EXPECT_GT(f.peak, 0.05); // the patch is heard
}

TEST(HeavyPatchRender, MatchesPinnedRenderAtBlock64)
{
    const Fingerprint f = RenderHeavyPatch(64);
    if (PrintRequested()) {
        PrintGolden("block 64", f);
        GTEST_SKIP() << "fingerprint printed, to paste in";
    }
    ExpectMatches(f, kGoldenBlock64);
}

} // namespace
