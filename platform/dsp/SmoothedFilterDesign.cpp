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

// Runs `frames` frames of both channels through `Stages` sections, all sections per frame, the
// history held in locals for the whole block.
template <int Stages, StateForm Form>
void RunSections(const Cascade& cascade, double (&state)[2][kMaxStages][4], int frames,
                 double* left, double* right) noexcept
{
    Stereo b0[Stages], b1[Stages], b2[Stages], a1[Stages], a2[Stages];
    Stereo h[Stages][4]; // per section: DF I {x1, x2, y1, y2}, DF II {w1, w2}
    constexpr int kHistory = Form == StateForm::DirectFormI ? 4 : 2;
    for (int s = 0; s < Stages; ++s) {
        const Biquad& q = cascade.stage[s];
        b0[s] = Stereo{q.b0, q.b0};
        b1[s] = Stereo{q.b1, q.b1};
        b2[s] = Stereo{q.b2, q.b2};
        a1[s] = Stereo{q.a1, q.a1};
        a2[s] = Stereo{q.a2, q.a2};
        for (int k = 0; k < kHistory; ++k)
            h[s][k] = Stereo{state[0][s][k], state[1][s][k]};
    }
    for (int i = 0; i < frames; ++i) {
        Stereo x = {left[i], right[i]};
        for (int s = 0; s < Stages; ++s) {
            if constexpr (Form == StateForm::DirectFormI) {
                const Stereo y = b0[s] * x + b1[s] * h[s][0] + b2[s] * h[s][1] - a1[s] * h[s][2] -
                                 a2[s] * h[s][3];
                h[s][1] = h[s][0];
                h[s][0] = x;
                h[s][3] = h[s][2];
                h[s][2] = y;
                x = y;
            } else {
                const Stereo w = x - a1[s] * h[s][0] - a2[s] * h[s][1];
                x = b0[s] * w + b1[s] * h[s][0] + b2[s] * h[s][1];
                h[s][1] = h[s][0];
                h[s][0] = w;
            }
        }
        left[i] = x[0];
        right[i] = x[1];
    }
    for (int s = 0; s < Stages; ++s)
        for (int k = 0; k < kHistory; ++k) {
            state[0][s][k] = h[s][k][0];
            state[1][s][k] = h[s][k][1];
        }
}

template <StateForm Form>
void RunCascade(const Cascade& cascade, double (&state)[2][kMaxStages][4], int frames, double* left,
                double* right) noexcept
{
    switch (cascade.numStages) {
    case 1:
        RunSections<1, Form>(cascade, state, frames, left, right);
        break;
    case 2:
        RunSections<2, Form>(cascade, state, frames, left, right);
        break;
    case 3:
        RunSections<3, Form>(cascade, state, frames, left, right);
        break;
    case 4:
        RunSections<4, Form>(cascade, state, frames, left, right);
        break;
    default:
        break;
    }
}

} // namespace

void SmoothedFilterDesign::ProcessSettled(int frames, double* const* channels) noexcept
{
    // Sections at rest (their state exactly 0) fed exact silence give silence and stay at rest:
    // skipped, the block is the same (up to the sign of its zeros).
    if (IsAtRest() && IsSilent(channels[0], frames) && IsSilent(channels[1], frames))
        return;
    if (form == StateForm::DirectFormI)
        RunCascade<StateForm::DirectFormI>(cascade, state, frames, channels[0], channels[1]);
    else
        RunCascade<StateForm::DirectFormII>(cascade, state, frames, channels[0], channels[1]);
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
    bool finite = true;
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < cascade.numStages; ++s)
            for (double v : state[c][s])
                finite = finite && std::isfinite(v);
    if (!finite)
        Reset();
}

} // namespace Dsp
