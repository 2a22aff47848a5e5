#pragma once

#include <cstdint>

namespace Vorelan {

// The instrument-wide pitch sweep: a frequency factor as a pure function of the time since a
// note started. A linear rise to 1 + amountScale * amount over `attack`, a power-curve fall back
// to 1 over `decay`, and a linear drop by up to `drop` over attack + decay that stays afterwards.
// It also carries the pitch-bend range that the voice allocator reads.
//
// The parameter application writes the fields directly. Thread: fields written under the
// instance lock; ValueAt read on the audio thread by every voice under the same lock;
// RenderDisplay on the GUI thread.
class PitchEnvelope {
public:
    static constexpr int kDisplayPoints = 198;

    // Thread: audio, under the instance lock. t in seconds since the note started; the factor
    // that multiplies every oscillator's frequency (1 when off). Never NaN or infinite.
    double ValueAt(double t) const noexcept;
    // Thread: audio, under the instance lock. ValueAt(seconds[i]) into out[i] for each of frames;
    // times past the attack and the fall share one value, computed once.
    void ValuesAt(const double* seconds, double* out, int frames) const noexcept;
    // Thread: audio. True when t and every later time lie past the attack and the fall (or the
    // envelope is off), where ValueAt gives one value: that value into held.
    bool HoldsFrom(double t, double& held) const noexcept;

    // Thread: GUI, under the instance lock. kDisplayPoints values over attack + 2 seconds: the
    // rise above 1 divided by amountScale, a fall below 1 as it is.
    void RenderDisplay(double* out) const noexcept;

    double sampleRate = 44100.0; // Hz
    bool off = false;            // true when "Pitch Envelope On/Off" is 0
    double attack = 0.001;       // rise time, seconds
    double decay = 0.1;          // fall time, seconds (2 * "Pitch Duration")
    double amount = 0.0;         // "Pitch Amount", 0..1
    double amountScale = 20.0;   // peak factor = 1 + amountScale * amount
    double power = 0.002;        // max("Pitch Power", 0.002)
    double powerScale = 20.0;    // fall exponent = powerScale * power
    double drop = 0.0;           // "Pitch Down": factor lowered by this much at the end
    double bendRange = 2.0;      // pitch-bend range, semitones
    int32_t bendRangeIndex = 1;  // floor("Pitch-Bend Range" * 6 + 0.5), 0..6
};

} // namespace Vorelan
