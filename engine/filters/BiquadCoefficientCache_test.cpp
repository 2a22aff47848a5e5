#include "engine/core/SineCycles.h"
#include "engine/filters/BiquadTweakedButterworthHP.h"
#include "engine/filters/BiquadTweakedButterworthLP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The biquads keep their coefficients while cutoff and resonance hold. That must give exactly
// the samples a design made afresh every sample gives: the reference below is that design, in
// the same arithmetic, with the slope below the cutoff slowed where it falls. A second test
// holds that design to the textbook tangent form.
namespace {

struct ReferenceBiquad {
    bool lowPass = false;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The last design, for the slope below the cutoff following it.
    bool designed = false;
    double lastW = 0, lastRes = 0, lastFactor = 0;

    double Process(double input, double cutoff, double resonance, double resonanceFactor)
    {
        const double c = cutoff >= 0.0 ? (cutoff <= 1.0 ? cutoff : 1.0) : 0.0;
        const double sqrt2 = std::sqrt(2.0);
        const double w = std::max(0.0001, c * 0.5 * 0.957);
        double s = 0.0, co = 0.0;
        Vorelan::SinCosQuarterCycle(w * 0.5, s, co);
        const double ss = s * s, cc = co * co;
        double a0, a1, a2, b1, b2;
        if (lowPass) {
            const double res = resonance >= 0.0 ? (resonance <= 1.0 ? resonance : 1.0) : 0.0;
            if (designed && res == lastRes && resonanceFactor == lastFactor && w < lastW)
                y2 = y1 - (y1 - y2) * (w / lastW);
            designed = true, lastW = w, lastRes = res, lastFactor = resonanceFactor;
            const double ksc = (sqrt2 - res * resonanceFactor * sqrt2) * s * co;
            const double r = 1.0 / (ss + ksc + cc);
            a0 = ss * r, a1 = 2.0 * a0, a2 = a0;
            b1 = 2.0 * (ss - cc) * r;
            b2 = (ss - ksc + cc) * r;
        } else {
            const double res = resonance >= 0.0 ? (resonance <= 0.99 ? resonance : 0.99) : 0.0;
            if (designed && res == lastRes && w < lastW) {
                const double low1 = x1 - y1, low2 = x2 - y2;
                y2 = x2 - (low1 - (low1 - low2) * (w / lastW));
            }
            designed = true, lastW = w, lastRes = res;
            const double ksc = (sqrt2 - res * sqrt2) * s * co;
            const double r = 1.0 / (cc + ksc + ss);
            a0 = cc * r, a1 = -2.0 * a0, a2 = a0;
            b1 = 2.0 * (ss - cc) * r;
            b2 = (cc - ksc + ss) * r;
        }
        const double y = a0 * input + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1, x1 = input, y2 = y1, y1 = y;
        return y;
    }
};

// Held and moving cutoff, a resonance step, a reset in the middle and a resonance factor
// changed while the cutoff holds.
template <typename Filter> void ExpectSameAsFreshDesign(bool lowPass)
{
    Filter filter;
    ReferenceBiquad reference{lowPass};
    double factor = 0.99;
    for (int i = 0; i < 4000; ++i) {
        const double input = std::sin(0.05 * i) + 0.3 * std::sin(0.71 * i);
        double cutoff = 0.4;
        if (i >= 1000 && i < 2000)
            cutoff = 0.3 + 0.2 * std::sin(0.01 * i); // moving
        const double resonance = i < 2500 ? 0.2 : 0.6;
        if (i == 3000) {
            filter.Reset();
            reference = ReferenceBiquad{lowPass};
        }
        if constexpr (requires { filter.resonanceFactor; }) {
            if (i == 3500)
                filter.resonanceFactor = factor = 0.5;
        }
        const double expected = reference.Process(input, cutoff, resonance, factor);
        ASSERT_EQ(filter.Process(input, cutoff, resonance), expected) << "sample " << i;
    }
}

TEST(BiquadCoefficientCache, HighPassMatchesDesignMadeEverySample)
{
    ExpectSameAsFreshDesign<Vorelan::BiquadTweakedButterworthHP<double>>(false);
}

TEST(BiquadCoefficientCache, LowPassMatchesDesignMadeEverySample)
{
    ExpectSameAsFreshDesign<Vorelan::BiquadTweakedButterworthLP<double>>(true);
}

// The coefficients against the tangent form n = 1 / (1 + h + C^2) (C = 1 / tan(pi w) for the
// low-pass, tan(pi w) for the high-pass), over the whole cutoff and resonance range.
TEST(BiquadCoefficientCache, DesignMatchesTheTangentForm)
{
    const double sqrt2 = std::sqrt(2.0);
    double worst = 0.0;
    auto relative = [](double a, double b) {
        return std::abs(a - b) / std::max(std::abs(b), 1e-300);
    };
    for (int i = 0; i <= 1000; ++i) {
        for (double resonance : {0.0, 0.3, 0.99, 1.0}) {
            const double cutoff = i / 1000.0;
            const double w = std::max(0.0001, cutoff * 0.5 * 0.957);
            Vorelan::BiquadTweakedButterworthLP<double> lp;
            Vorelan::BiquadTweakedButterworthHP<double> hp;
            lp.Process(0.0, cutoff, resonance);
            hp.Process(0.0, cutoff, resonance);

            const double C = 1.0 / std::tan(3.14159265358979323846 * w);
            const double hl = (sqrt2 - resonance * 0.99 * sqrt2) * C;
            const double nl = 1.0 / (1.0 + hl + C * C);
            worst = std::max({worst, relative(lp.a0, nl), relative(lp.b1, 2.0 * (1.0 - C * C) * nl),
                              relative(lp.b2, (1.0 - hl + C * C) * nl)});

            const double K = std::tan(3.14159265358979323846 * w);
            const double hh = (sqrt2 - std::min(resonance, 0.99) * sqrt2) * K;
            const double nh = 1.0 / (1.0 + hh + K * K);
            worst = std::max({worst, relative(hp.a0, nh), relative(hp.b1, 2.0 * (K * K - 1.0) * nh),
                              relative(hp.b2, (1.0 - hh + K * K) * nh)});
        }
    }
    EXPECT_LT(worst, 1e-12);
}

} // namespace
