#include "engine/voice/OscillatorPasses.h"

#include "engine/core/OnePoleSmoother.h"
#include "engine/core/SimdLevel.h"
#include "engine/voice/OscillatorSoftClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Vorelan::FilterFeed;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kFrames = 63; // odd: whole vectors and frames left over

// The frame-by-frame forms the passes stand for.
void FeedOneByOne(const FilterFeed& f, const double* lfo, const double* sats, const double* g,
                  double* samples, double* cutoffs, int frames)
{
    for (int i = 0; i < frames; ++i) {
        double x = samples[i];
        if (sats[i] > 0.0)
            x = Vorelan::OscillatorSoftClip(x, sats[i]);
        const double c = std::clamp(f.cutoff * g[i] * (1.0 + lfo[i] * f.lfoToFilter), 0.0, 1.0);
        cutoffs[i] = std::isfinite(c) ? c : 0.0;
        samples[i] = x * (1.0 + lfo[i] * f.lfoToVolume);
    }
}

void VolumePanOneByOne(const double* volumes, const double* pans, const double* ramps,
                       const double* samples, double* right, double* left, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const double s = samples[i] * volumes[i] * (ramps != nullptr ? ramps[i] : 1.0);
        if (pans[i] < 0.5) {
            right[i] += 2.0 * pans[i] * s;
            left[i] += s;
        } else {
            right[i] += s;
            left[i] += (1.0 - 2.0 * (pans[i] - 0.5)) * s;
        }
    }
}

// Signals that pass every fold of the arc tangent, the clamps and the pan law, with non-finite
// values among them.
struct Signals {
    std::vector<double> samples, sats, lfo, g, volumes, pans, ramps;
};

Signals MakeSignals(int seed)
{
    Signals s;
    const double specials[] = {
        0.0,     -0.0, 1.0,   -1.0, 0.66, 0.6600000001, 2.41421356237309504880, -2.5, 1e300,
        -1e-300, kInf, -kInf, kNan, 0.5,  0.4999999};
    for (int i = 0; i < kFrames; ++i) {
        const double t = 0.37 * (i + 1) * (seed + 1);
        // Frames 15 to 39 stay below the arc tangent's middle fold, whole vectors of them.
        s.samples.push_back(i < 15 ? specials[i] : (i < 40 ? 0.6 : 4.0) * std::sin(t));
        s.sats.push_back(
            (i + seed) % 5 == 0 ? 0.0 : (i % 7 == 0 ? -0.2 : 0.05 + 0.3 * std::abs(std::cos(t))));
        s.lfo.push_back(std::sin(1.3 * t));
        s.g.push_back(i == 20 ? kNan : (i == 21 ? kInf : 0.5 + std::cos(t)));
        s.volumes.push_back(0.8 + 0.1 * std::sin(t));
        s.pans.push_back(i < 15 ? specials[14 - i] : 0.5 + 0.7 * std::sin(0.9 * t));
        s.ramps.push_back(std::min(1.0, i / 16.0));
    }
    return s;
}

struct Outcome {
    // Largest difference from the frame-by-frame forms, relative above 1; infinite where only
    // one side is NaN.
    double worst = 0.0;
};

Outcome Compare(bool baseline)
{
    Outcome out;
    const auto differ = [&](double a, double b) {
        if (std::isnan(a) != std::isnan(b))
            out.worst = kInf;
        else if (!std::isnan(a) && a != b)
            out.worst = std::max(out.worst, std::abs(a - b) / std::max(1.0, std::abs(a)));
    };
    for (int seed = 0; seed < 4; ++seed) {
        // One feed says no drive is above 0: its frames get drives of 0, below 0 and NaN. The
        // last two hold their drive (one below the least the saturation takes).
        const FilterFeed feeds[] = {{0.6, 0.3, 0.2},
                                    {1.5, -2.0, 0.0},
                                    {0.0, 0.0, -1.0},
                                    {0.6, 0.3, 0.2, false},
                                    {0.6, 0.3, 0.2, true, 0.05},
                                    {1.5, -2.0, 0.0, true, 0.7}};
        for (const FilterFeed& feed : feeds) {
            Signals a = MakeSignals(seed), b = MakeSignals(seed);
            if (!feed.saturates) {
                for (int i = 0; i < kFrames; ++i)
                    a.sats[i] = b.sats[i] = i % 3 == 0 ? 0.0 : (i % 3 == 1 ? -0.2 : kNan);
            }
            if (feed.heldDrive > 0.0) {
                std::fill(a.sats.begin(), a.sats.end(), feed.heldDrive);
                b.sats = a.sats;
            }
            std::vector<double> ca(kFrames), cb(kFrames);
            FeedOneByOne(feed, a.lfo.data(), a.sats.data(), a.g.data(), a.samples.data(), ca.data(),
                         kFrames);
            // Without saturation or with a held drive the drives are not read: none are given.
            const bool readsSats = feed.saturates && !(feed.heldDrive > 0.0);
            (baseline ? Vorelan::FeedOscillatorFilterBaseline : Vorelan::FeedOscillatorFilter)(
                feed, b.lfo.data(), readsSats ? b.sats.data() : nullptr, b.g.data(),
                b.samples.data(), cb.data(), kFrames);
            for (int i = 0; i < kFrames; ++i) {
                differ(a.samples[i], b.samples[i]);
                differ(ca[i], cb[i]);
            }
        }
        // None to four oscillators, every other one without a start ramp: sums from 0, each
        // oscillator's shares added in turn, then into buses already holding a signal.
        for (int count = 0; count <= Vorelan::kMostVolumePanSources; ++count) {
            Signals signals[Vorelan::kMostVolumePanSources];
            for (int n = 0; n < count; ++n)
                signals[n] = MakeSignals(seed + 3 * n);
            std::vector<double> rightSums(kFrames, 0.0), leftSums(kFrames, 0.0);
            Vorelan::VolumePanSource sources[Vorelan::kMostVolumePanSources];
            for (int n = 0; n < count; ++n) {
                const Signals& sig = signals[n];
                const double* ramps = n % 2 == 0 ? sig.ramps.data() : nullptr;
                VolumePanOneByOne(sig.volumes.data(), sig.pans.data(), ramps, sig.samples.data(),
                                  rightSums.data(), leftSums.data(), kFrames);
                sources[n] = {sig.samples.data(), sig.volumes.data(), sig.pans.data(), ramps};
            }
            const Signals bus = MakeSignals(seed + 1);
            const double velocity = 0.7;
            std::vector<double> la = bus.lfo, ra = bus.volumes, lb = la, rb = ra;
            for (int i = 0; i < kFrames; ++i) {
                const double gain = velocity * bus.g[i];
                const double scaledClick = gain * bus.ramps[i];
                la[i] += leftSums[i] * gain + scaledClick;
                ra[i] += rightSums[i] * gain + scaledClick;
            }
            (baseline ? Vorelan::MixVolumesAndPansBaseline : Vorelan::MixVolumesAndPans)(
                sources, count,
                Vorelan::VoiceBus{velocity, bus.g.data(), bus.ramps.data(), lb.data(), rb.data()},
                kFrames);
            for (int i = 0; i < kFrames; ++i) {
                differ(la[i], lb[i]);
                differ(ra[i], rb[i]);
            }
        }
        // One to four pan smoothers side by side, each its own shares, start and settings;
        // every frame and the smoothers' last values as Next gives them one at a time.
        for (int count = 1; count <= Vorelan::kMostPanSweeps; ++count) {
            const Signals sig = MakeSignals(seed);
            std::vector<double> lfo[Vorelan::kMostPanSweeps];
            std::vector<double> pa[Vorelan::kMostPanSweeps], pb[Vorelan::kMostPanSweeps];
            Vorelan::OnePoleSmoother sa[Vorelan::kMostPanSweeps], sb[Vorelan::kMostPanSweeps];
            Vorelan::PanSweep sweeps[Vorelan::kMostPanSweeps];
            for (int n = 0; n < count; ++n) {
                for (int i = 0; i < kFrames; ++i)
                    lfo[n].push_back(sig.lfo[(i + 5 * n) % kFrames]);
                pa[n].assign(kFrames, 0.0);
                pb[n].assign(kFrames, 0.0);
                sa[n] = Vorelan::OnePoleSmoother(n == 1 ? Vorelan::kSmoothKeep1ms : 0.99,
                                                 n == 1 ? Vorelan::kSmoothTake1ms : 0.01,
                                                 0.1 * n - 0.05);
                sb[n] = sa[n];
                const double depth = n == 2 ? -1.7 : 0.3 + 0.2 * n;
                const double pan = 0.25 * n + 0.1;
                for (int i = 0; i < kFrames; ++i)
                    pa[n][i] = sa[n].Next(lfo[n][i] * depth * 0.5 + pan);
                sweeps[n] = Vorelan::PanSweep{&sb[n], lfo[n].data(), depth, pan, pb[n].data()};
            }
            (baseline ? Vorelan::SmoothPansBaseline : Vorelan::SmoothPans)(sweeps, count, kFrames);
            for (int n = 0; n < count; ++n) {
                for (int i = 0; i < kFrames; ++i)
                    differ(pa[n][i], pb[n][i]);
                differ(sa[n].value, sb[n].value);
            }
        }
    }
    return out;
}

TEST(OscillatorPasses, BaselineGivesTheFrameByFrameFormsBitForBit)
{
    EXPECT_EQ(Compare(true).worst, 0.0);
}

TEST(OscillatorPasses, ActivePathStaysWithinAFewUnitsInTheLastPlace)
{
    if (Vorelan::ActiveSimdLevel() == Vorelan::SimdLevel::kBaseline)
        GTEST_SKIP() << "no AVX2 with FMA here: the baseline test covers the only path";
    EXPECT_LT(Compare(false).worst, 1e-14);
}

} // namespace
