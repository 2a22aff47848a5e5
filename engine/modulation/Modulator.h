#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/Phase.h"
#include "engine/core/SineCycles.h"
#include "engine/core/SineTurns.h"

#include <cmath>

namespace Vorelan {

// Whether a run's turned values stay finite through an amplitude and a sign: a turned value is at
// most about 1 in size where the run's sine and cosine are finite and the turns come from a
// finite step, so with an amplitude and a sign of at most 1e150 each it stays finite. For
// Modulator::NextValues and ModulatorLanes alike.
inline bool TurnedValuesStayFinite(double amplitude, double sign, double step) noexcept
{
    return amplitude * amplitude <= 1e300 && sign * sign <= 1e300 && std::isfinite(step);
}

// Sine low-frequency oscillator. frequency = baseFrequency * ratio (Hz); a voice LFO has base
// 20 Hz, so its normalised rate r runs it at 20 * r Hz. Five signal types shape the sine:
// polarity 0 whole wave, 1 positive part only, 2 negative part only, 3 absolute value, 4 whole
// wave with scale -1 (inverted).
//
// Thread: NextValue on the audio thread; the setters under the instance lock.
class Modulator : public AudioProcessingUnit {
public:
    enum Polarity : int {
        kWhole = 0,
        kPositivePart = 1,
        kNegativePart = 2,
        kAbsolute = 3,
        kInverted = 4,
    };

    // Returns 0 without stepping, leaving value and phase, while bypassed or when ratio or
    // depth is exactly 0. Otherwise the shaped sine at the current phase, then one step.
    // Inline: every voice calls it four times a sample.
    double NextValue() noexcept
    {
        if (bypass || ratio == 0.0 || depth == 0.0)
            return 0.0;
        if (shape == 0) {
            const double v = SinCycles(phase) * depth * scale;
            value = std::isfinite(v) ? v : 0.0;
        }
        if ((polarity == kPositivePart && value < 0.0) ||
            (polarity == kNegativePart && value > 0.0))
            value = 0.0;
        else if (polarity == kAbsolute && value < 0.0)
            value = -value;
        phase = WrapPhase(phase + increment);
        return value;
    }

    // NextValue for each of frames into out, the same sequence of phases. The sine is exact at
    // every kSineRun-th sample and turned by the increment in between (SineTurns: two
    // multiplications instead of a polynomial); it drifts by a few units in the last place at
    // most.
    void NextValues(double* out, int frames) noexcept
    {
        if (bypass || ratio == 0.0 || depth == 0.0) { // stopped: zeros, nothing steps
            for (int i = 0; i < frames; ++i)
                out[i] = 0.0;
            return;
        }
        if (shape != 0) {
            for (int i = 0; i < frames; ++i)
                out[i] = NextValue();
            return;
        }
        const SineTurns& turned = Turns();
        // The members in locals for the loop: out may alias them as far as the compiler knows,
        // which would store and reload them every sample.
        const double amplitude = depth, sign = scale, step = increment;
        const int shapeOfSign = polarity;
        double last = value, at = phase;
        const bool bounded = TurnedValuesStayFinite(amplitude, sign, step);
        const bool plain = shapeOfSign != kPositivePart && shapeOfSign != kNegativePart &&
                           shapeOfSign != kAbsolute;
        for (int start = 0; start < frames; start += kSineRun) {
            const int end = start + kSineRun < frames ? start + kSineRun : frames;
            double sine = 0.0, cosine = 1.0;
            SinCosCycles(at, sine, cosine);
            // A plain run (no sign shaping, values finite) whose phases cannot reach 1: each sum
            // stays in [0, 1), which WrapPhase gives back as it is.
            if (plain && bounded && std::isfinite(sine) && std::isfinite(cosine) && at >= 0.0 &&
                step >= 0.0 && at + step * (kSineRun + 0.5) < 0.9999) {
                for (int i = start; i < end; ++i) {
                    const int k = i - start;
                    last = (sine * turned.cosine[k] + cosine * turned.sine[k]) * amplitude * sign;
                    out[i] = last;
                    at = at + step;
                }
                continue;
            }
            for (int i = start; i < end; ++i) {
                const int k = i - start;
                const double v =
                    (sine * turned.cosine[k] + cosine * turned.sine[k]) * amplitude * sign;
                last = std::isfinite(v) ? v : 0.0;
                if ((shapeOfSign == kPositivePart && last < 0.0) ||
                    (shapeOfSign == kNegativePart && last > 0.0))
                    last = 0.0;
                else if (shapeOfSign == kAbsolute && last < 0.0)
                    last = -last;
                out[i] = last;
                at = WrapPhase(at + step);
            }
        }
        value = last;
        phase = at;
    }

    // The turns NextValues takes for the current increment (ModulatorLanes reads them).
    const SineTurns& Turns() noexcept
    {
        turns.Prepare(increment);
        return turns;
    }

    // Keeps the frequency, recomputes the increment. Rates that are not positive and finite
    // are ignored.
    void SetSampleRate(double rate) override;

    // ratio = r (normalised rate); a non-finite r counts as 0 (stopped).
    void SetRate(double r) noexcept;

    // Runs at `hz`: ratio = hz / baseFrequency. The voice sets its FM source to the note
    // frequency this way. A non-finite hz counts as 0.
    void SetFrequency(double hz) noexcept;

    // Signal type from a normalised value, index floor(4 x + 0.5) with x held to [0, 1].
    void SetSignalType(double x) noexcept;

    // Phase and last value to 0 (a voice trigger).
    void Restart() noexcept
    {
        phase = 0.0;
        value = 0.0;
    }

    double value = 0.0;               // last output
    double depth = 0.5;               // output amplitude
    double baseFrequency = 20.0;      // Hz
    double ratio = 0.05;              // frequency = baseFrequency * ratio
    double frequency = 1.0;           // Hz
    double phase = 0.0;               // cycles, [0, 1)
    double increment = 1.0 / 44100.0; // frequency / sampleRate, cycles per sample
    double scale = 1.0;               // +1, or -1 to invert
    int shape = 0;                    // 0 sine; any other shape holds the last value
    int polarity = kWhole;            // Polarity

    static constexpr int kSineRun = SineTurns::kTurns;

private:
    SineTurns turns; // for NextValues

    void UpdateIncrement() noexcept;
};

} // namespace Vorelan
