#pragma once

#include "engine/core/SineCycles.h"

#include <algorithm>
#include <cmath>

// Vector kernels for the shapes where the x86 baseline has SSE2
// (PolyBLEPLanes.h); other targets keep the scalar shapes.
#if defined(__SSE2__)
#define GW_POLYBLEP_LANES 1
#else
#define GW_POLYBLEP_LANES 0
#endif

namespace Vorelan {

// Single-cycle oscillator computing its shape from the phase, each discontinuity corrected by a
// polynomial band-limited step (or its integral for the triangle's corners). It neither advances
// its phase nor adds its offset; the owner does, per sample:
//   value = CurrentSample() + offset; phase = WrapPhase(phase + increment);
// The correction spans one sample either side of a step, which dulls the top octave at 44.1 kHz
// (a triangular kernel one sample wide, about -4 dB at 16 kHz). Above 48 kHz it spans the time of
// one 44.1 kHz sample instead, so that the shapes sound as at 44.1 kHz: the increment the
// correction (and the sine threshold) sees is that of 44.1 kHz (StepIncrementScale).
class PolyBLEP {
public:
    // Shape numbers; waveform numbers of the instrument map onto these.
    enum Type : int {
        kSine = 0,
        kTriangle = 2,
        kSquare = 3,
        kRectangle = 4,
        kSawtooth = 5,
    };

    virtual ~PolyBLEP() = default;

    // The shape at the current phase times amplitude, without the offset. At an increment of a
    // quarter cycle or more every type gives a sine, so nothing aliases near Nyquist.
    double CurrentSample() const noexcept;

    // For each of frames: adds CurrentSample() + offset at increments[i] to out[i], then steps
    // the phase by increments[i]; the same values, bit for bit, as that many single steps.
    void AddRun(const double* increments, double* out, int frames) noexcept;
    // a.AddRun(incrementsA, out, frames), then b.AddRun(incrementsB, out, frames): the same
    // values, bit for bit. Two unison voices of one shape take their phases in one loop, where
    // each phase's chain of additions waits only on itself.
    static void AddRunPair(PolyBLEP& a, const double* incrementsA, PolyBLEP& b,
                           const double* incrementsB, double* out, int frames) noexcept;

    // Correction residuals of a unit step at t = 0 (r) and of its integral (q), dt = increment.
    static double StepResidual(double t, double dt) noexcept;
    static double IntegratedResidual(double t, double dt) noexcept;

    template <int Type> static double ShapeAt(double t, double dt, double width) noexcept;

    // What the correction's increment is the phase increment times at a sample rate: 1 up to
    // 48 kHz, above it rate / 44100 (the correction's width fixed in time).
    static double StepIncrementScale(double rate) noexcept
    {
        return rate > kWidestPlainRate ? rate / 44100.0 : 1.0;
    }
    static constexpr double kWidestPlainRate = 48000.0; // Hz

    // A stretch of a run for the vector kernels: the phases, increments and sums of frames
    // frames (a multiple of lanes, ShapeLanes()) and the oscillator's settings.
    struct Block {
        int lanes;
        const double* phases;
        const double* increments;
        double* sums;
        int frames;
        double rate;
        double sineFrom; // increments times rate from this up play a sine
        double widen;    // the corrections take the increments times this (StepIncrementScale)
        double amplitude;
        double width;
        double offset;
    };

private:
    template <int Type> void AddRunOf(const double* increments, double* out, int frames) noexcept;
    // AddRunOf with the corrections taking the increments times stepScale where kWidened (above
    // 48 kHz), else the increments themselves.
    template <int Type, bool kWidened>
    void AddRunCorrected(const double* increments, double stepScale, double* out,
                         int frames) noexcept;
    static constexpr int kPhaseBlock = 64; // frames whose phases a run takes at a time
    // Whether AddRunOf<Type> takes the vector kernels from this phase and width.
    template <int Type> bool RunsInLanes() const noexcept;
    Block BlockOf(const double* phases, const double* increments, double* sums, int lanes,
                  int frames, double widen) const noexcept;
    template <int Type>
    static void AddRunPairOf(PolyBLEP& a, const double* incrementsA, PolyBLEP& b,
                             const double* incrementsB, double* out, int frames) noexcept;
    // Frames per vector kernel step on this processor (PolyBLEP.cpp).
    static int ShapeLanes() noexcept;
    // Adds the shape of type type plus offset to the block's sums, block.lanes frames a step.
    static void AddShapes(int type, const Block& block) noexcept;

public:
    int type = kSine;
    double sampleRate = 44100.0;        // Hz
    double increment = 440.0 / 44100.0; // cycles per sample
    double amplitude = 1.0;
    double width = 0.5;  // rectangle's high part, fraction of the cycle
    double phase = 0.0;  // cycles, [0, 1)
    double offset = 0.0; // added by the owner
};

// Inline: the voice takes up to six samples a frame.

// Fractional part by truncation toward zero.
inline double PolyBLEPFrac(double v) noexcept
{
    // The usual arguments, a phase plus at most 1, first: the same values, exactly.
    if (v > 0.0 && v < 1.0)
        return v;
    if (v >= 1.0 && v < 2.0)
        return v - 1.0;
    return v - std::trunc(v);
}

inline double PolyBLEP::StepResidual(double t, double dt) noexcept
{
    if (t < dt) {
        const double x = t / dt - 1.0;
        return -x * x;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x;
    }
    return 0.0;
}

inline double PolyBLEP::IntegratedResidual(double t, double dt) noexcept
{
    if (t < dt) {
        const double x = t / dt - 1.0;
        return -x * x * x / 3.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x * x / 3.0;
    }
    return 0.0;
}

// The shape of type Type at phase t and increment dt, without amplitude and offset. A type that
// names no shape gives 0.
template <int Type>
[[gnu::always_inline]] inline double PolyBLEP::ShapeAt(double t, double dt, double width) noexcept
{
    switch (Type) {
    case kSine:
        return SinCycles(t);
    case kTriangle: {
        double n = 4.0 * t;
        if (n >= 3.0)
            n = n - 4.0;
        else if (n > 1.0)
            n = 2.0 - n;
        const double corners = IntegratedResidual(PolyBLEPFrac(t + 0.25), dt) -
                               IntegratedResidual(PolyBLEPFrac(t + 0.75), dt);
        return n + 4.0 * dt * corners;
    }
    case kSquare: {
        const double n = t < 0.5 ? 1.0 : -1.0;
        return n + StepResidual(t, dt) - StepResidual(PolyBLEPFrac(t + 0.5), dt);
    }
    case kRectangle: {
        const double w = width;
        const double n = t < w ? 2.0 - 2.0 * w : -2.0 * w;
        return n + StepResidual(t, dt) - StepResidual(PolyBLEPFrac(t + 1.0 - w), dt);
    }
    case kSawtooth: {
        const double u = PolyBLEPFrac(t + 0.5);
        return 2.0 * u - 1.0 - StepResidual(u, dt);
    }
    default:
        return 0.0;
    }
}

[[gnu::always_inline]] inline double PolyBLEP::CurrentSample() const noexcept
{
    const double t = phase;
    const double dt =
        sampleRate > kWidestPlainRate ? increment * StepIncrementScale(sampleRate) : increment;
    const double a = amplitude;

    if (dt * sampleRate >= sampleRate * 0.25)
        return SinCycles(t) * a;

    switch (type) {
    case kSine:
        return ShapeAt<kSine>(t, dt, width) * a;
    case kTriangle:
        return ShapeAt<kTriangle>(t, dt, width) * a;
    case kSquare:
        return ShapeAt<kSquare>(t, dt, width) * a;
    case kRectangle:
        return ShapeAt<kRectangle>(t, dt, width) * a;
    case kSawtooth:
        return ShapeAt<kSawtooth>(t, dt, width) * a;
    default:
        return 0.0;
    }
}

template <int Type>
[[gnu::always_inline]] inline void PolyBLEP::AddRunOf(const double* increments, double* out,
                                                      int frames) noexcept
{
    const double stepScale = StepIncrementScale(sampleRate);
    if (Type != kSine && stepScale != 1.0) { // the sine has no correction
        AddRunCorrected<Type, true>(increments, stepScale, out, frames);
        return;
    }
    AddRunCorrected<Type, false>(increments, 1.0, out, frames);
}

template <int Type, bool kWidened>
[[gnu::always_inline]] inline void PolyBLEP::AddRunCorrected(const double* increments,
                                                             double stepScale, double* out,
                                                             int frames) noexcept
{
    double t = phase;
    const double a = amplitude;
    const double rate = sampleRate;
    const double sineFrom = rate * 0.25; // increments from a quarter cycle up play a sine
    const double w = width;
    const double o = offset;
    auto value = [&](double at, double increment) {
        const double dt = kWidened ? increment * stepScale : increment;
        return dt * rate >= sineFrom ? SinCycles(at) * a : ShapeAt<Type>(at, dt, w) * a;
    };
    int i = 0;
#if GW_POLYBLEP_LANES
    // The shapes several frames at a time: the phases of a block first (a
    // running sum), then the shape at each phase.
    constexpr bool kLanes = Type == kSine || Type == kTriangle || Type == kSquare ||
                            Type == kRectangle || Type == kSawtooth;
    if (kLanes && (Type != kRectangle || (w >= 0.0 && w <= 1.0))) {
        if (frames > 0 && !(t >= 0.0 && t < 1.0)) { // a phase set from outside [0, 1)
            out[0] += value(t, increments[0]) + o;
            t = WrapPhase(t + increments[0]);
            i = 1;
        }
        const int lanes = ShapeLanes();
        double phases[kPhaseBlock];
        while (frames - i >= lanes) {
            const int n = std::min(kPhaseBlock, (frames - i) & -lanes);
            const double* dts = increments + i;
            for (int j = 0; j < n; ++j) {
                phases[j] = t;
                t = WrapPhase(t + dts[j]);
            }
            AddShapes(Type, BlockOf(phases, dts, out + i, lanes, n, kWidened ? stepScale : 1.0));
            i += n;
        }
    }
#endif
    if (Type == kSine) { // both sides of the threshold play the sine
        for (; i < frames; ++i) {
            out[i] += SinCycles(t) * a + o;
            t = WrapPhase(t + increments[i]);
        }
    }
    for (; i < frames; ++i) {
        out[i] += value(t, increments[i]) + o;
        t = WrapPhase(t + increments[i]);
    }
    phase = t;
}

inline void PolyBLEP::AddRun(const double* increments, double* out, int frames) noexcept
{
    switch (type) {
    case kSine:
        AddRunOf<kSine>(increments, out, frames);
        break;
    case kTriangle:
        AddRunOf<kTriangle>(increments, out, frames);
        break;
    case kSquare:
        AddRunOf<kSquare>(increments, out, frames);
        break;
    case kRectangle:
        AddRunOf<kRectangle>(increments, out, frames);
        break;
    case kSawtooth:
        AddRunOf<kSawtooth>(increments, out, frames);
        break;
    default:
        AddRunOf<-1>(increments, out, frames);
        break;
    }
}

template <int Type> inline bool PolyBLEP::RunsInLanes() const noexcept
{
#if GW_POLYBLEP_LANES
    constexpr bool kLanes = Type == kSine || Type == kTriangle || Type == kSquare ||
                            Type == kRectangle || Type == kSawtooth;
    return kLanes && (Type != kRectangle || (width >= 0.0 && width <= 1.0)) && phase >= 0.0 &&
           phase < 1.0;
#else
    return false;
#endif
}

inline PolyBLEP::Block PolyBLEP::BlockOf(const double* phases, const double* increments,
                                         double* sums, int lanes, int frames,
                                         double widen) const noexcept
{
    return {lanes, phases,    increments, sums,  frames, sampleRate, sampleRate * 0.25,
            widen, amplitude, width,      offset};
}

} // namespace Vorelan
