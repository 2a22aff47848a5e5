#pragma once

#include <algorithm>
#include <cmath>

namespace Vorelan {

// Runs a tweaked Butterworth section (low- or high-pass) over frames with its coefficients made
// at a control rate: in runs of kBiquadRun samples, exactly at the run's first, middle and last
// samples, quadratically interpolated between. That replaces 16 designs (a sine, a cosine and a
// division each) by 3.
//
// Where interpolation would be heard, every sample is designed exactly, as Process does: a filter
// without coefficients (fresh or reset), a resonance other than the coefficients', a cutoff
// moving by more than kBiquadRunMaxMove of its design frequency within a run (an envelope's
// attack, a fast LFO), a design frequency at its lower or upper limit or off the parabola by
// more than kBiquadRunMaxBend (a bend where the cutoff reaches 0 or 1). Elsewhere the output
// stays about 130 dB or more below its peak from the exact design.
// Thread: audio, under the instance lock.
constexpr int kBiquadRun = 16;
constexpr double kBiquadRunMaxMove = 0.01; // of the design frequency
constexpr double kBiquadRunMaxBend = 1e-7; // of the design frequency

template <typename Biquad>
void ProcessBiquadAtControlRate(Biquad& filter, const double* input, const double* cutoff,
                                double resonance, double* output, int frames) noexcept
{
    // Lagrange weights of the designs at samples 0, m = kBiquadRun / 2 and e = kBiquadRun - 1 of
    // a run, for its sample j.
    struct Weights {
        double first[kBiquadRun], middle[kBiquadRun], last[kBiquadRun];
        constexpr Weights() : first(), middle(), last()
        {
            for (int j = 0; j < kBiquadRun; ++j) {
                const double t = j, m = kBiquadRun / 2.0, e = kBiquadRun - 1;
                first[j] = (t - m) * (t - e) / (m * e);
                middle[j] = t * (t - e) / (m * (m - e));
                last[j] = t * (t - m) / (e * (e - m));
            }
        }
    };
    static constexpr Weights kWeights;

    const auto res = Biquad::HeldResonance(resonance);
    int i = 0;
    while (i < frames) {
        const int exact = std::min(kBiquadRun, frames - i);
        bool interpolate = frames - i >= kBiquadRun && filter.DesignedForResonance(res);
        double w[kBiquadRun];
        if (interpolate) {
            // The three designs' frequencies first: most runs that cannot be interpolated show
            // it there.
            constexpr int kMiddle = kBiquadRun / 2, kLast = kBiquadRun - 1;
            w[0] = filter.DesignFrequency(cutoff[i]);
            w[kMiddle] = filter.DesignFrequency(cutoff[i + kMiddle]);
            w[kLast] = filter.DesignFrequency(cutoff[i + kLast]);
            const double reach = kBiquadRunMaxMove * w[0];
            interpolate =
                std::abs(w[kMiddle] - w[0]) <= reach && std::abs(w[kLast] - w[0]) <= reach;
        }
        if (interpolate) {
            for (int j = 1; j < kBiquadRun - 1; ++j)
                if (j != kBiquadRun / 2)
                    w[j] = filter.DesignFrequency(cutoff[i + j]);
            const double limit = kBiquadRunMaxMove * w[0];
            bool moves = false;
            for (int j = 0; j < kBiquadRun; ++j) {
                interpolate = interpolate && std::abs(w[j] - w[0]) <= limit &&
                              w[j] > filter.minimum && w[j] < 0.49;
                moves = moves || w[j] != w[0];
            }
            // A cutoff that holds keeps its coefficients, exactly as designed.
            interpolate = interpolate && moves;
            // The design frequency itself must follow the parabola through the three designs:
            // a bend (a cutoff held at 0 or 1 from one sample on) is designed exactly.
            const double bendLimit = kBiquadRunMaxBend * w[0];
            for (int j = 0; j < kBiquadRun && interpolate; ++j) {
                const double fitted = kWeights.first[j] * w[0] +
                                      kWeights.middle[j] * w[kBiquadRun / 2] +
                                      kWeights.last[j] * w[kBiquadRun - 1];
                interpolate = std::abs(fitted - w[j]) <= bendLimit;
            }
        }
        if (!interpolate) {
            for (int j = 0; j < exact; ++j)
                output[i + j] = filter.Process(input[i + j], cutoff[i + j], resonance);
            i += exact;
            continue;
        }

        struct Coefficients {
            double a0, a1, a2, b1, b2;
        };
        const auto designed = [&](double at) {
            filter.Design(at, res);
            return Coefficients{filter.a0, filter.a1, filter.a2, filter.b1, filter.b2};
        };
        const Coefficients c0 = designed(w[0]);
        const Coefficients c1 = designed(w[kBiquadRun / 2]);
        const Coefficients c2 = designed(w[kBiquadRun - 1]); // stays: Design knows it
        const auto blend = [&](int j, double Coefficients::*field) {
            return kWeights.first[j] * (c0.*field) + kWeights.middle[j] * (c1.*field) +
                   kWeights.last[j] * (c2.*field);
        };
        int j = 0;
        for (; j < kBiquadRun; ++j) {
            filter.a0 = blend(j, &Coefficients::a0);
            filter.a1 = blend(j, &Coefficients::a1);
            filter.a2 = blend(j, &Coefficients::a2);
            filter.b1 = blend(j, &Coefficients::b1);
            filter.b2 = blend(j, &Coefficients::b2);
            output[i + j] = filter.Step(input[i + j]);
            if (!filter.DesignedForResonance(res)) { // reset on a non-finite output
                ++j;
                break;
            }
        }
        if (j == kBiquadRun) {
            filter.a0 = c2.a0;
            filter.a1 = c2.a1;
            filter.a2 = c2.a2;
            filter.b1 = c2.b1;
            filter.b2 = c2.b2;
        }
        i += j;
    }
}

} // namespace Vorelan
