/*
 * Checks that the high-pass and low-pass biquads, which reuse coefficients while their inputs
 * hold, match a reference that designs anew every sample. The outputs must match bit for bit. Both
 * filters run the same 4000-sample schedule, and the first mismatch stops the test and reports its
 * sample index.
 */
#include "engine/BiquadTweakedButterworthHP.h"
#include "engine/BiquadTweakedButterworthLP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The biquads keep their coefficients while cutoff and resonance hold. That must give exactly
// the samples a design made afresh every sample gives: the reference below is that design.
namespace {

struct ReferenceBiquad {
    bool lowPass = false;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double Process(double input, double cutoff, double resonance, double resonanceFactor)
    {
        // Cutoff is held to 0..1, and NaN fails both comparisons, giving 0.
        const double c = cutoff >= 0.0 ? (cutoff <= 1.0 ? cutoff : 1.0) : 0.0;
        const double sqrt2 = std::sqrt(2.0);
        // w is a fraction of the sample rate, never below 0.0001; for example, cutoff 0.4 gives
        // 0.4 × 0.5 × 0.957 = 0.1914.
        const double w = std::max(0.0001, c * 0.5 * 0.957);
        double a0, a1, a2, b1, b2;
        if (lowPass) {
            // Low-pass resonance may reach 1, while the high-pass branch stops at 0.99 and never
            // reads resonanceFactor.
            const double res = resonance >= 0.0 ? (resonance <= 1.0 ? resonance : 1.0) : 0.0;
            const double C = 1.0 / std::tan(3.14159265358979323846 * w);
            const double h = (sqrt2 - res * resonanceFactor * sqrt2) * C;
            const double n = 1.0 / (1.0 + h + C * C);
            a0 = n, a1 = 2.0 * n, a2 = n;
            b1 = 2.0 * (1.0 - C * C) * n;
            b2 = (1.0 - h + C * C) * n;
        } else {
            const double res = resonance >= 0.0 ? (resonance <= 0.99 ? resonance : 0.99) : 0.0;
            const double K = std::tan(3.14159265358979323846 * w);
            const double h = (sqrt2 - res * sqrt2) * K;
            const double n = 1.0 / (1.0 + h + K * K);
            a0 = n, a1 = -2.0 * n, a2 = n;
            b1 = 2.0 * (K * K - 1.0) * n;
            b2 = (1.0 - h + K * K) * n;
        }
        // Both filters use this same direct-form update, so any coefficient difference shows as an
        // inequality.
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
    // The reference's resonance factor starts at 0.99 and only changes together with the filter's.
    double factor = 0.99;
    for (int i = 0; i < 4000; ++i) {
        const double input = std::sin(0.05 * i) + 0.3 * std::sin(0.71 * i);
        double cutoff = 0.4;
        // Samples 1000-1999 move the cutoff every sample, forcing a new design each time.
        if (i >= 1000 && i < 2000)
            cutoff = 0.3 + 0.2 * std::sin(0.01 * i); // moving
        // At sample 2500 resonance steps from 0.2 to 0.6 with the cutoff held, which must trigger
        // one redesign.
        const double resonance = i < 2500 ? 0.2 : 0.6;
        // Both restart from zero state at sample 3000, and the filter must redesign because Reset
        // cleared its coefficients.
        if (i == 3000) {
            filter.Reset();
            reference = ReferenceBiquad{lowPass};
        }
        // Only a filter with a resonanceFactor member, the low-pass, gets the factor change at
        // sample 3500 with cutoff and resonance held. The cached design must therefore key on the
        // factor too.
        if constexpr (requires { filter.resonanceFactor; }) {
            if (i == 3500)
                filter.resonanceFactor = factor = 0.5;
        }
        const double expected = reference.Process(input, cutoff, resonance, factor);
        // ASSERT_EQ compares the doubles exactly.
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

} // namespace
