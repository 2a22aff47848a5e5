#include "platform/dsp/SmoothedFilterDesign.h"

#include "platform/dsp/SilentSamples.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Dsp {

namespace {

bool SameValues(const Params& a, const Params& b, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

SmoothedFilterDesign::SmoothedFilterDesign(DesignKind kind, StateForm form,
                                           int transitionSamples) noexcept
    : kind(kind), form(form), layout(&FilterDesign::Layout(kind)),
      target(FilterDesign::DefaultParams(kind)), current(target)
{
    SetTransitionSamples(transitionSamples);
    Redesign();
}

const ParamInfo& SmoothedFilterDesign::GetParamInfo(int index) const noexcept
{
    const int id = (index >= 0 && index < layout->numParams) ? layout->ids[index] : -1;
    return ParamInfo::ForId(id);
}

int SmoothedFilterDesign::FindParamIndex(int id) const noexcept
{
    for (int i = layout->numParams - 1; i >= 0; --i)
        if (layout->ids[i] == id)
            return i;
    return -1;
}

void SmoothedFilterDesign::SetParams(const Params& params) noexcept
{
    for (int i = 0; i < layout->numParams; ++i) {
        const double v = params[i];
        if (!std::isfinite(v))
            continue;
        if (layout->ids[i] == idSampleRate && v <= 0.0)
            continue;
        target[i] = v;
    }
    // A settled design given the set it stands at keeps its coefficients: a glide from there to
    // there would design the same coefficients for every one of its samples.
    if (started && remainingSamples == 0 && SameValues(target, current, layout->numParams))
        return;
    // Until the first sample is filtered there is nothing to glide from: the configuration a
    // unit gives its fresh design takes effect at once.
    remainingSamples = started ? transitionSamples : 0;
    if (remainingSamples == 0) {
        current = target;
        Redesign();
    }
}

void SmoothedFilterDesign::SetTransitionSamples(int samples) noexcept
{
    transitionSamples = samples > 0 ? samples : 0;
}

void SmoothedFilterDesign::Reset() noexcept
{
    for (auto& channel : state)
        for (auto& section : channel)
            for (double& v : section)
                v = 0.0;
}

void SmoothedFilterDesign::ResetSettled() noexcept
{
    remainingSamples = 0;
    started = false;
    current = target;
    Redesign();
    Reset();
}

double SmoothedFilterDesign::CurrentRate() const noexcept
{
    const int index = FindParamIndex(idSampleRate);
    const double rate = index >= 0 ? current[index] : 0.0;
    return rate > 0.0 ? rate : 44100.0;
}

std::complex<double> SmoothedFilterDesign::Response(double frequencyHz) const noexcept
{
    return cascade.Response(2.0 * 3.14159265358979323846 * frequencyHz / CurrentRate());
}

void SmoothedFilterDesign::Redesign() noexcept
{
    const int before = cascade.numStages;
    FilterDesign::Compute(kind, current, cascade);
    // Sections that come into use start from silence, not from a stale history.
    for (int s = before; s < cascade.numStages; ++s)
        for (auto& channel : state)
            for (double& v : channel[s])
                v = 0.0;
}

void SmoothedFilterDesign::ProcessFrame(double* const* channels, int index) noexcept
{
    for (int c = 0; c < kChannels; ++c) {
        double x = channels[c][index];
        for (int s = 0; s < cascade.numStages; ++s) {
            const Biquad& q = cascade.stage[s];
            double* h = state[c][s];
            if (form == StateForm::DirectFormI) {
                const double y = q.b0 * x + q.b1 * h[0] + q.b2 * h[1] - q.a1 * h[2] - q.a2 * h[3];
                h[1] = h[0];
                h[0] = x;
                h[3] = h[2];
                h[2] = y;
                x = y;
            } else {
                const double w = x - q.a1 * h[0] - q.a2 * h[1];
                x = q.b0 * w + q.b1 * h[0] + q.b2 * h[1];
                h[1] = h[0];
                h[0] = w;
            }
        }
        channels[c][index] = x;
    }
}

namespace {

// The two channels of one frame side by side. GCC and Clang turn the operations on it into
// SSE2 instructions on x86-64 (and into scalar code on targets without vectors); each lane
// takes the same operations in the same order as the scalar form, so the output is the same.
using Stereo = double __attribute__((vector_size(16)));

// One section of a run: its coefficients and the histories of its two channels.
struct SectionRef {
    const Biquad* coefficients;
    double* history[SmoothedFilterDesign::kChannels];
};

// One frame of one section in place on x, the history held in h.
template <StateForm Form>
[[gnu::always_inline]] inline void RunSection(Stereo& x, Stereo* h, const Stereo& b0,
                                              const Stereo& b1, const Stereo& b2, const Stereo& a1,
                                              const Stereo& a2) noexcept
{
    if constexpr (Form == StateForm::DirectFormI) {
        const Stereo y = b0 * x + b1 * h[0] + b2 * h[1] - a1 * h[2] - a2 * h[3];
        h[1] = h[0];
        h[0] = x;
        h[3] = h[2];
        h[2] = y;
        x = y;
    } else {
        const Stereo w = x - a1 * h[0] - a2 * h[1];
        x = b0 * w + b1 * h[0] + b2 * h[1];
        h[1] = h[0];
        h[0] = w;
    }
}

// Runs `frames` frames through two paths in one loop: channels `a` through the first StagesA
// sections in series, channels `b` through the StagesB after them. Each section's recurrence
// waits on its own last output; with several in one loop the processor works on them at once
// instead of waiting out each one in turn. The history is held in locals for the whole block.
// Returns whether the history left is finite throughout.
template <int StagesA, int StagesB, StateForm Form>
bool RunPaths(const SectionRef* sections, int frames, double* const* a, double* const* b) noexcept
{
    constexpr int kStages = StagesA + StagesB;
    constexpr int kHistory = Form == StateForm::DirectFormI ? 4 : 2; // DF I {x1, x2, y1, y2}
    Stereo b0[kStages], b1[kStages], b2[kStages], a1[kStages], a2[kStages];
    Stereo h[kStages][kHistory];
    for (int s = 0; s < kStages; ++s) {
        const Biquad& q = *sections[s].coefficients;
        b0[s] = Stereo{q.b0, q.b0};
        b1[s] = Stereo{q.b1, q.b1};
        b2[s] = Stereo{q.b2, q.b2};
        a1[s] = Stereo{q.a1, q.a1};
        a2[s] = Stereo{q.a2, q.a2};
        for (int k = 0; k < kHistory; ++k)
            h[s][k] = Stereo{sections[s].history[0][k], sections[s].history[1][k]};
    }
    double* const leftA = a[0];
    double* const rightA = a[1];
    double* const leftB = StagesB > 0 ? b[0] : nullptr;
    double* const rightB = StagesB > 0 ? b[1] : nullptr;
    for (int i = 0; i < frames; ++i) {
        Stereo x = {leftA[i], rightA[i]};
        for (int s = 0; s < StagesA; ++s)
            RunSection<Form>(x, h[s], b0[s], b1[s], b2[s], a1[s], a2[s]);
        leftA[i] = x[0];
        rightA[i] = x[1];
        if constexpr (StagesB > 0) {
            Stereo y = {leftB[i], rightB[i]};
            for (int s = StagesA; s < kStages; ++s)
                RunSection<Form>(y, h[s], b0[s], b1[s], b2[s], a1[s], a2[s]);
            leftB[i] = y[0];
            rightB[i] = y[1];
        }
    }
    // v - v is +0 for every finite v and NaN otherwise: the sum is 0 where all of them are
    // finite, taken from the registers before the history is stored.
    Stereo probe{};
    for (int s = 0; s < kStages; ++s)
        for (int k = 0; k < kHistory; ++k) {
            probe += h[s][k] - h[s][k];
            sections[s].history[0][k] = h[s][k][0];
            sections[s].history[1][k] = h[s][k][1];
        }
    return probe[0] == 0.0 && probe[1] == 0.0;
}

// The sections of one design, appended at `to`; returns how many.
int FillSections(const Cascade& cascade, double (&state)[2][kMaxStages][4], SectionRef* to) noexcept
{
    for (int s = 0; s < cascade.numStages; ++s)
        to[s] = SectionRef{&cascade.stage[s], {state[0][s], state[1][s]}};
    return cascade.numStages;
}

using PathRunner = bool (*)(const SectionRef*, int, double* const*, double* const*) noexcept;

// Paths of up to four sections side by side, or one path of up to two designs' sections.
constexpr int kMaxSeriesStages = 2 * kMaxStages;

template <StateForm Form, int StagesA> PathRunner PathRunnerBeside(int stagesB) noexcept
{
    if constexpr (StagesA <= kMaxStages) {
        switch (stagesB) {
        case 1:
            return RunPaths<StagesA, 1, Form>;
        case 2:
            return RunPaths<StagesA, 2, Form>;
        case 3:
            return RunPaths<StagesA, 3, Form>;
        case 4:
            return RunPaths<StagesA, 4, Form>;
        default:
            break;
        }
    }
    return stagesB == 0 ? RunPaths<StagesA, 0, Form> : nullptr;
}

template <StateForm Form> PathRunner FindPathRunner(int stagesA, int stagesB) noexcept
{
    static_assert(kMaxSeriesStages == 8);
    switch (stagesA) {
    case 1:
        return PathRunnerBeside<Form, 1>(stagesB);
    case 2:
        return PathRunnerBeside<Form, 2>(stagesB);
    case 3:
        return PathRunnerBeside<Form, 3>(stagesB);
    case 4:
        return PathRunnerBeside<Form, 4>(stagesB);
    case 5:
        return PathRunnerBeside<Form, 5>(stagesB);
    case 6:
        return PathRunnerBeside<Form, 6>(stagesB);
    case 7:
        return PathRunnerBeside<Form, 7>(stagesB);
    case 8:
        return PathRunnerBeside<Form, 8>(stagesB);
    default:
        return nullptr;
    }
}

PathRunner FindPathRunner(StateForm form, int stagesA, int stagesB) noexcept
{
    return form == StateForm::DirectFormI
               ? FindPathRunner<StateForm::DirectFormI>(stagesA, stagesB)
               : FindPathRunner<StateForm::DirectFormII>(stagesA, stagesB);
}

} // namespace

void SmoothedFilterDesign::ProcessSettled(int frames, double* const* channels) noexcept
{
    // Sections at rest (their state exactly 0) fed exact silence give silence and stay at rest:
    // skipped, the block is the same (up to the sign of its zeros).
    if (IsAtRest() && IsSilent(channels[0], frames) && IsSilent(channels[1], frames))
        return;
    const PathRunner run = FindPathRunner(form, cascade.numStages, 0);
    if (run == nullptr)
        return;
    SectionRef sections[kMaxStages];
    FillSections(cascade, state, sections);
    run(sections, frames, channels, channels);
}

void SmoothedFilterDesign::ProcessSeries(SmoothedFilterDesign* const* designs, int count,
                                         int frames, double* const* channels) noexcept
{
    ProcessPaths(designs, count, count, frames, channels, channels);
}

void SmoothedFilterDesign::ProcessSideBySide(SmoothedFilterDesign& a, double* const* channelsA,
                                             SmoothedFilterDesign& b, double* const* channelsB,
                                             int frames) noexcept
{
    SmoothedFilterDesign* const designs[2] = {&a, &b};
    ProcessPaths(designs, 2, 1, frames, channelsA, channelsB);
}

void SmoothedFilterDesign::ProcessPaths(SmoothedFilterDesign* const* designs, int count,
                                        int firstOfB, int frames, double* const* a,
                                        double* const* b) noexcept
{
    // One loop needs every design settled, in one form and out of rest (at rest, Process
    // skips a silent block), and a kernel for the paths' section counts.
    bool together = frames > 0 && count > 0 && a != nullptr && a[0] != nullptr && a[1] != nullptr &&
                    b != nullptr && b[0] != nullptr && b[1] != nullptr;
    int stagesA = 0;
    int stagesB = 0;
    for (int k = 0; k < count && together; ++k) {
        const SmoothedFilterDesign& d = *designs[k];
        together = d.remainingSamples == 0 && d.form == designs[0]->form && !d.IsAtRest();
        (k < firstOfB ? stagesA : stagesB) += d.cascade.numStages;
    }
    const PathRunner run = together ? FindPathRunner(designs[0]->form, stagesA, stagesB) : nullptr;
    if (run == nullptr) {
        for (int k = 0; k < count; ++k)
            designs[k]->Process(frames, k < firstOfB ? a : b);
        return;
    }
    SectionRef sections[kMaxSeriesStages];
    int used = 0;
    for (int k = 0; k < count; ++k) {
        SmoothedFilterDesign& d = *designs[k];
        d.started = true;
        used += FillSections(d.cascade, d.state, sections + used);
    }
    // Only a history that turned non-finite needs each design's own look.
    if (!run(sections, frames, a, b)) {
        for (int k = 0; k < count; ++k)
            designs[k]->ClearIfNotFinite();
    }
}

bool SmoothedFilterDesign::IsAtRest() const noexcept
{
    // Every section, also those out of use, which a glide may bring back.
    uint64_t bits = 0;
    for (const auto& channel : state)
        for (const auto& section : channel)
            for (double v : section) {
                uint64_t b;
                std::memcpy(&b, &v, sizeof b);
                bits |= b << 1;
            }
    return bits == 0;
}

void SmoothedFilterDesign::AdvanceSilence(int frames) noexcept
{
    if (frames <= 0)
        return;
    started = true;
    if (remainingSamples == 0)
        return;
    for (int i = 0; i < frames && remainingSamples > 0; ++i) {
        const double t = 1.0 / remainingSamples;
        for (int p = 0; p < layout->numParams; ++p)
            current[p] += (target[p] - current[p]) * t;
        if (--remainingSamples == 0)
            current = target;
    }
    Redesign();
}

void SmoothedFilterDesign::Process(int frames, double* const* channels) noexcept
{
    if (frames <= 0 || channels == nullptr || channels[0] == nullptr || channels[1] == nullptr)
        return;
    started = true;
    int i = 0;
    for (; i < frames && remainingSamples > 0; ++i) {
        const double t = 1.0 / remainingSamples;
        for (int p = 0; p < layout->numParams; ++p)
            current[p] += (target[p] - current[p]) * t;
        if (--remainingSamples == 0)
            current = target;
        Redesign();
        ProcessFrame(channels, i);
    }
    if (i < frames) {
        double* rest[kChannels] = {channels[0] + i, channels[1] + i};
        ProcessSettled(frames - i, rest);
    }
    ClearIfNotFinite();
}

void SmoothedFilterDesign::ClearIfNotFinite() noexcept
{
    // v - v is +0 for every finite v and NaN otherwise, so one sum of them is 0 exactly when the
    // whole history in use is finite: pairs of values in the lanes of a register, no branch per
    // value.
    using Pair = double __attribute__((vector_size(16)));
    constexpr int kPairsPerSection = 2; // {x1, x2, y1, y2} or {w1, w2, -, -}
    static_assert(sizeof(state[0][0]) == kPairsPerSection * sizeof(Pair));
    const int pairs = cascade.numStages * kPairsPerSection;
    Pair probe{};
    for (const auto& channel : state) {
        const double* values = channel[0];
        for (int p = 0; p < pairs; ++p) {
            Pair v;
            std::memcpy(&v, values + 2 * p, sizeof v);
            probe += v - v;
        }
    }
    if (!(probe[0] == 0.0 && probe[1] == 0.0))
        Reset();
}

} // namespace Dsp
