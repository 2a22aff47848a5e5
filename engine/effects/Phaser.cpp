#include "engine/effects/Phaser.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/Phase.h"

#include <algorithm>
#include <cmath>

namespace Vorelan {

namespace {

double Clamp01(double v) noexcept
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

} // namespace

Phaser::Phaser()
{
    // The sweep bounds and speed follow the rate the unit has when built (44.1 kHz).
    sweepMinimum = 440.0 / (0.5 * sampleRate);
    sweepMaximum = 1600.0 / (0.5 * sampleRate);
    sweepIncrement = kTwoPi * 2.0 / sampleRate;
}

void Phaser::SetSampleRate(double rate)
{
    if (!(std::isfinite(rate) && rate > 0.0))
        return;
    // The sweep keeps its range in Hz and its speed at every rate.
    const double ratio = sampleRate / rate;
    sampleRate = rate;
    sweepMinimum = 440.0 / (0.5 * sampleRate);
    sweepMaximum = 1600.0 / (0.5 * sampleRate);
    sweepIncrement *= ratio;
    smoothedDepth.SetSharesForRate(kSmoothKeep1ms, kSmoothTake1ms, rate);
    const double delay = std::clamp(rate / 44100.0, 1.0, static_cast<double>(kHistory - 1));
    delayFrames = static_cast<int>(delay);
    delayFraction = delay - delayFrames;
}

Phaser::Frame Phaser::FedBack() const noexcept
{
    const Frame& later = history[static_cast<size_t>((newest - delayFrames + 1) & (kHistory - 1))];
    if (delayFraction == 0.0)
        return later;
    const Frame& earlier = history[static_cast<size_t>((newest - delayFrames) & (kHistory - 1))];
    return {later[0] + delayFraction * (earlier[0] - later[0]),
            later[1] + delayFraction * (earlier[1] - later[1])};
}

void Phaser::Remember(double left, double right) noexcept
{
    newest = (newest + 1) & (kHistory - 1);
    history[static_cast<size_t>(newest)] = {left, right};
}

bool Phaser::HistoryAtRest() const noexcept
{
    for (const Frame& f : history)
        if (f[0] != 0.0 || f[1] != 0.0)
            return false;
    return true;
}

void Phaser::SetDepth(double v) noexcept
{
    if (std::isfinite(v))
        depth = Clamp01(v);
}

void Phaser::SetFeedback(double v) noexcept
{
    if (std::isfinite(v))
        feedback = Clamp01(v) * feedbackLimit;
}

void Phaser::SetRate(double v) noexcept
{
    if (std::isfinite(v))
        sweepIncrement = Clamp01(v) / sampleRate * kTwoPi * 20.0;
}

double Phaser::RunChain(AllPassStage (&stages)[kStages], double k, double x) noexcept
{
    for (int s = kStages - 1; s >= 0; --s) {
        AllPassStage& stage = stages[s];
        stage.coefficient = k;
        const double y = stage.state - k * x;
        stage.state = k * y + x;
        x = y;
    }
    return x;
}

bool Phaser::ChainsAtRest() const noexcept
{
    for (int s = 0; s < kStages; ++s)
        if (leftStages[s].state != 0.0 || rightStages[s].state != 0.0)
            return false;
    return true;
}

double Phaser::SweepCoefficient(double phase) const noexcept
{
    return CoefficientOfSine(std::sin(phase));
}

double Phaser::CoefficientOfSine(double sine) const noexcept
{
    const double d = sweepMinimum + (sweepMaximum - sweepMinimum) * (sine + 1.0) / 2.0;
    return (1.0 - d) / (1.0 + d);
}

Phaser::Frame Phaser::ProcessFrame(Frame in) noexcept
{
    const double k = SweepCoefficient(sweepPhase);
    sweepPhase += sweepIncrement;
    if (sweepPhase >= kTwoPi)
        sweepPhase -= kTwoPi;

    // A non-finite input must not enter the all-pass states: it would stay there for good.
    const Frame fed = FedBack();
    double xl = in[0] + feedback * fed[0];
    double xr = in[1] + feedback * fed[1];
    if (!std::isfinite(xl))
        xl = 0.0;
    if (!std::isfinite(xr))
        xr = 0.0;
    double yl = 0.0;
    double yr = 0.0;
    if (xl == 0.0 && xr == 0.0 && ChainsAtRest()) {
        // Silence into chains at rest: every stage gives 0 and keeps its state of 0.
        for (int s = 0; s < kStages; ++s)
            leftStages[s].coefficient = rightStages[s].coefficient = k;
    } else {
        yl = RunChain(leftStages, k, xl);
        yr = RunChain(rightStages, k, xr);
    }
    Remember(yl, yr);

    const double w = smoothedDepth.Next(depth) * fadeGain;
    AdvanceFade();
    return {in[0] + w * yl, in[1] + w * yr};
}

void Phaser::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (IsSkipped())
        return;
    if (frames < 1 || frames > io.frames || io.left == nullptr || io.right == nullptr)
        return;
    // ProcessFrame over the block with both channels side by side in one register (SSE2 on
    // x86-64), the stage states and memories in locals: each lane takes ProcessFrame's
    // operations in the same order. Silence into chains at rest needs no branch here: the
    // stages give 0 and keep 0 (up to the sign of the zeros).
    //
    // The sweep's sine is exact every kSineRun frames and turned by the increment between (the
    // pair sine, cosine rotated), within about 1e-15 of the exact one; the phase itself steps
    // exactly as in ProcessFrame.
    constexpr int kSineRun = 16;
    const double turnSine = std::sin(sweepIncrement);
    const double turnCosine = std::cos(sweepIncrement);
    double sine = 0.0;
    double cosine = 1.0;
    using Stereo = double __attribute__((vector_size(16)));
    Stereo states[kStages];
    for (int s = 0; s < kStages; ++s)
        states[s] = Stereo{leftStages[s].state, rightStages[s].state};
    const Stereo feedbacks = {feedback, feedback};
    const bool depthHeld = IsSettled(smoothedDepth, depth);
    double k = 0.0;
    for (int i = 0; i < frames; ++i) {
        if (i % kSineRun == 0) {
            sine = std::sin(sweepPhase);
            cosine = std::cos(sweepPhase);
        }
        k = CoefficientOfSine(sine);
        const double turned = sine * turnCosine + cosine * turnSine;
        cosine = cosine * turnCosine - sine * turnSine;
        sine = turned;
        sweepPhase += sweepIncrement;
        if (sweepPhase >= kTwoPi)
            sweepPhase -= kTwoPi;

        const Stereo in = {io.left[i], io.right[i]};
        const Frame fed = FedBack();
        Stereo x = in + feedbacks * Stereo{fed[0], fed[1]};
        // A non-finite input must not enter the all-pass states: it would stay there for good.
        if (!std::isfinite(x[0]))
            x[0] = 0.0;
        if (!std::isfinite(x[1]))
            x[1] = 0.0;
        const Stereo kk = {k, k};
        for (int s = kStages - 1; s >= 0; --s) {
            const Stereo y = states[s] - kk * x;
            states[s] = kk * y + x;
            x = y;
        }
        Remember(x[0], x[1]);

        const double w = (depthHeld ? smoothedDepth.value : smoothedDepth.Next(depth)) * fadeGain;
        AdvanceFade();
        io.left[i] = in[0] + w * x[0];
        io.right[i] = in[1] + w * x[1];
    }
    for (int s = 0; s < kStages; ++s) {
        leftStages[s] = AllPassStage{k, states[s][0]};
        rightStages[s] = AllPassStage{k, states[s][1]};
    }
}

bool Phaser::PassSilence(int frames) noexcept
{
    if (IsSkipped() || frames < 1)
        return true;
    if (!HistoryAtRest() || !ChainsAtRest())
        return false;
    // The sweep steps as in ProcessFrame; the stages keep the coefficient of the last frame.
    double phase = sweepPhase;
    double last = phase;
    for (int i = 0; i < frames; ++i) {
        last = phase;
        phase += sweepIncrement;
        if (phase >= kTwoPi)
            phase -= kTwoPi;
    }
    sweepPhase = phase;
    const double k = SweepCoefficient(last);
    for (int s = 0; s < kStages; ++s)
        leftStages[s].coefficient = rightStages[s].coefficient = k;
    StepSmoother(smoothedDepth, depth, frames);
    StepFade(*this, frames);
    return true;
}

void Phaser::Reset() noexcept
{
    for (int s = 0; s < kStages; ++s) {
        leftStages[s] = AllPassStage{};
        rightStages[s] = AllPassStage{};
    }
    history = {};
    newest = 0;
    sweepPhase = 0.0;
    smoothedDepth.SnapTo(0.0);
    fadeGain = bypass ? 0.0 : 1.0;
}

} // namespace Vorelan
