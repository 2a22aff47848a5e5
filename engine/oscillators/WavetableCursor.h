#pragma once

#include "engine/core/Phase.h"
#include "engine/oscillators/BandLimitedOscillator.h"

#include <limits>

namespace Vorelan {

// The playing side of a band-limited oscillator: picks the band for the current increment and
// interpolates linearly within it. The voice sets the oscillator (waveform selection), the phase
// (note start) and the increment (every sample).
class WavetableCursor {
public:
    // The next sample, then the phase advances by the increment. Without an oscillator, or with
    // one that has no tables, returns 0 and still advances. Any phase or increment, NaN included,
    // gives a finite value and reads inside the table.
    // Thread: audio (the voice's own cursors); previews use a cursor of their own.
    double NextSample() noexcept
    {
        const BandLimitedOscillator* osc = oscillator;
        if (osc == nullptr || osc->count == 0) {
            phase = WrapPhase(phase + increment);
            return 0.0;
        }

        // The first band whose top exceeds the increment, else the one with the fewest harmonics.
        const int last = osc->count - 1;
        int k = 0;
        while (k < last && increment >= osc->tables[k].topFrequency)
            ++k;
        const BandLimitedTable& table = osc->tables[k];

        const double length = table.length;
        double p = length * phase;
        if (!(p >= 0.0 && p < length)) { // a phase set from outside [0, 1)
            phase = WrapPhase(phase);
            p = length * phase;
        }
        int j = static_cast<int>(p);
        if (j >= table.length) // p rounded up to the length
            j = table.length - 1;
        const int next = j + 1 < table.length ? j + 1 : 0;
        const double a = table.samples[j];
        const double b = table.samples[next];
        const double value = a + (b - a) * (p - j);

        phase = WrapPhase(phase + increment);
        return value;
    }

    // For each of frames: adds NextSample() at increments[i] to out[i]; the same values, bit for
    // bit, as that many single steps. The band of the previous frame is kept while the increment
    // stays between its bottom and top (the bands' tops rise from table to table), and only the
    // first frame can see a phase from outside [0, 1). Where AVX2 runs, the phases are stepped
    // first and the tables read four frames at a time.
    // Thread: audio (the voice's own cursors).
    void AddRun(const double* increments, double* out, int frames) noexcept;
    // a.AddRun(incrementsA, out, frames), then b.AddRun(incrementsB, out, frames): the same
    // values, bit for bit. Two unison voices of one oscillator take their phases in one loop
    // where AVX2 runs.
    static void AddRunPair(WavetableCursor& a, const double* incrementsA, WavetableCursor& b,
                           const double* incrementsB, double* out, int frames) noexcept;

    // AddRun one frame at a time whatever the processor (the baseline path, and for tests).
    void AddRunBaseline(const double* increments, double* out, int frames) noexcept
    {
        const BandLimitedOscillator* osc = oscillator;
        double t = phase;
        if (osc == nullptr || osc->count == 0) {
            for (int i = 0; i < frames; ++i) {
                out[i] += 0.0;
                t = WrapPhase(t + increments[i]);
            }
            phase = t;
            return;
        }
        if (frames > 0 && !(t >= 0.0 && t < 1.0)) // a phase set from outside [0, 1)
            t = WrapPhase(t);
        const int last = osc->count - 1;
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        double bottom = kInfinity; // the current band's increments: [bottom, top); none yet
        double top = -kInfinity;
        const double* samples = nullptr;
        int size = 0;
        for (int i = 0; i < frames; ++i) {
            const double dt = increments[i];
            if (!(dt >= bottom && dt < top)) {
                int k = 0;
                while (k < last && dt >= osc->tables[k].topFrequency)
                    ++k;
                bottom = k > 0 ? osc->tables[k - 1].topFrequency : -kInfinity;
                top = osc->tables[k].topFrequency;
                if (k == last)
                    top = kInfinity;
                samples = osc->tables[k].samples.get();
                size = osc->tables[k].length;
            }
            const double p = size * t;
            int j = static_cast<int>(p);
            if (j >= size) // p rounded up to the length
                j = size - 1;
            const int next = j + 1 < size ? j + 1 : 0;
            const double a = samples[j];
            const double b = samples[next];
            out[i] += a + (b - a) * (p - j);
            t = WrapPhase(t + dt);
        }
        phase = t;
    }

    const BandLimitedOscillator* oscillator = nullptr; // not owned; null plays silence
    double phase = 0.0;                                // cycles, [0, 1)
    double increment = 0.0;                            // cycles per sample
    double sampleRate = 44100.0;                       // Hz; the voice derives increments from it
};

} // namespace Vorelan
