/*
 * Checks that CascadeLanes gives what each VlFilterPaulKellett's own Process gives. The test
 * builds twin filters for each case, runs one twin through the lanes and the other sample by
 * sample, and compares outputs relative to the references' peak and then the final state. Output
 * must match bit for bit on the baseline kernel and stay within 1e-9 of peak under AVX2. A
 * separate check requires RunTwo to match two separate Runs bit for bit. Inputs mix NaN and
 * infinite values, silence, overflows, rates other than 44.1 kHz and cutoffs held per piece.
 */
#include "engine/filters/CascadeLanes.h"

#include "engine/core/SimdLevel.h"
#include "engine/filters/VlFilterPaulKellett.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

using Vorelan::CascadeLanes;
using Vorelan::VlFilterPaulKellett;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 4096;
// Each piece is handed over with a fresh Add, Run and Finish, so the filter state has to survive a
// full round trip through the filters every 64 frames; kFrames gives 64 such pieces.
constexpr int kPiece = 64; // as a voice hands its chunks over

// One lane: its filter, cutoff signal and what happens to its input.
struct Section {
    // Cases fill these fields by position in this order, with rateHz and heldPerPiece optional at
    // the end; mode is one of the filter's kLowPass, kHighPass or kBandPass.
    int mode;
    double cutoff;   // centre, normalised
    double lfoDepth; // relative swing
    double lfoHz;    // at 44.1 kHz
    double resonance;
    int curve;
    double offset; // the filter's cutoff offset
    // With silentFrom equal to silentTo, as in the zeros most cases give, the range is empty and
    // no frame is silenced.
    int silentFrom;
    int silentTo; // inputs of exactly 0 between
    int blowUpAt; // first of eight huge inputs of alternating sign, -1 none
    double rateHz = 44100.0;
    bool heldPerPiece = false; // the cutoff steps between pieces only, as a sustained note's does
};

struct Case {
    const char* name;
    std::vector<Section> sections;
};

// Beyond 0..1 where the swing takes it, NaN at one frame.
double Cutoff(const Section& s, int i)
{
    // Frame 300 gets a NaN cutoff in every lane and on both paths, so the lanes must guard it the
    // same way Process does.
    if (i == 300)
        return std::numeric_limits<double>::quiet_NaN();
    // A held cutoff uses the first frame of its piece: frame 130 reads the value at 128, so the
    // cutoff only changes at piece boundaries.
    const int at = s.heldPerPiece ? i - i % kPiece : i;
    // The swing can leave 0..1: a cutoff of 0.9 with depth 0.5 ranges from 0.45 to 1.35.
    return s.cutoff * (1.0 + s.lfoDepth * std::sin(2.0 * kPi * s.lfoHz * at / 44100.0));
}

double Input(const Section& s, int i, int lane)
{
    if (i >= s.silentFrom && i < s.silentTo)
        return 0.0;
    // Eight inputs of ±1e308 in turn drive the stages past the double range, so the filter's
    // overflow handling has to act the same way in the lanes.
    if (s.blowUpAt >= 0 && i >= s.blowUpAt && i < s.blowUpAt + 8)
        return i % 2 == 0 ? 1e308 : -1e308;
    // Each lane gets one non-finite input at its own frame, 100 plus the lane: infinity in even
    // lanes and NaN in odd ones.
    if (i == 100 + lane)
        return lane % 2 == 0 ? std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::quiet_NaN();
    return std::sin(0.031 * i * (lane + 1)) + 0.3 * std::sin(0.7 * i + lane);
}

// Both twins go through exactly these calls, so any difference between them comes from the lanes.
void Configure(VlFilterPaulKellett& f, const Section& s)
{
    f.SetMode(s.mode);
    f.cutoffCurve = s.curve;
    f.cutoffOffset = s.offset;
    f.SetSampleRate(s.rateHz);
}

struct Outcome {
    double worst = 0.0; // of the references' peak
    bool stateMatches = true;
    int resets = 0; // outputs of 0 for a finite input other than 0: the stages overflowed
};

// baseline chooses RunBaseline over Run; the result holds the worst difference, whether the end
// states match, and a count of resets.
Outcome RunCase(const Case& c, bool baseline)
{
    const int lanes = static_cast<int>(c.sections.size());
    std::vector<VlFilterPaulKellett> reference(lanes), laned(lanes);
    for (int j = 0; j < lanes; ++j) {
        Configure(reference[j], c.sections[j]);
        Configure(laned[j], c.sections[j]);
    }
    Outcome out;
    double peak = 0.0;
    CascadeLanes group;
    for (int start = 0; start < kFrames; start += kPiece) {
        double cut[CascadeLanes::kLanes * kPiece];
        double x[CascadeLanes::kLanes * kPiece];
        double y[CascadeLanes::kLanes * kPiece];
        // Lanes without a section keep a finite cutoff of 0.5 and an input of 0, as Run requires
        // of unused lanes.
        std::fill(std::begin(cut), std::end(cut), 0.5);
        std::fill(std::begin(x), std::end(x), 0.0);
        for (int j = 0; j < lanes; ++j) {
            const Section& s = c.sections[j];
            // Lane j follows from the order of adding, which matches the j used to interleave
            // cutoffs and inputs below.
            group.Add(laned[j], s.resonance);
            for (int i = 0; i < kPiece; ++i) {
                cut[i * CascadeLanes::kLanes + j] = Cutoff(s, start + i);
                x[i * CascadeLanes::kLanes + j] = Input(s, start + i, j);
            }
        }
        if (baseline)
            group.RunBaseline(cut, x, y, kPiece);
        else
            group.Run(cut, x, y, kPiece);
        // Finish writes the lane state back into laned before the next piece's Add reads it again.
        group.Finish();
        for (int j = 0; j < lanes; ++j) {
            const Section& s = c.sections[j];
            for (int i = 0; i < kPiece; ++i) {
                const double in = Input(s, start + i, j);
                // The reference twin gets the same input and cutoff, regenerated from the same
                // frame and lane.
                const double want = reference[j].Process(in, Cutoff(s, start + i), s.resonance);
                // A zero output for a finite nonzero input means the reference's stages overflowed
                // and were cleared.
                out.resets += want == 0.0 && in != 0.0 && std::isfinite(in) ? 1 : 0;
                peak = std::max(peak, std::abs(want));
                out.worst = std::max(out.worst, std::abs(want - y[i * CascadeLanes::kLanes + j]));
            }
        }
    }
    for (int j = 0; j < lanes; ++j) {
        const VlFilterPaulKellett& a = reference[j];
        const VlFilterPaulKellett& b = laned[j];
        // Plain == comparison, so a NaN left in any state field fails the match.
        out.stateMatches = out.stateMatches && a.stage1 == b.stage1 && a.stage2 == b.stage2 &&
                           a.stage3 == b.stage3 && a.stage4 == b.stage4 && a.cutoff == b.cutoff &&
                           a.resonance == b.resonance && a.feedback == b.feedback &&
                           a.change2 == b.change2 && a.change3 == b.change3;
    }
    // worst becomes a fraction of the references' largest output; 1e-9 is -180 dB.
    out.worst /= peak;
    return out;
}

const std::vector<Case>& Cases()
{
    // Ten cases of up to four sections; each section's fields are listed in Section's order.
    static const std::vector<Case> cases = {
        {"the three outputs under fast LFOs, one lane unused",
         {{VlFilterPaulKellett::kLowPass, 0.6, 0.3, 15.0, 0.3, 0, 0.0, 0, 0, -1},
          {VlFilterPaulKellett::kHighPass, 0.2, 0.5, 15.0, 0.7, 0, 0.0, 0, 0, -1},
          {VlFilterPaulKellett::kBandPass, 0.45, 0.2, 3.0, 0.0, 0, 0.0, 0, 0, -1}}},
        {"silence holds the stages, limits and curves, an offset, a resonance out of range",
         {{VlFilterPaulKellett::kLowPass, 0.9, 0.5, 5.0, 1.5, 2, 0.0, 500, 1500, -1},
          {VlFilterPaulKellett::kHighPass, 0.002, 0.0, 0.0, -0.5, 1, 0.0, 0, 0, -1},
          {VlFilterPaulKellett::kLowPass, 0.3, 0.0, 0.0, 0.5, 0, 0.2, 2000, 2100, -1},
          {VlFilterPaulKellett::kBandPass, 1.0, 0.0, 0.0, 1.0, 0, 0.0, 0, 0, -1}}},
        {"an overflowing lane starts clean while the others run on",
         {{VlFilterPaulKellett::kLowPass, 0.9, 0.0, 0.0, 1.0, 0, 0.0, 0, 0, 1000},
          {VlFilterPaulKellett::kHighPass, 0.4, 0.3, 9.0, 0.3, 0, 0.0, 0, 0, -1}}},
        {"coefficients mapped to 48, 96 and 192 kHz and to 22.05 kHz beside one at 44.1 kHz",
         {{VlFilterPaulKellett::kLowPass, 0.5, 0.9, 15.0, 0.9, 0, 0.0, 0, 0, -1, 48000.0},
          {VlFilterPaulKellett::kHighPass, 0.3, 0.5, 7.0, 0.4, 1, 0.0, 0, 0, -1, 96000.0},
          {VlFilterPaulKellett::kBandPass, 0.7, 0.5, 3.0, 0.6, 2, 0.1, 0, 0, -1, 192000.0},
          {VlFilterPaulKellett::kLowPass, 0.2, 0.9, 9.0, 1.0, 0, 0.0, 0, 0, -1, 22050.0}}},
        {"below 7.35 kHz the power in full wherever the cutoff moves, beside a lane at 48 kHz",
         {{VlFilterPaulKellett::kLowPass, 0.5, 0.5, 5.0, 0.2, 0, 0.0, 0, 0, -1, 6000.0},
          {VlFilterPaulKellett::kBandPass, 0.3, 0.5, 2.0, 0.5, 0, 0.0, 0, 0, -1, 48000.0},
          {VlFilterPaulKellett::kHighPass, 0.6, 0.2, 1.0, 0.2, 0, 0.0, 0, 0, -1, 7000.0}}},
        {"lifted stages at 96 and 192 kHz, silence and an overflow among them",
         {{VlFilterPaulKellett::kLowPass, 0.9, 0.0, 0.0, 1.0, 0, 0.0, 0, 0, 1000, 96000.0},
          {VlFilterPaulKellett::kHighPass, 0.4, 0.3, 9.0, 0.3, 0, 0.0, 500, 900, -1, 192000.0},
          {VlFilterPaulKellett::kBandPass, 0.2, 0.6, 4.0, 0.8, 1, 0.0, 0, 0, -1, 96000.0},
          {VlFilterPaulKellett::kLowPass, 0.6, 0.4, 12.0, 0.9, 0, 0.05, 0, 0, -1, 176400.0}}},
        {"lifted stages at 96 and 192 kHz without a band-pass lane, silence among them",
         {{VlFilterPaulKellett::kLowPass, 0.5, 0.4, 8.0, 0.7, 0, 0.0, 0, 0, -1, 96000.0},
          {VlFilterPaulKellett::kHighPass, 0.3, 0.3, 5.0, 0.2, 0, 0.0, 300, 400, -1, 96000.0},
          {VlFilterPaulKellett::kLowPass, 0.8, 0.1, 2.0, 0.95, 1, 0.0, 0, 0, -1, 192000.0}}},
        {"every lane at 48 kHz, silence and an overflow among them",
         {{VlFilterPaulKellett::kLowPass, 0.9, 0.0, 0.0, 1.0, 0, 0.0, 0, 0, 1000, 48000.0},
          {VlFilterPaulKellett::kHighPass, 0.4, 0.3, 9.0, 0.3, 0, 0.0, 500, 900, -1, 48000.0}}},
        {"cutoffs held through each piece at 48, 96 and 44.1 kHz, silence and an overflow among "
         "them",
         {{VlFilterPaulKellett::kLowPass, 0.5, 0.9, 5.0, 0.9, 0, 0.0, 0, 0, 2000, 48000.0, true},
          {VlFilterPaulKellett::kHighPass, 0.3, 0.5, 7.0, 0.4, 1, 0.0, 0, 0, -1, 96000.0, true},
          {VlFilterPaulKellett::kBandPass, 0.7, 0.5, 3.0, 0.6, 2, 0.1, 700, 900, -1, 44100.0, true},
          {VlFilterPaulKellett::kLowPass, 0.2, 0.0, 0.0, 1.0, 0, 0.0, 0, 0, -1, 6000.0, true}}},
        {"cutoffs held through each piece at 44.1 kHz, one lane unused",
         {{VlFilterPaulKellett::kLowPass, 0.6, 0.3, 15.0, 0.3, 0, 0.0, 0, 0, -1, 44100.0, true},
          {VlFilterPaulKellett::kHighPass, 0.2, 0.5, 15.0, 0.7, 0, 0.0, 1000, 1100, -1, 44100.0,
           true},
          {VlFilterPaulKellett::kBandPass, 0.45, 0.0, 0.0, 0.0, 0, 0.0, 0, 0, 3000, 44100.0,
           true}}},
    };
    return cases;
}

TEST(CascadeLanes, BaselineLanesGiveEachFiltersProcessBitForBit)
{
    for (const Case& c : Cases()) {
        const Outcome o = RunCase(c, true);
        EXPECT_EQ(o.worst, 0.0) << c.name;
        EXPECT_TRUE(o.stateMatches) << c.name;
    }
    // Cases()[2] is the overflow case; a positive reset count shows its overflow really reached
    // the reference, so the case tests what its name says.
    EXPECT_GT(RunCase(Cases()[2], true).resets, 0); // the overflow case does start clean
}

TEST(CascadeLanes, ActiveLanesStayFarBelowMinus120DbOfTheScalarFilters)
{
    // Without AVX2 and FMA, Run takes the baseline path, which the bit-for-bit test already
    // covers.
    if (Vorelan::ActiveSimdLevel() == Vorelan::SimdLevel::kBaseline)
        GTEST_SKIP() << "no AVX2 with FMA here: the baseline test covers the only path";
    double worst = 0.0;
    for (const Case& c : Cases()) {
        const Outcome o = RunCase(c, false);
        EXPECT_LT(o.worst, 1e-9) << c.name;
        worst = std::max(worst, o.worst);
    }
    // Printed for information; the test result depends only on the bound above.
    std::printf("worst AVX2 lane difference: %.1f dB of peak\n", 20.0 * std::log10(worst));
}

} // namespace

namespace {

// Two groups' outputs and stages, piece by piece, run each on its own or as a pair.
std::vector<double> RunGroups(const Case& first, const Case& second, bool together)
{
    // Each group gets its own filters, built from one case, so the two groups share no state.
    const Case* cases[2] = {&first, &second};
    std::vector<VlFilterPaulKellett> filters[2];
    CascadeLanes groups[2];
    std::vector<double> seen;
    for (int k = 0; k < 2; ++k) {
        filters[k].resize(cases[k]->sections.size());
        for (size_t j = 0; j < filters[k].size(); ++j)
            Configure(filters[k][j], cases[k]->sections[j]);
    }
    constexpr int kLanes = CascadeLanes::kLanes;
    // These buffers are refilled for every piece, with unused lanes set as in RunCase.
    double cut[2][kLanes * kPiece], x[2][kLanes * kPiece], y[2][kLanes * kPiece];
    for (int start = 0; start < kFrames; start += kPiece) {
        for (int k = 0; k < 2; ++k) {
            std::fill(std::begin(cut[k]), std::end(cut[k]), 0.5);
            std::fill(std::begin(x[k]), std::end(x[k]), 0.0);
            for (size_t j = 0; j < filters[k].size(); ++j) {
                const Section& s = cases[k]->sections[j];
                groups[k].Add(filters[k][j], s.resonance);
                for (int i = 0; i < kPiece; ++i) {
                    cut[k][i * kLanes + j] = Cutoff(s, start + i);
                    x[k][i * kLanes + j] = Input(s, start + i, static_cast<int>(j));
                }
            }
        }
        // The same inputs go through one RunTwo call or through two Runs in a row; the outputs
        // must not depend on which was used.
        if (together) {
            CascadeLanes::RunTwo(groups[0], cut[0], x[0], y[0], groups[1], cut[1], x[1], y[1],
                                 kPiece);
        } else {
            groups[0].Run(cut[0], x[0], y[0], kPiece);
            groups[1].Run(cut[1], x[1], y[1], kPiece);
        }
        for (int k = 0; k < 2; ++k) {
            // Each group's outputs are collected only after its Finish, lane by lane and frame by
            // frame, so both runs fill seen in the same order.
            groups[k].Finish();
            for (size_t j = 0; j < filters[k].size(); ++j)
                for (int i = 0; i < kPiece; ++i)
                    seen.push_back(y[k][i * kLanes + j]);
        }
    }
    // The end states, including the anchor's position and power, follow the outputs, so a
    // difference in state also fails the comparison.
    for (auto& group : filters)
        for (const VlFilterPaulKellett& f : group)
            seen.insert(seen.end(), {f.stage1, f.stage2, f.stage3, f.stage4, f.cutoff, f.feedback,
                                     f.anchor.at, f.anchor.power});
    return seen;
}

} // namespace

// Each case beside the next as a pair gives what the two groups give one after the other, bit
// for bit: held cutoffs side by side (at 44.1 kHz and mapped), beside moving ones, silence and
// overflows.
TEST(CascadeLanes, TwoGroupsRunTogetherAsEachAlone)
{
    const std::vector<Case>& cases = Cases();
    for (size_t k = 0; k < cases.size(); ++k) {
        // Each case is paired with the next and the last with the first, so every case runs as
        // both the first and the second group.
        const Case& next = cases[(k + 1) % cases.size()];
        const std::vector<double> alone = RunGroups(cases[k], next, false);
        const std::vector<double> together = RunGroups(cases[k], next, true);
        ASSERT_EQ(alone.size(), together.size());
        for (size_t i = 0; i < alone.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(alone[i]),
                      std::bit_cast<std::uint64_t>(together[i]))
                << cases[k].name << " beside " << next.name << ", value " << i;
    }
}
