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
// samples, to the value itself for sums). Set GW_PRINT_GOLDEN=1 to print the values anew after an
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
    const char* flag = std::getenv("GW_PRINT_GOLDEN");
    return flag != nullptr && flag[0] == '1';
}

// clang-format off
const Fingerprint kGoldenBlock512 = {
    {6171.1204730518193, 5822.0593325860864}, {3320.6596136924959, 8285.7556552902424},
     {0.16239480891870231, 0.16204997974302754, 0.059270856986895104, 0.40006051802016701,
      -0.096280549807849697, 0.08498554544372186, -0.095321646619799347, 0.083940416502251744,
      -0.00023751291595736079, 0.038731131703890295, -0.12241038440824019, -0.074994058333938837,
      0.06073380673683864, 0.36208368391089796, 0.027896681004668938, -0.0058725932065159525},
     0.40031643420800672, true};
const Fingerprint kGoldenBlock64 = {
    {5446.7302379618868, 5052.5835657630005}, {-1256.3499576521463, -468.25270124213165},
     {0.34054934367211465, 0.062570463150946665, -0.3646239635318439, 0.052529082533033719,
      -0.23439086989616975, 0.1240760587372238, -0.02283300529206533, 0.1460347910973499,
      -0.36085431936125156, 0.10822337372931801, -0.048229570300164559, -0.12067311733366194,
      0.035806487534066782, 0.18642731999042839, -0.40020078640982254, -0.22632024896240266},
     0.40026934548895016, true};
// clang-format on

TEST(HeavyPatchRender, MatchesPinnedRenderAtBlock512)
{
    const Fingerprint f = RenderHeavyPatch(512);
    if (PrintRequested())
        PrintGolden("block 512", f);
    ExpectMatches(f, kGoldenBlock512);
    EXPECT_GT(f.peak, 0.05); // the patch is heard
}

TEST(HeavyPatchRender, MatchesPinnedRenderAtBlock64)
{
    const Fingerprint f = RenderHeavyPatch(64);
    if (PrintRequested())
        PrintGolden("block 64", f);
    ExpectMatches(f, kGoldenBlock64);
}

} // namespace
