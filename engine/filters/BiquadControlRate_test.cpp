#include "engine/filters/BiquadControlRate.h"

#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Vorelan::BiquadTweakedButterworthHP;
using Vorelan::BiquadTweakedButterworthLP;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 44100 / 2;
constexpr int kBlock = 64; // as the oscillator filter unit hands them over

struct Sweep {
    const char* name;
    double cutoff;     // centre, normalised
    double lfoDepth;   // relative swing of the cutoff
    double lfoHz;      // at 44.1 kHz
    double resonance;  // before the change
    double resonance2; // from the middle of the render on
    int curve;         // cutoff mapping
};

std::vector<double> Input()
{
    std::vector<double> x(kFrames);
    double phase = 0.0;
    unsigned noise = 1;
    for (double& v : x) {
        phase += 110.0 / 44100.0;
        phase -= std::floor(phase);
        noise = noise * 1664525u + 1013904223u;
        v = 2.0 * phase - 1.0 + 0.1 * (double(noise >> 8) / double(1u << 24) - 0.5);
    }
    return x;
}

std::vector<double> Cutoffs(const Sweep& s)
{
    std::vector<double> c(kFrames);
    for (int i = 0; i < kFrames; ++i)
        c[i] = std::clamp(s.cutoff * (1.0 + s.lfoDepth * std::sin(2 * kPi * s.lfoHz * i / 44100.0)),
                          0.0, 1.0);
    return c;
}

// The same filter run sample by sample (the exact design) and at the control rate, block by
// block with the resonance switched half-way; both outputs.
template <typename Filter>
void Render(const Sweep& s, const std::vector<double>& x, const std::vector<double>& cutoffs,
            std::vector<double>& exact, std::vector<double>& fast)
{
    Filter a, b;
    a.cutoffCurve = b.cutoffCurve = s.curve;
    exact.assign(kFrames, 0.0);
    fast.assign(kFrames, 0.0);
    for (int start = 0; start < kFrames; start += kBlock) {
        const int n = std::min(kBlock, kFrames - start);
        const double res = start < kFrames / 2 ? s.resonance : s.resonance2;
        for (int i = start; i < start + n; ++i)
            exact[i] = a.Process(x[i], cutoffs[i], res);
        Vorelan::ProcessBiquadAtControlRate(b, x.data() + start, cutoffs.data() + start, res,
                                            fast.data() + start, n);
    }
}

double WorstRelativeToPeak(const std::vector<double>& exact, const std::vector<double>& fast)
{
    double peak = 0.0, worst = 0.0;
    for (size_t i = 0; i < exact.size(); ++i) {
        peak = std::max(peak, std::abs(exact[i]));
        worst = std::max(worst, std::abs(exact[i] - fast[i]));
    }
    return worst / peak;
}

// The ramp walks the parabola through the value standing before a run (at 0), the run's middle
// (at 8) and its last (at 16): sample j of the run is the parabola at j + 1, within a few units in
// the last place, across coefficients near 1 and 2 with small moves, a large bend and a flat run.
TEST(BiquadControlRate, RampStepsAlongTheParabolaFromTheStandingDesign)
{
    using Vorelan::kBiquadRunLast;
    using Vorelan::kBiquadRunMiddle;
    struct Case {
        double before, middle, last;
    } const cases[] = {
        {1.0, 1.0, 1.0},     {-1.9, -1.9004, -1.9011}, {0.98, 0.9801, 0.98025},
        {1e-4, 3e-4, -2e-4}, {-0.5, 2.0, 0.25},
    };
    for (const Case& c : cases) {
        Vorelan::BiquadRunRamp<double> ramp(c.before, c.middle, c.last);
        for (int j = 0; j <= kBiquadRunLast; ++j) {
            // The Lagrange form in long double as the reference, nodes at 0, 8 and 16.
            const long double t = j + 1, m = kBiquadRunMiddle + 1, e = kBiquadRunLast + 1;
            const long double exact = c.before * (t - m) * (t - e) / (m * e) +
                                      c.middle * t * (t - e) / (m * (m - e)) +
                                      c.last * t * (t - m) / (e * (e - m));
            const double got = ramp.Next();
            const double scale =
                std::max({std::abs(c.before), std::abs(c.middle), std::abs(c.last)});
            EXPECT_NEAR(got, static_cast<double>(exact),
                        16 * std::numeric_limits<double>::epsilon() * scale)
                << "sample " << j << " of " << c.before << ", " << c.middle << ", " << c.last;
        }
    }
}

// Slow and fast LFOs, low and high cutoffs, high resonance, every cutoff curve, a resonance
// change: the control-rate run stays within -120 dB of peak of the exact design.
TEST(BiquadControlRate, StaysWithin120DbOfTheExactDesign)
{
    const Sweep sweeps[] = {
        {"slow LFO", 0.3, 0.3, 0.5, 0.0, 0.0, 0},
        {"heavy patch LFO", 0.6, 0.3, 15.0, 0.3, 0.3, 0},
        {"fast LFO", 0.4, 0.9, 20.0, 0.5, 0.5, 0},
        {"low cutoff", 0.01, 0.5, 3.0, 0.0, 0.0, 0},
        {"low cutoff, cubed", 0.2, 0.5, 3.0, 0.0, 0.0, 2},
        {"high resonance", 0.2, 0.2, 2.0, 0.95, 0.95, 1},
        {"resonance change", 0.5, 0.1, 1.0, 0.1, 0.8, 0},
        {"at the top, clamped", 0.98, 0.1, 5.0, 0.2, 0.2, 0},
        {"static", 0.5, 0.0, 0.0, 0.4, 0.4, 0},
    };
    const std::vector<double> x = Input();
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.name);
        const std::vector<double> cutoffs = Cutoffs(s);
        std::vector<double> exact, fast;
        Render<BiquadTweakedButterworthLP<double>>(s, x, cutoffs, exact, fast);
        EXPECT_LE(WorstRelativeToPeak(exact, fast), 1e-6) << "low-pass";
        Render<BiquadTweakedButterworthHP<double>>(s, x, cutoffs, exact, fast);
        EXPECT_LE(WorstRelativeToPeak(exact, fast), 1e-6) << "high-pass";
    }
}

// Where interpolation would be heard the design is exact: a fresh filter, an envelope's attack
// sweeping the cutoff, a resonance changed from one block to the next.
TEST(BiquadControlRate, DesignsExactlyForAFreshFilterAFastSweepAndANewResonance)
{
    const std::vector<double> x = Input();
    std::vector<double> cutoffs(kFrames);
    for (int i = 0; i < kFrames; ++i)
        cutoffs[i] = std::min(1.0, 0.01 + i * 0.0033); // 0.01 to 1 in 300 samples, then held
    BiquadTweakedButterworthLP<double> a, b;
    std::vector<double> fast(kBlock);
    for (int start = 0; start < 1024; start += kBlock) {
        const double res = start < 512 ? 0.2 : 0.6;
        Vorelan::ProcessBiquadAtControlRate(b, x.data() + start, cutoffs.data() + start, res,
                                            fast.data(), kBlock);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(fast[i], a.Process(x[start + i], cutoffs[start + i], res))
                << "frame " << start + i;
    }
}

// A non-finite output resets the filter in the middle of a run; it starts clean, as the exact
// design does.
TEST(BiquadControlRate, ANonFiniteOutputResetsAsTheExactDesignDoes)
{
    std::vector<double> x = Input();
    std::vector<double> cutoffs(kBlock * 4, 0.5);
    BiquadTweakedButterworthLP<double> a, b;
    std::vector<double> fast(kBlock);
    for (int start = 0; start < kBlock * 4; start += kBlock) {
        if (start == kBlock * 2) { // coefficients that blow up: written from outside
            a.b1 = b.b1 = std::numeric_limits<double>::max();
        }
        Vorelan::ProcessBiquadAtControlRate(b, x.data() + start, cutoffs.data() + start, 0.3,
                                            fast.data(), kBlock);
        for (int i = 0; i < kBlock; ++i) {
            const double expected = a.Process(x[start + i], cutoffs[start + i], 0.3);
            ASSERT_TRUE(std::isfinite(fast[i]));
            ASSERT_EQ(fast[i], expected) << "frame " << start + i;
        }
    }
}

} // namespace

namespace {

// A section fed white noise whose cutoff closes from 0.45 to 0 in 20 ms, at `rate`, through
// Process sample by sample or at the control rate in blocks: the peak of what passes below the
// cutoff (the low-pass's output, the input less the high-pass's) in the 10 ms before the cutoff
// reaches 0 (`closing`) and from 20 to 60 ms after it (`closed`).
template <typename Filter>
void CloseOverNoise(double rate, unsigned seed, bool controlRate, double& closing, double& closed)
{
    Filter filter;
    filter.SetSampleRate(rate);
    const auto at = [rate](double seconds) { return static_cast<int>(seconds * rate); };
    const int frames = at(0.2), shut = at(0.12);
    std::vector<double> x(frames), cutoff(frames), y(frames);
    unsigned noise = seed;
    for (int i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        x[i] = noise / 2147483648.0 - 1.0;
        cutoff[i] = 0.45 * std::clamp((shut - i) / (0.02 * rate), 0.0, 1.0);
    }
    for (int i = 0; i < frames; i += kBlock) {
        const int n = std::min(kBlock, frames - i);
        if (controlRate)
            Vorelan::ProcessBiquadAtControlRate(filter, &x[i], &cutoff[i], 0.2, &y[i], n);
        else
            for (int j = i; j < i + n; ++j)
                y[j] = filter.Process(x[j], cutoff[j], 0.2);
    }
    const auto peak = [&](int from, int to) {
        double p = 0.0;
        for (int i = from; i < to; ++i)
            p = std::max(p, std::abs(Filter::kPassesLow ? y[i] : x[i] - y[i]));
        return p;
    };
    closing = peak(shut - at(0.01), shut);
    closed = peak(shut + at(0.02), shut + at(0.06));
}

} // namespace

// Direct form keeps its slope per sample: a section closing to its floor would run on as a ramp
// (the low-pass's output, what the high-pass takes away), louder than what passed below the
// cutoff while it closed and different at every rate. The slope slows with the cutoff, so what
// stays is at most the level it closed on, dying away.
TEST(BiquadControlRate, ASectionClosingToItsFloorLeavesNoRampAtAnyRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            for (bool controlRate : {false, true}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, noise " + std::to_string(seed) +
                             (controlRate ? ", control rate" : ", every sample"));
                double closing = 0.0, closed = 0.0;
                CloseOverNoise<BiquadTweakedButterworthLP<double>>(rate, seed, controlRate, closing,
                                                                   closed);
                EXPECT_GT(closing, 0.0);
                EXPECT_LE(closed, closing) << "low-pass";
                CloseOverNoise<BiquadTweakedButterworthHP<double>>(rate, seed, controlRate, closing,
                                                                   closed);
                EXPECT_GT(closing, 0.0);
                EXPECT_LE(closed, closing) << "high-pass";
            }
        }
    }
}

// A high-pass at its floor passes its input as it is. A note's filter envelope that opens it on
// the second sample used to leave the first sample of noise in the history, ringing through the
// new coefficients at a level that differed with the rate (its design frequency does). Leaving
// the floor, the section starts afresh: from the opening on it gives exactly what a section
// started there gives, on every path; at the floor it keeps passing what it is given.
TEST(BiquadControlRate, AHighPassOpeningFromItsFloorStartsAfreshAtAnyRate)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        for (bool controlRate : {false, true}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz" +
                         (controlRate ? ", control rate" : ", every sample"));
            constexpr int kOpen = 40; // frames at cutoff 0 before it opens
            const int frames = kOpen + 2 * kBlock;
            std::vector<double> x(frames), cutoff(frames), y(frames), fresh(frames - kOpen);
            unsigned noise = 7;
            for (int i = 0; i < frames; ++i) {
                noise = noise * 1664525u + 1013904223u;
                x[i] = noise / 2147483648.0 - 1.0;
                cutoff[i] = i < kOpen ? 0.0 : 0.35;
            }
            const auto run = [&](const double* in, const double* c, double* out, int n) {
                BiquadTweakedButterworthHP<double> filter;
                filter.SetSampleRate(rate);
                if (controlRate)
                    Vorelan::ProcessBiquadAtControlRate(filter, in, c, 0.2, out, n);
                else
                    for (int i = 0; i < n; ++i)
                        out[i] = filter.Process(in[i], c[i], 0.2);
            };
            run(x.data(), cutoff.data(), y.data(), frames);
            run(x.data() + kOpen, cutoff.data() + kOpen, fresh.data(), frames - kOpen);
            for (int i = 0; i < kOpen; ++i)
                ASSERT_NEAR(y[i], x[i], 0.01) << "at the floor, frame " << i;
            for (int i = kOpen; i < frames; ++i)
                ASSERT_EQ(y[i], fresh[i - kOpen]) << "frame " << i;
        }
    }
}
