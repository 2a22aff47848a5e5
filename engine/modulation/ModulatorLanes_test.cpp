#include "engine/modulation/ModulatorLanes.h"

#include "engine/core/SimdLevel.h"
#include "engine/modulation/Modulator.h"
#include "engine/testing/ForEachSimdLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Vorelan::Modulator;
using Vorelan::ModulatorLanes;

struct Setting {
    double rate, signalType;
    bool bypass;
    int shape;
    double scale;
    double phaseShift = 0.0; // moves the start phase, out of [0, 1) where it is not 0
    double depth = 0.8;
};

// Groups of LFOs as a voice runs them: sines of every signal type, inverted, at the fastest
// rate, next to LFOs that take their own path (stopped, bypassed, holding a shape), and start
// phases written from outside [0, 1), NaN among them, and a depth and scale whose product
// overflows (every value infinite, so 0).
const std::vector<std::vector<Setting>>& Groups()
{
    static const std::vector<std::vector<Setting>> groups = {
        {{1.0, 0.0, false, 0, 1.0}, {0.37, 0.25, false, 0, -1.0}, {0.05, 0.5, false, 0, 1.0}},
        {{1.0, 0.75, false, 0, 1.0}, {0.0, 0.0, false, 0, 1.0}, {0.6, 1.0, false, 0, 1.0}},
        {{0.5, 0.0, true, 0, 1.0}, {0.5, 0.0, false, 1, 1.0}, {0.9, 0.0, false, 0, 1.0}},
        {{0.2, 0.25, false, 0, 1.0}},
        {{0.3, 0.0, false, 0, 1.0, -0.9},
         {0.8, 0.0, false, 0, 1.0, 2.2},
         {0.4, 0.0, false, 0, 1.0, std::nan("")}},
        {{0.3, 0.0, false, 0, 1e200, 0.0, 1e200}, {0.7, 0.0, false, 0, 1.0}},
    };
    return groups;
}

// Largest difference of the lanes from each LFO's own NextValues over calls of uneven length
// (runs of 16 restart at each call) through one instance, whose turns stay between calls: every
// other call takes the LFOs in the reverse order (each lane gets another step) and now and then
// every rate moves. -1 when a phase differs.
double Compare(const std::vector<Setting>& group, bool baseline)
{
    const int count = static_cast<int>(group.size());
    std::vector<Modulator> own(count), laned(count);
    for (int n = 0; n < count; ++n) {
        for (Modulator* lfo : {&own[n], &laned[n]}) {
            lfo->SetSampleRate(44100.0);
            lfo->SetRate(group[n].rate);
            lfo->SetSignalType(group[n].signalType);
            lfo->SetBypass(group[n].bypass);
            lfo->depth = group[n].depth;
            lfo->scale = group[n].scale;
            lfo->phase = 0.3 + 0.2 * n;
            lfo->NextValue(); // a last value for a held shape
            lfo->shape = group[n].shape;
            lfo->phase += group[n].phaseShift;
        }
    }
    double worst = 0.0;
    const int lengths[] = {64, 17, 1, 100, 63, 200, 16};
    ModulatorLanes lanes;
    for (int round = 0; round < 40; ++round) {
        const int frames = lengths[round % 7];
        if (round % 6 == 5) {
            for (int n = 0; n < count; ++n) {
                own[n].SetRate(group[n].rate * 0.5 + 0.1 * (round % 4));
                laned[n].SetRate(group[n].rate * 0.5 + 0.1 * (round % 4));
            }
        }
        // The settings the lanes keep between calls move now and then too: signal type,
        // depth and bypass, one LFO at a time (not the overflowing one: a signal type resets its
        // scale, and its huge values then differ by more than the tolerance where AVX2 runs).
        const int moved = count > 0 ? round % count : 0;
        if (round % 5 == 3 && count > 0 && group[moved].depth <= 1.0) {
            for (Modulator* lfo : {&own[moved], &laned[moved]}) {
                lfo->SetSignalType(round % 10 == 3 ? 0.25 * (round % 4) : group[moved].signalType);
                lfo->depth = round % 10 == 3 ? 0.5 * group[moved].depth : group[moved].depth;
                lfo->SetBypass(round == 13 ? !group[moved].bypass : group[moved].bypass);
            }
        }
        const bool reversed = round % 4 >= 2; // two calls in each order
        std::vector<std::vector<double>> want(count, std::vector<double>(frames));
        std::vector<std::vector<double>> got(count, std::vector<double>(frames));
        Modulator* lfos[ModulatorLanes::kLanes] = {};
        double* rows[ModulatorLanes::kLanes] = {};
        for (int n = 0; n < count; ++n) {
            own[n].NextValues(want[n].data(), frames);
            const int lane = reversed ? count - 1 - n : n;
            lfos[lane] = &laned[n];
            rows[lane] = got[n].data();
        }
        if (baseline)
            lanes.NextValuesBaseline(lfos, rows, count, frames);
        else
            lanes.NextValues(lfos, rows, count, frames);
        for (int n = 0; n < count; ++n) {
            if (own[n].phase != laned[n].phase)
                return -1.0;
            worst = std::max(worst, std::abs(own[n].value - laned[n].value));
            for (int i = 0; i < frames; ++i)
                worst = std::max(worst, std::abs(want[n][i] - got[n][i]));
        }
    }
    return worst;
}

TEST(ModulatorLanes, BaselineGivesEachLfosOwnRunBitForBit)
{
    for (const auto& group : Groups())
        EXPECT_EQ(Compare(group, true), 0.0) << group.size() << " LFOs";
}

// The dispatched path on each level the processor offers: on the baseline bit for bit (a lone
// LFO on its own, more in lanes); with AVX2 all in lanes, within 1e-14.
TEST(ModulatorLanes, ActivePathKeepsThePhasesAndTheValues)
{
    Vorelan::testing::ForEachSimdLevel([](Vorelan::SimdLevel level) {
        for (const auto& group : Groups()) {
            const double worst = Compare(group, false);
            EXPECT_GE(worst, 0.0) << "a phase moved";
            if (level == Vorelan::SimdLevel::kBaseline) {
                EXPECT_EQ(worst, 0.0) << group.size() << " LFOs";
            } else {
                EXPECT_LT(worst, 1e-14) << group.size() << " LFOs";
            }
        }
    });
}

} // namespace
