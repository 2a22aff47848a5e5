#include "plugin/GroxWenlo.h"
#include "plugin/testing/HeavyPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The heavy patch through the whole instrument, pinned: any speed-up of the voice or the chain
// must leave this render within 1e-12 of the values below (relative to the render's peak for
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

// Every sample may move by 1e-12 of the peak: sums of squares by twice that relatively, the
// weighted sums (which cancel) by that much per unit of weight.
void ExpectMatches(const Fingerprint& f, const Fingerprint& golden)
{
    constexpr double kRelative = 1e-12;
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
    {6171.0610713003734, 5822.4838848582704}, {3323.4948553415056, 8308.7457759588142},
     {0.16243619349284619, 0.1620591861360331, 0.059321492519669339, 0.40006041592341107,
      -0.096314547044802773, 0.084968239674583806, -0.095651850848626846, 0.084245611460013761,
      0.0005256660709294092, 0.038759379516577978, -0.12271027209448997, -0.076507367232163281,
      0.060458008915480164, 0.36207305421643166, 0.027581414566602597, -0.0059946703935646883},
     0.4003164526396229, true};
const Fingerprint kGoldenBlock64 = {
    {5446.3836800046593, 5051.9622683644593}, {-1250.2636824491067, -444.58429905334037},
     {0.34056084443646806, 0.062548501719942126, -0.3646208750168205, 0.052312444740189576,
      -0.23430530187896226, 0.12427988887260158, -0.022757884750813664, 0.14577145536940542,
      -0.36072253184693415, 0.10866557232507575, -0.048222978588677606, -0.12116993434928189,
      0.035816076451047306, 0.18628896926707283, -0.40020036409841248, -0.22644314215868452},
     0.40026894486146858, true};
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
