#pragma once

#include <algorithm>
#include <cmath>

namespace Vorelan {

// Runs a tweaked Butterworth section (low- or high-pass) over frames with its coefficients made
// at a control rate: in runs of kBiquadRun samples, quadratically interpolated between the design
// the run starts from (the one standing, made for the frame before it) and exact designs at the
// run's middle and last samples. That replaces 16 designs (a sine, a cosine and a division each)
// by 2: each run's last design is the next one's start.
//
// Where interpolation would be heard, every sample is designed exactly, as Process does: a filter
// without coefficients (fresh or reset), a resonance other than the coefficients', a cutoff
// moving by more than kBiquadRunMaxMove of its design frequency within a run (an envelope's
// attack, a fast LFO), a design frequency at its lower or upper limit or off the parabola by
// more than kBiquadRunMaxBend (a bend where the cutoff reaches 0 or 1). Elsewhere the output
// stays about 130 dB or more below its peak from the exact design. Runs start every kBiquadRun
// frames; one that a reset (a non-finite output) cuts short goes on exactly.
// BiquadLanes runs the same rule on up to four sections side by side in vector lanes.
// Thread: audio, under the instance lock.
constexpr int kBiquadRun = 16;
constexpr int kBiquadRunMiddle = kBiquadRun / 2 - 1;
constexpr int kBiquadRunLast = kBiquadRun - 1;
constexpr double kBiquadRunMaxMove = 0.01; // of the design frequency
constexpr double kBiquadRunMaxBend = 1e-7; // of the design frequency

// The rule, written once for a filter alone (V double, the answers bool-like) and for sections
// in vector lanes (V a vector, the answers lane masks); callers gather what it looks at.
//
// The parabola through the value standing before a run (at 0), the run's middle (at 8) and its
// last (at 16), stepped sample by sample by its differences (two additions a sample): the
// coefficients between designs and the check of the design frequencies. Next gives the values at
// 1, 2, ..., 16 in turn (the run's samples), each within a few units in the last place of the
// parabola's.
template <typename V> class BiquadRunRamp {
public:
    BiquadRunRamp(const V& before, const V& middle, const V& last) noexcept : value(before)
    {
        // value(p) = before + slope p + curve p^2 through middle at 8 and last at 16.
        static_assert(kBiquadRunMiddle == 7 && kBiquadRunLast == 15);
        const V toMiddle = middle - before;
        const V curve = ((last - middle) - toMiddle) * (1.0 / 128.0);
        const V slope = toMiddle * 0.125 - 8.0 * curve;
        step = slope + curve;
        bend = curve + curve;
    }
    V Next() noexcept
    {
        value = value + step;
        step = step + bend;
        return value;
    }

private:
    V value, step{}, bend{};
};

// The run's design frequencies, lowest to highest (the one standing before it among them), stay
// within reach of the one standing, w0.
template <typename V>
inline auto BiquadRunWithinReach(const V& w0, const V& lowest, const V& highest) noexcept
{
    const V reach = kBiquadRunMaxMove * w0;
    return (highest - w0 <= reach) & (w0 - lowest <= reach);
}

// A run of a section that holds coefficients for its resonance, designed for w0 (the frame
// before the run), may be interpolated: its design frequencies (lowest to highest, w0 among them)
// move, within reach and inside the limits, and keep to their parabola (BiquadRunRamp of w0,
// middle and last minus each frequency lies from offLow to offHigh).
template <typename V>
inline auto BiquadRunInterpolates(const V& w0, const V& lowest, const V& highest, const V& offLow,
                                  const V& offHigh, const V& minimum) noexcept
{
    const V bend = kBiquadRunMaxBend * w0;
    return BiquadRunWithinReach(w0, lowest, highest) & (lowest > minimum) & (highest < 0.49) &
           (lowest != highest) & (offHigh <= bend) & (offLow >= -bend);
}

template <typename Biquad>
void ProcessBiquadAtControlRate(Biquad& filter, const double* input, const double* cutoff,
                                double resonance, double* output, int frames) noexcept
{
    constexpr int kMiddle = kBiquadRunMiddle, kLast = kBiquadRunLast;
    const auto res = Biquad::HeldResonance(resonance);
    for (int i = 0; i < frames; i += kBiquadRun) {
        const int n = std::min(kBiquadRun, frames - i);
        bool interpolate = n == kBiquadRun && filter.DesignedForResonance(res);
        const double w0 = filter.designW;
        double w[kBiquadRun];
        if (interpolate) {
            // The two designs' frequencies first: most runs that cannot be interpolated show it
            // there.
            w[kMiddle] = filter.DesignFrequency(cutoff[i + kMiddle]);
            w[kLast] = filter.DesignFrequency(cutoff[i + kLast]);
            interpolate = BiquadRunWithinReach(w0, std::min(w[kMiddle], w[kLast]),
                                               std::max(w[kMiddle], w[kLast]));
        }
        if (interpolate) {
            double lowest = w0, highest = w0, offLow = 0.0, offHigh = 0.0;
            BiquadRunRamp<double> parabola(w0, w[kMiddle], w[kLast]);
            for (int j = 0; j < kBiquadRun; ++j) {
                if (j != kMiddle && j != kLast)
                    w[j] = filter.DesignFrequency(cutoff[i + j]);
                lowest = std::min(lowest, w[j]);
                highest = std::max(highest, w[j]);
                const double off = parabola.Next() - w[j];
                offLow = std::min(offLow, off);
                offHigh = std::max(offHigh, off);
            }
            interpolate =
                BiquadRunInterpolates(w0, lowest, highest, offLow, offHigh, filter.minimum);
        }
        if (!interpolate) {
            for (int j = 0; j < n; ++j)
                output[i + j] = filter.Process(input[i + j], cutoff[i + j], resonance);
            continue;
        }

        // The sections' Design makes a2 equal to a0 and a1 a fixed factor times a0, so both follow
        // a0 (a ramp through values times 2 is the ramp times 2, bit for bit, and the lanes take
        // a1 so whatever the factor). The run starts from the coefficients standing.
        struct Coefficients {
            double a0, a1, b1, b2;
        };
        const auto designed = [&](double at) {
            filter.Design(at, res);
            return Coefficients{filter.a0, filter.a1, filter.b1, filter.b2};
        };
        const Coefficients c0{filter.a0, filter.a1, filter.b1, filter.b2};
        const Coefficients c1 = designed(w[kMiddle]);
        const Coefficients c2 = designed(w[kLast]); // stays: Design knows it
        const auto ramp = [&](double Coefficients::*field) {
            return BiquadRunRamp<double>(c0.*field, c1.*field, c2.*field);
        };
        const double a1Factor = filter.NumeratorFactor();
        BiquadRunRamp<double> a0 = ramp(&Coefficients::a0);
        BiquadRunRamp<double> b1 = ramp(&Coefficients::b1), b2 = ramp(&Coefficients::b2);
        for (int j = 0; j < kBiquadRun; ++j) {
            if (!interpolate) { // reset on a non-finite output: the rest of the run exactly
                output[i + j] = filter.Process(input[i + j], cutoff[i + j], resonance);
                continue;
            }
            filter.a0 = filter.a2 = a0.Next();
            filter.a1 = a1Factor * filter.a0;
            filter.b1 = b1.Next();
            filter.b2 = b2.Next();
            // As Process does, from each exact w.
            filter.FollowDesign(w[j], j == 0 ? w0 : w[j - 1]);
            output[i + j] = filter.Step(input[i + j]);
            interpolate = filter.DesignedForResonance(res);
        }
        if (interpolate) { // the run ends on its last design itself, which stands
            filter.a0 = filter.a2 = c2.a0;
            filter.a1 = c2.a1;
            filter.b1 = c2.b1;
            filter.b2 = c2.b2;
        }
    }
}

} // namespace Vorelan
