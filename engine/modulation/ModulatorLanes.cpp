#include "engine/modulation/ModulatorLanes.h"

#include "engine/core/PairedLanes.h"
#include "engine/core/Phase.h"
#include "engine/core/SimdLanes.h"
#include "engine/core/SimdLevel.h"
#include "engine/core/SineCycles.h"
#include "engine/core/SineCyclesLanes.h"

#include <type_traits>

namespace Vorelan {

namespace {

constexpr int kSineRun = Modulator::kSineRun; // an exact sine every 16 samples, as NextValues

using Group = ModulatorLanes::Group;

// How a run's values are made: checked for finiteness; known finite; known finite, unshaped and
// with a sign of +-1.
enum ValueCheck : int { kChecked, kUnchecked, kPlain };

// The lanes of V from first over frames.
template <typename V>
inline __attribute__((always_inline)) void RunLanes(Group& g, int first, int frames) noexcept
{
    constexpr int W = sizeof(V) / sizeof(double);
    const V zero{};
    const V amplitude = LoadLanes<V>(g.amplitude + first), sign = LoadLanes<V>(g.sign + first);
    const V step = LoadLanes<V>(g.step + first);
    const auto zeroBelow = LoadLanes<V>(g.zeroBelow + first) == 1.0;
    const auto zeroAbove = LoadLanes<V>(g.zeroAbove + first) == 1.0;
    const auto mirror = LoadLanes<V>(g.mirror + first) == 1.0;
    V last = LoadLanes<V>(g.last + first);
    V at = LoadLanes<V>(g.at + first);
    const bool shaped = AnyLane(zeroBelow | zeroAbove | mirror); // polarities are rare
    // A sign of +-1 (every LFO's) scales exactly, so it can join the amplitude in one factor:
    // (turned * amplitude) * sign and turned * (amplitude * sign) are the same bits then. Unused
    // lanes (amplitude and sign 0) are never read.
    const bool unitSigns = AllLanes(
        OrLanes(OrLanes(sign == 1.0, sign == -1.0), AndLanes(sign == zero, amplitude == zero)));
    const V gain = amplitude * sign;
    // Frame i's value, k steps into a run from its exact sine and cosine; checked says how
    // (ValueCheck).
    V sine, cosine;
    const auto emit = [&](int i, int k, auto checked) __attribute__((always_inline))
    {
        const V turned =
            sine * LoadLanes<V>(g.turnCos[k] + first) + cosine * LoadLanes<V>(g.turnSin[k] + first);
        if constexpr (decltype(checked)::value == kPlain) {
            last = turned * gain; // finite, unshaped
        } else {
            const V v = turned * amplitude * sign;
            if constexpr (decltype(checked)::value == kChecked)
                last = SelectLanes(FiniteLanes(v), v, zero);
            else
                last = v;
        }
        if (decltype(checked)::value != kPlain && shaped) {
            const auto cut =
                OrLanes(AndLanes(zeroBelow, last < zero), AndLanes(zeroAbove, last > zero));
            last = SelectLanes(cut, zero, SelectLanes(AndLanes(mirror, last < zero), -last, last));
        }
        double values[W];
        StoreLanes(values, last);
        for (int j = 0; j < W; ++j)
            g.out[first + j][i] = values[j];
    };
    // Every run's values are finite (FiniteRun) but with settings no program has; nearly every
    // run's are plain as well (no polarity, a sign of +-1).
    const std::integral_constant<int, kChecked> checked;
    const std::integral_constant<int, kUnchecked> unchecked;
    const std::integral_constant<int, kPlain> plain;
    const bool plainValues = unitSigns && !shaped;
    const bool bounded = g.bounded;
    for (int start = 0; start < frames; start += kSineRun) {
        const int end = start + kSineRun < frames ? start + kSineRun : frames;
        SinCosCyclesLanes(at, sine, cosine);
        const bool finiteRun =
            bounded && AllLanes(AndLanes(FiniteLanes(sine), FiniteLanes(cosine)));
        // A run whose phases cannot reach 1 (an LFO wraps once a cycle, so nearly every run):
        // each sum stays in [0, 1), which WrapPhase gives back as it is, so the phase steps by
        // additions alone.
        const auto ahead = at + step * (kSineRun + 0.5);
        if (AllLanes(AndLanes(AndLanes(at >= zero, step >= zero), ahead < 0.9999))) {
            const auto stepRun = [&](auto check) __attribute__((always_inline))
            {
                for (int i = start; i < end; ++i) {
                    emit(i, i - start, check);
                    at = at + step;
                }
            };
            if (finiteRun && plainValues)
                stepRun(plain);
            else if (finiteRun)
                stepRun(unchecked);
            else
                stepRun(checked);
            continue;
        }
        const V runStart = at;
        auto wrapped = zero == zero; // every step so far inside (0, 1) or one past 1
        for (int i = start; i < end; ++i) {
            emit(i, i - start, checked);
            // WrapPhase: inside (0, 1) as it is, one step past 1 less 1.
            const V next = at + step;
            const auto inside = AndLanes(next > zero, next < 1.0);
            wrapped = AndLanes(wrapped, OrLanes(inside, AndLanes(next >= 1.0, next < 2.0)));
            at = SelectLanes(inside, next, next - 1.0);
        }
        if (!AllLanes(wrapped)) {
            // Some step took another case (only the next run's sine reads the phase): the
            // run's phases again, lane by lane through WrapPhase itself.
            double phases[W], steps[W];
            StoreLanes(phases, runStart);
            StoreLanes(steps, step);
            for (int j = 0; j < W; ++j)
                for (int i = start; i < end; ++i)
                    phases[j] = WrapPhase(phases[j] + steps[j]);
            at = LoadLanes<V>(phases);
        }
    }
    StoreLanes(g.last + first, last);
    StoreLanes(g.at + first, at);
}

// Two lanes in one register, or three or four in two registers: one pass either way.
void RunBaseline(Group& g, int frames) noexcept
{
    if (g.used > 2)
        RunLanes<PairedLanes>(g, 0, frames);
    else
        RunLanes<SimdLanes<2>::V>(g, 0, frames);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void RunAvx2(Group& g, int frames) noexcept
{
    RunLanes<SimdLanes<4>::V>(g, 0, frames);
}
#endif

} // namespace

void ModulatorLanes::Settle(Modulator* const* sines, int used) noexcept
{
    Group& g = group;
    g.used = used;
    g.bounded = true;
    for (int j = 0; j < kLanes; ++j) {
        if (j >= used) { // a still sine: no step, amplitude 0, its phase held at 0.5
            g.lfo[j] = nullptr;
            g.last[j] = 0.0;
            g.at[j] = 0.5;
            g.amplitude[j] = g.sign[j] = g.step[j] = 0.0;
            g.polarity[j] = 0;
            g.zeroBelow[j] = g.zeroAbove[j] = g.mirror[j] = 0.0;
            if (!turns.still[j]) {
                for (int k = 0; k < kSineRun; ++k) {
                    turns.cosine[k][j] = 1.0;
                    turns.sine[k][j] = 0.0;
                }
                turns.still[j] = true;
            }
            continue;
        }
        Modulator& m = *sines[j];
        g.lfo[j] = &m;
        g.amplitude[j] = m.depth;
        g.sign[j] = m.scale;
        g.step[j] = m.increment;
        g.polarity[j] = m.polarity;
        g.bounded = g.bounded && TurnedValuesStayFinite(m.depth, m.scale, m.increment);
        if (!turns.made[j] || turns.still[j] || !(turns.step[j] == m.increment)) {
            const SineTurns& made = m.Turns();
            for (int k = 0; k < kSineRun; ++k) {
                turns.cosine[k][j] = made.cosine[k];
                turns.sine[k][j] = made.sine[k];
            }
            turns.step[j] = m.increment;
            turns.made[j] = true;
            turns.still[j] = false;
        }
        g.zeroBelow[j] = m.polarity == Modulator::kPositivePart ? 1.0 : 0.0;
        g.zeroAbove[j] = m.polarity == Modulator::kNegativePart ? 1.0 : 0.0;
        g.mirror[j] = m.polarity == Modulator::kAbsolute ? 1.0 : 0.0;
    }
    g.turnCos = turns.cosine;
    g.turnSin = turns.sine;
}

void ModulatorLanes::Run(Modulator* const* lfos, double* const* out, int count, int frames,
                         bool baseline) noexcept
{
    if (frames <= 0)
        return;
#if defined(__x86_64__)
    const bool wide = !baseline && ActiveSimdLevel() == SimdLevel::kAvx2Fma;
#else
    const bool wide = false;
#endif
    if (!baseline && !wide && count < 2) {
        // A pass of two lanes with one used costs more than the LFO alone.
        if (count == 1)
            lfos[0]->NextValues(out[0], frames);
        return;
    }
    // The settings of the last call stand while the same LFOs hold them (a NaN never does).
    Group& g = group;
    Modulator* sines[kLanes] = {};
    double* rows[kLanes] = {};
    int used = 0;
    bool same = true;
    for (int n = 0; n < count && n < kLanes; ++n) {
        Modulator& m = *lfos[n];
        if (m.GetBypass() || m.ratio == 0.0 || m.depth == 0.0 || m.shape != 0) {
            m.NextValues(out[n], frames);
            continue;
        }
        const int j = used++;
        same = same && g.lfo[j] == &m && g.amplitude[j] == m.depth && g.sign[j] == m.scale &&
               g.step[j] == m.increment && g.polarity[j] == m.polarity;
        sines[j] = &m;
        rows[j] = out[n];
        g.last[j] = m.value;
        g.at[j] = m.phase;
    }
    if (used == 0)
        return;
    if (!same || used != g.used)
        Settle(sines, used);
    // Pieces of whole runs, so that the unused lanes write into a scratch row of one piece and
    // the exact sines fall where NextValues takes them.
    constexpr int kPiece = 8 * kSineRun;
    double scratch[kPiece];
    for (int start = 0; start < frames; start += kPiece) {
        const int n = frames - start < kPiece ? frames - start : kPiece;
        for (int j = 0; j < kLanes; ++j)
            g.out[j] = rows[j] != nullptr ? rows[j] + start : scratch;
#if defined(__x86_64__)
        if (wide) {
            RunAvx2(g, n);
            continue;
        }
#endif
        RunBaseline(g, n);
    }
    for (int j = 0; j < used; ++j) {
        g.lfo[j]->value = g.last[j];
        g.lfo[j]->phase = g.at[j];
    }
}

void ModulatorLanes::NextValues(Modulator* const* lfos, double* const* out, int count,
                                int frames) noexcept
{
    Run(lfos, out, count, frames, false);
}

void ModulatorLanes::NextValuesBaseline(Modulator* const* lfos, double* const* out, int count,
                                        int frames) noexcept
{
    Run(lfos, out, count, frames, true);
}

} // namespace Vorelan
