#include "engine/filters/BiquadLanes.h"

#include "engine/core/SimdLevel.h"
#include "engine/filters/BiquadControlRate.h"
#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Vorelan::BiquadLanes;
using Vorelan::BiquadTweakedButterworthHP;
using Vorelan::BiquadTweakedButterworthLP;
using Vorelan::kBiquadRun;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 4096;
constexpr int kPiece = 64; // as a voice hands its chunks over
constexpr double kInf = std::numeric_limits<double>::infinity();

// One lane: its filter type, cutoff signal and what happens to it.
struct Section {
    bool lowPass;
    double cutoff;     // centre, normalised
    double lfoDepth;   // relative swing
    double lfoHz;      // at 44.1 kHz
    double resonance;  // first half
    double resonance2; // second half
    int curve;
    double rate;
    int blowUpAt; // frame of two huge inputs (a reset), -1 none
};

struct Case {
    const char* name;
    std::vector<Section> sections;
};

// Beyond 0..1 where the swing takes it, NaN at one frame.
double Cutoff(const Section& s, int i)
{
    if (i == 300)
        return std::numeric_limits<double>::quiet_NaN();
    return s.cutoff * (1.0 + s.lfoDepth * std::sin(2.0 * kPi * s.lfoHz * i / 44100.0));
}

double Input(const Section& s, int i, int lane)
{
    if (s.blowUpAt >= 0 && (i == s.blowUpAt || i == s.blowUpAt + 1))
        return 1e308;
    if (i == 100 + lane)
        return lane % 2 == 0 ? kInf : std::numeric_limits<double>::quiet_NaN();
    return std::sin(0.031 * i * (lane + 1)) + 0.3 * std::sin(0.7 * i + lane);
}

// Both filter kinds behind one face, so a lane's reference is its own filter.
struct Reference {
    BiquadTweakedButterworthLP<double> lp;
    BiquadTweakedButterworthHP<double> hp;
};

void Configure(Reference& r, const Section& s)
{
    r.lp.cutoffCurve = r.hp.cutoffCurve = s.curve;
    r.lp.SetSampleRate(s.rate);
    r.hp.SetSampleRate(s.rate);
    r.lp.Reset();
    r.hp.Reset();
}

// Outputs on their way to an overflow are left out of the differences and the peak.
constexpr double kOverflowing = 1e6;

// Each lane against its filter run alone over the same chunks, at the control rate (which the
// lanes follow) and designed exactly every sample (Process): the worst differences as shares of
// the references' peak, the first frame that differs from the exact design at all.
struct Outcome {
    double worst = 0.0;      // from the control-rate run
    double worstExact = 0.0; // from Process
    double peak = 0.0;
    std::vector<bool> inexact = std::vector<bool>(kFrames); // a lane differs from Process
    bool stateMatches = true;                               // with the control-rate run's filters
    int resets = 0;
};

Outcome RunCase(const Case& c, bool baseline)
{
    const int lanes = static_cast<int>(c.sections.size());
    std::vector<Reference> exact(lanes), controlRate(lanes), laned(lanes);
    for (int j = 0; j < lanes; ++j) {
        Configure(exact[j], c.sections[j]);
        Configure(controlRate[j], c.sections[j]);
        Configure(laned[j], c.sections[j]);
    }
    Outcome out;
    BiquadLanes group;
    for (int start = 0; start < kFrames; start += kPiece) {
        double cut[BiquadLanes::kLanes * kPiece];
        double x[BiquadLanes::kLanes * kPiece];
        double y[BiquadLanes::kLanes * kPiece];
        std::fill(std::begin(cut), std::end(cut), 0.25);
        std::fill(std::begin(x), std::end(x), 0.0);
        for (int j = 0; j < lanes; ++j) {
            const Section& s = c.sections[j];
            const double res = start < kFrames / 2 ? s.resonance : s.resonance2;
            if (s.lowPass)
                group.Add(laned[j].lp, res);
            else
                group.Add(laned[j].hp, res);
            for (int i = 0; i < kPiece; ++i) {
                cut[i * BiquadLanes::kLanes + j] = Cutoff(s, start + i);
                x[i * BiquadLanes::kLanes + j] = Input(s, start + i, j);
            }
        }
        if (baseline)
            group.RunBaseline(cut, x, y, kPiece);
        else
            group.Run(cut, x, y, kPiece);
        group.Finish();
        for (int j = 0; j < lanes; ++j) {
            const Section& s = c.sections[j];
            const double res = start < kFrames / 2 ? s.resonance : s.resonance2;
            double in[kPiece], cutoff[kPiece], want[kPiece];
            for (int i = 0; i < kPiece; ++i) {
                cutoff[i] = Cutoff(s, start + i);
                in[i] = Input(s, start + i, j);
            }
            if (s.lowPass)
                Vorelan::ProcessBiquadAtControlRate(controlRate[j].lp, in, cutoff, res, want,
                                                    kPiece);
            else
                Vorelan::ProcessBiquadAtControlRate(controlRate[j].hp, in, cutoff, res, want,
                                                    kPiece);
            for (int i = 0; i < kPiece; ++i) {
                const double got = y[i * BiquadLanes::kLanes + j];
                const double precise = s.lowPass ? exact[j].lp.Process(in[i], cutoff[i], res)
                                                 : exact[j].hp.Process(in[i], cutoff[i], res);
                const bool valid = s.lowPass ? exact[j].lp.designValid : exact[j].hp.designValid;
                out.resets += valid ? 0 : 1;
                if (std::abs(precise) > kOverflowing)
                    continue;
                out.peak = std::max(out.peak, std::abs(precise));
                out.worst = std::max(out.worst, std::abs(want[i] - got));
                out.worstExact = std::max(out.worstExact, std::abs(precise - got));
                if (got != precise)
                    out.inexact[start + i] = true;
            }
        }
    }
    for (int j = 0; j < lanes; ++j) {
        const auto same = [](const auto& a, const auto& b) {
            return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2 && a.a0 == b.a0 &&
                   a.a1 == b.a1 && a.a2 == b.a2 && a.b1 == b.b1 && a.b2 == b.b2 &&
                   a.designW == b.designW && a.designResonance == b.designResonance &&
                   a.designValid == b.designValid;
        };
        out.stateMatches =
            out.stateMatches && (c.sections[j].lowPass ? same(controlRate[j].lp, laned[j].lp)
                                                       : same(controlRate[j].hp, laned[j].hp));
    }
    out.worst /= out.peak;
    out.worstExact /= out.peak;
    return out;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"four mixed sections under a fast LFO, resonance changed midway",
         {{true, 0.6, 0.3, 15.0, 0.3, 0.6, 0, 44100.0, -1},
          {false, 0.2, 0.5, 15.0, 0.3, 0.6, 0, 44100.0, -1},
          {false, 0.45, 0.2, 3.0, 0.0, 0.0, 0, 44100.0, -1},
          {true, 0.05, 0.9, 7.0, 0.99, 1.0, 0, 44100.0, -1}}},
        {"three sections, held and clamped cutoffs, one lane unused",
         {{true, 0.5, 0.0, 0.0, 0.2, 0.2, 0, 44100.0, -1},
          {false, 0.9, 0.5, 11.0, 0.5, 0.5, 3, 44100.0, -1},
          {true, 0.0, 0.0, 0.0, 0.0, 0.5, 0, 44100.0, -1}}},
        {"cutoff curves and other rates",
         {{true, 0.7, 0.3, 5.0, 0.4, 0.4, 2, 96000.0, -1},
          {false, 0.3, 0.3, 5.0, 0.4, 0.4, 1, 22050.0, -1}}},
        {"a section that overflows resets while the others run on",
         {{false, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 44100.0, 1000},
          {true, 0.6, 0.3, 15.0, 0.3, 0.3, 0, 44100.0, -1},
          {false, 0.3, 0.3, 15.0, 0.3, 0.3, 0, 44100.0, -1},
          {true, 0.2, 0.0, 0.0, 0.3, 0.3, 0, 44100.0, 2000}}},
        {"sections blended while one blows up in the middle of a run",
         {{true, 0.3, 0.2, 1.0, 0.2, 0.2, 0, 44100.0, -1},
          {false, 0.02, 0.2, 1.0, 0.2, 0.2, 0, 44100.0, 1500},
          {true, 0.9, 0.05, 1.0, 0.9, 0.9, 0, 44100.0, 1501}}},
        {"high-passes swinging to their floor and leaving it, at several rates",
         {{false, 0.3, 1.5, 15.0, 0.2, 0.2, 0, 44100.0, -1},
          {false, 0.3, 1.5, 15.0, 0.2, 0.2, 0, 96000.0, -1},
          {false, 0.02, 1.2, 3.0, 0.2, 0.2, 0, 22050.0, -1},
          {true, 0.3, 1.5, 15.0, 0.2, 0.2, 0, 48000.0, -1}}},
        {"low-passes at 48 kHz held and blended beside a fast high-pass, one lane unused",
         {{true, 0.4, 0.0, 0.0, 0.3, 0.3, 0, 48000.0, -1},
          {true, 0.5, 0.02, 2.0, 0.3, 0.3, 0, 48000.0, -1},
          {false, 0.3, 0.6, 20.0, 0.2, 0.2, 0, 48000.0, -1}}},
        {"two low- and two high-passes at 48 kHz, interleaved, blended under LFOs",
         {{true, 0.6, 0.3, 15.0, 0.3, 0.3, 0, 48000.0, -1},
          {false, 0.5, 0.3, 15.0, 0.3, 0.3, 0, 48000.0, -1},
          {true, 0.3, 0.2, 9.0, 0.5, 0.5, 0, 48000.0, -1},
          {false, 0.2, 0.3, 5.0, 0.6, 0.6, 0, 48000.0, -1}}},
        {"two low-passes at 192 kHz, one sweeping to its floor",
         {{true, 0.2, 1.2, 9.0, 0.5, 0.5, 0, 192000.0, -1},
          {true, 0.8, 0.05, 1.0, 0.1, 0.7, 0, 192000.0, -1}}},
    };
    return cases;
}

TEST(BiquadLanes, BaselineLanesGiveEachFiltersControlRateRunBitForBit)
{
    for (const Case& c : Cases()) {
        const Outcome o = RunCase(c, true);
        EXPECT_EQ(o.worst, 0.0) << c.name;
        EXPECT_TRUE(o.stateMatches) << c.name;
    }
    EXPECT_GT(RunCase(Cases()[3], true).resets, 0); // the overflow cases do reset
    EXPECT_GT(RunCase(Cases()[4], true).resets, 0);
}

TEST(BiquadLanes, ActiveLanesStayFarBelowMinus120DbOfTheScalarFilters)
{
    if (Vorelan::ActiveSimdLevel() == Vorelan::SimdLevel::kBaseline)
        GTEST_SKIP() << "no AVX2 with FMA here: the baseline test covers the only path";
    double worst = 0.0;
    for (const Case& c : Cases()) {
        const Outcome o = RunCase(c, false);
        EXPECT_LT(o.worst, 1e-9) << c.name;
        worst = std::max(worst, o.worst);
    }
    std::printf("worst AVX2 lane difference: %.1f dB of peak\n", 20.0 * std::log10(worst));
}

// Against the exact design every sample, on both paths: a slowly moving cutoff is blended
// within a tight bound; a fresh filter's first run and a sweep too fast to blend are designed
// exactly (bit for bit on the baseline path). A resonance change falls back as the control-rate
// run does (the bit-for-bit test above, whose first case changes it).
// GCC 12 takes the vectors inside the table's aggregates for uninitialised when it inlines their
// destruction (a false report); the table is built in full before any use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(BiquadLanes, BlendOnlyWhereTheCutoffMovesSlowly)
{
    constexpr double kBlendBound = 1e-7; // -140 dB, well inside the renders' -120 dB
    struct Expectation {
        Case c;
        std::vector<std::pair<int, int>> exact; // frames [first, end) as Process gives them
        double bound; // worst difference from Process elsewhere, share of peak; 0: none blended
    };
    const Expectation table[] = {
        {{"slow LFOs, low cutoff and high resonance",
          {{true, 0.05, 0.3, 0.5, 0.9, 0.9, 0, 44100.0, -1},
           {false, 0.3, 0.3, 0.5, 0.9, 0.9, 0, 44100.0, -1}}},
         {{0, kBiquadRun}},
         kBlendBound},
        {{"the heavy patch's LFO",
          {{true, 0.6, 0.3, 15.0, 0.3, 0.3, 0, 44100.0, -1},
           {false, 0.6, 0.3, 15.0, 0.3, 0.3, 0, 44100.0, -1}}},
         {{0, kBiquadRun}},
         kBlendBound},
        {{"an LFO at 200 Hz: a sweep too fast to blend",
          {{true, 0.4, 0.9, 200.0, 0.5, 0.5, 0, 44100.0, -1},
           {false, 0.4, 0.9, 200.0, 0.5, 0.5, 0, 44100.0, -1}}},
         {{0, kFrames}},
         0.0},
        {{"pressed to the limits: cutoff held at 0 and 1 half the time",
          {{true, 0.5, 1.5, 2.0, 0.3, 0.3, 0, 44100.0, -1}}},
         {{0, kBiquadRun}},
         kBlendBound},
    };
    for (const bool baseline : {true, false}) {
        if (!baseline && Vorelan::ActiveSimdLevel() == Vorelan::SimdLevel::kBaseline)
            continue;
        for (const Expectation& e : table) {
            SCOPED_TRACE(e.c.name);
            const Outcome o = RunCase(e.c, baseline);
            EXPECT_LE(o.worstExact, baseline ? e.bound : std::max(e.bound, 1e-12));
            if (e.bound > 0.0) { // blended somewhere
                EXPECT_NE(std::find(o.inexact.begin(), o.inexact.end(), true), o.inexact.end());
            }
            for (const auto& [first, end] : e.exact) {
                for (int i = first; i < end && baseline; ++i)
                    ASSERT_FALSE(o.inexact[i]) << "frame " << i;
            }
        }
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace
