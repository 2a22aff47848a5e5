#pragma once

#include "engine/filters/FilterInput.h"
#include "engine/filters/IVlFilter.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

// What the tweaked Butterworth low-pass and high-pass share: the cutoff's mapping to a design
// frequency, the sample rate, the coefficients with the design they were made for, and the
// direct-form step. Each filter (Derived) makes its own coefficients in
// `void Design(Sample w, Sample res)`, holds its resonance in `static Sample
// HeldResonance(double)` and says in `kPassesLow` whether it is the low-pass (ScaleSlope).
// Thread: audio, under the instance lock.
template <typename Sample, typename Derived> class TweakedButterworthSection : public IVlFilter {
public:
    double Process(double input, double cutoff, double resonance) noexcept override
    {
        Derived& self = static_cast<Derived&>(*this);
        const Sample w = DesignFrequency(cutoff);
        const Sample res = Derived::HeldResonance(resonance);
        if (self.DesignedForResonance(res))
            FollowDesign(w, designW);
        self.Design(w, res);
        return Step(input);
    }

    // Before the design frequency moves from before to now (coefficients standing for the
    // resonance): the history made to follow the move, as ScaleSlope and LeaveFloor say.
    void FollowDesign(Sample now, Sample before) noexcept
    {
        if (now < before) {
            ScaleSlope(now / before);
        } else if constexpr (!Derived::kPassesLow) {
            if (now > before && before <= FloorFrequency())
                LeaveFloor();
        }
    }

    // At its floor (cutoff 0) the high-pass passes its input as it is, where a state-variable
    // filter's integrators would hold next to nothing. Rising from there it starts afresh, as
    // that filter would: otherwise the input it passed, kept in the history, rings through the
    // new coefficients. A filter envelope that opens on a note's second sample would leave the
    // first sample of noise ringing, at a level that differs with the sample rate.
    void LeaveFloor() noexcept { x1 = x2 = y1 = y2 = Sample(0); }

    // The design frequency of cutoff 0, as DesignFrequency makes it.
    Sample FloorFrequency() const noexcept
    {
        Sample w = minimum;
        if (rateScale != Sample(1))
            w = std::min(w * rateScale, Sample(0.49));
        return w;
    }

    // When the cutoff falls, the slope of what the section passes below it slows with it, as the
    // integrators of a state-variable filter do: the slope of the low-pass's output (y1 - y2),
    // or of what the high-pass takes away (x - y), is scaled by the ratio of the new design
    // frequency to the old. Direct form alone keeps that slope per sample, so a cutoff that
    // closes to its floor would leave a ramp running on for tens of milliseconds, as large as
    // the noise the filter was passing and different at every rate. Only ever scaled down: a
    // rising cutoff leaves the history as it is (but for a high-pass leaving its floor).
    void ScaleSlope(Sample ratio) noexcept
    {
        if constexpr (Derived::kPassesLow) {
            y2 = y1 - (y1 - y2) * ratio;
        } else {
            const Sample low1 = x1 - y1, low2 = x2 - y2;
            y2 = x2 - (low1 - (low1 - low2) * ratio);
        }
    }

    // Process in three steps, for callers that make coefficients less often than every sample:
    // the design frequency w (fraction of the rate) of a cutoff, the resonance as it is held,
    // the coefficients for both (kept while they stand), one sample with the coefficients as
    // they are.
    Sample DesignFrequency(double cutoff) const noexcept
    {
        const Sample c = MapCutoffCurve(ClampNanToLow(cutoff, 0.0, 1.0), cutoffCurve);
        Sample w = std::max(minimum, c * Sample(0.5) * scale);
        if (rateScale != Sample(1))
            w = std::min(w * rateScale, Sample(0.49));
        return w;
    }
    double Step(double input) noexcept
    {
        x = std::isfinite(input) ? Sample(input) : Sample(0);
        y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        if (!std::isfinite(y)) {
            Reset();
            return 0.0;
        }
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return double(y);
    }
    // Cutoffs are set as fractions of 44.1 kHz; at other rates they keep their frequency in Hz
    // (below 0.49 of the rate). A rate that is not a positive finite number is ignored.
    void SetSampleRate(double rate) override
    {
        if (rate > 0.0 && std::isfinite(rate)) {
            sampleRate = rate;
            rateScale = Sample(44100.0 / rate);
        }
    }
    void SetMode(int) noexcept override {}
    void Reset() noexcept override
    {
        x = x1 = x2 = y = y1 = y2 = Sample(0);
        a0 = a1 = a2 = b1 = b2 = Sample(0);
        designValid = false;
    }

    Sample scale = 0.957;          // cutoff 1 -> 0.957 of the Nyquist frequency
    Sample minimum = 0.0001;       // lowest design frequency, fraction of the sample rate
    int cutoffCurve = 0;           // cutoff mapping: 0 linear, 1 squared, 2 cubed
    double sampleRate = 44100.0;   // Hz
    Sample rateScale = 1;          // 44100 / sampleRate
    Sample x = 0, x1 = 0, x2 = 0;  // input, one and two samples ago
    Sample y = 0, y1 = 0, y2 = 0;  // output, one and two samples ago
    Sample a0 = 0, a1 = 0, a2 = 0; // feed-forward coefficients
    Sample b1 = 0, b2 = 0;         // feedback coefficients
    Sample designW = 0;            // w = design frequency / sample rate of the coefficients
    Sample designResonance = 0;
    bool designValid = false; // false after a reset: the coefficients are cleared
};

} // namespace Vorelan
