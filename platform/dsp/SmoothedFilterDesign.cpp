#include "platform/dsp/SmoothedFilterDesign.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Dsp {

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

// True when every sample is +0 or -0: the bit patterns without their sign bits ORed together,
// a loop the compiler vectorises.
bool IsSilent(const double* x, int frames) noexcept
{
    uint64_t bits = 0;
    for (int i = 0; i < frames; ++i) {
        uint64_t b;
        std::memcpy(&b, &x[i], sizeof b);
        bits |= b << 1;
    }
    return bits == 0;
}

} // namespace

void SmoothedFilterDesign::ProcessSettled(int frames, double* const* channels) noexcept
{
    for (int c = 0; c < kChannels; ++c) {
        double* io = channels[c];
        // A stage at rest (its state exactly 0) fed exact silence gives silence and stays at
        // rest: skipped, the block is the same (up to the sign of its zeros).
        bool silent = IsSilent(io, frames);
        for (int s = 0; s < cascade.numStages; ++s) {
            const Biquad q = cascade.stage[s];
            double* h = state[c][s];
            if (silent && h[0] == 0.0 && h[1] == 0.0 && h[2] == 0.0 && h[3] == 0.0)
                continue;
            silent = false;
            if (form == StateForm::DirectFormI) {
                double x1 = h[0], x2 = h[1], y1 = h[2], y2 = h[3];
                for (int i = 0; i < frames; ++i) {
                    const double x = io[i];
                    const double y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
                    x2 = x1;
                    x1 = x;
                    y2 = y1;
                    y1 = y;
                    io[i] = y;
                }
                h[0] = x1;
                h[1] = x2;
                h[2] = y1;
                h[3] = y2;
            } else {
                double w1 = h[0], w2 = h[1];
                for (int i = 0; i < frames; ++i) {
                    const double w = io[i] - q.a1 * w1 - q.a2 * w2;
                    io[i] = q.b0 * w + q.b1 * w1 + q.b2 * w2;
                    w2 = w1;
                    w1 = w;
                }
                h[0] = w1;
                h[1] = w2;
            }
        }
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
    bool finite = true;
    for (int c = 0; c < kChannels; ++c)
        for (int s = 0; s < cascade.numStages; ++s)
            for (double v : state[c][s])
                finite = finite && std::isfinite(v);
    if (!finite)
        Reset();
}

} // namespace Dsp
