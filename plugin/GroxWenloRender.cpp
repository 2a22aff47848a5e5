#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/core/BlockSteps.h"
#include "engine/distortion/DistortionType.h"

#include <algorithm>
#include <cmath>

namespace {

// The output clip; NaN, which no comparison catches, becomes silence, and so does a tail below
// kSilenceLevel, which decaying filters and echoes would otherwise keep up for minutes, down into
// the subnormal range of a host's single-precision buffers.
inline double ClipOutput(double x) noexcept
{
    if (x > GroxWenlo::kOutputClip)
        return GroxWenlo::kOutputClip;
    if (x < -GroxWenlo::kOutputClip)
        return -GroxWenlo::kOutputClip;
    return std::fabs(x) >= GroxWenlo::kSilenceLevel ? x : 0.0;
}

// Balance law: below the centre the right channel falls, above it the left.
inline void ApplyBalance(double pan, double gain, double& left, double& right) noexcept
{
    if (pan < 0.5) {
        left = gain * left;
        right = 2.0 * pan * gain * right;
    } else {
        left = (1.0 - 2.0 * (pan - 0.5)) * gain * left;
        right = gain * right;
    }
}

} // namespace

void GroxWenlo::ClipBuffer(double* data, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        data[i] = std::max(-1.0, std::min(1.0, data[i]));
}

void GroxWenlo::RenderBlock(double** /*inputs*/, double** outputs, int frames)
{
    // The framework never passes more than the announced block; should a host do so anyway,
    // render in pieces that fit the buses rather than write past them.
    const int capacity = WorkBufferFrames();
    if (capacity < 1) {
        for (int channel = 0; channel < 2; ++channel)
            std::fill(outputs[channel], outputs[channel] + frames, 0.0);
        return;
    }
    int done = 0;
    while (done < frames) {
        const int n = std::min(capacity, frames - done);
        double* piece[2] = {outputs[0] + done, outputs[1] + done};
        RenderChunk(piece, n);
        done += n;
    }
}

void GroxWenlo::RenderChunk(double** outputs, int n) noexcept
{
    double* outLeft = outputs[0];
    double* outRight = outputs[1];
    voiceTempo.store(HostTempo(), std::memory_order_relaxed);

    // Only the frames about to be rendered: a host that splits a block for automation calls
    // this many times with short pieces.
    mainBus.Clear(n);
    subBus.Clear(n);
    std::fill(volumeEnvelopeSignal.data, volumeEnvelopeSignal.data + n, 0.0);
    std::fill(filterEnvelopeSignal.data, filterEnvelopeSignal.data + n, 0.0);
    std::fill(lfoScopeSignal.data, lfoScopeSignal.data + 5 * n, 0.0);

    // An audition posted by the editor: the kind is stored before the note, so reading the note
    // first and the kind after it sees the pair the editor wrote.
    const int auditionKey = auditionNote.exchange(0, std::memory_order_acquire);
    if (auditionKey > 0) {
        const int kind = auditionKind.load(std::memory_order_acquire);
        const auto key = static_cast<uint8_t>(std::min(auditionKey, 127));
        if (kind == 1 || kind == 2)
            midiReceiver.Receive(IMidiEvent{0, 0x80, key, 0});
        if (kind == 2)
            midiReceiver.Receive(IMidiEvent{0, 0x90, key, 127});
    }

    // Runs of samples between MIDI events: the receiver delivers what is due at a run's first
    // sample, then the voices render the run.
    for (int i = 0; i < n;) {
        const int run = midiReceiver.AdvanceRun(n - i);
        voiceManager.RenderRun(run);
        i += run;
    }

    voiceManager.MixActiveVoices(mainBus, subBus.left, volumeEnvelopeSignal.data,
                                 filterEnvelopeSignal.data, lfoScopeSignal.data, n);

    ClipBuffer(volumeEnvelopeSignal.data, n);
    ClipBuffer(filterEnvelopeSignal.data, n);

    // Exact silence (no voice sounding, the units at rest) takes the silent paths below: each
    // stage moves on only what runs without input, and the output is what the full paths give.
    bool subSilent = Vorelan::IsSilent(subBus.left, n);
    if (Slot(ParamId::kBassLayerToFilter) == 1.0) {
        std::copy(subBus.left, subBus.left + n, subBus.right);
        subSilent = subSilent && subFilterUnit.PassSilence(n);
        if (!subSilent)
            subFilterUnit.ProcessBlock(subBus, n);
        subSilent = subSilent && subSweepFilter.PassSilence(n);
        if (!subSilent)
            subSweepFilter.ProcessBlock(subBus, n);
    }

    const bool chainSilent = ProcessEffectChain(mainBus, n);

    std::copy(effectBus.left, effectBus.left + n, outLeft);
    std::copy(effectBus.right, effectBus.right + n, outRight);

    const double subAmount = Slot(ParamId::kBassLayerAmount);
    const bool subSolo = Slot(ParamId::kBassLayerSolo) == 1.0;
    if (subSilent) {
        Vorelan::StepSmoother(subGain, subAmount, n);
        if (subSolo) {
            std::fill(outLeft, outLeft + n, 0.0);
            std::fill(outRight, outRight + n, 0.0);
        }
    } else {
        const bool gainHeld = Vorelan::IsSettled(subGain, subAmount);
        for (int i = 0; i < n; ++i) {
            const double g = gainHeld ? subGain.value : subGain.Next(subAmount);
            const double sub = g * subBus.left[i];
            if (subSolo) {
                outLeft[i] = sub;
                outRight[i] = sub;
            } else {
                outLeft[i] += sub;
                outRight[i] += sub;
            }
        }
    }
    // A silent chain had silent input: the bypass mix below then mixes silence with silence.
    bool outputSilent = subSilent && (subSolo || chainSilent);
    outputSilent = outputSilent && limiter.PassSilence(n);
    if (!outputSilent)
        limiter.ProcessBlock(outLeft, outRight, n);
    const bool mixSilent = outputSilent && (chainSilent || Vorelan::IsSilent(mainBus, n));

    const double bypassTarget = Slot(ParamId::kBypassFX);
    const double volumeTarget = Slot(ParamId::kVolume);
    const double panTarget = Slot(ParamId::kPan);
    double peakL = peakLeft.load(std::memory_order_relaxed);
    double peakR = peakRight.load(std::memory_order_relaxed);
    bool peaksChanged = false;
    if (mixSilent) {
        // Silence mixed, scaled and clipped is +0 in every frame; the peaks stay.
        Vorelan::StepSmoother(bypassAll, bypassTarget, n);
        Vorelan::StepSmoother(volume, volumeTarget, n);
        Vorelan::StepSmoother(balance, panTarget, n);
        std::fill(outLeft, outLeft + n, 0.0);
        std::fill(outRight, outRight + n, 0.0);
    } else {
        // Settled smoothers hold their values instead of stepping.
        const bool bypassHeld = Vorelan::IsSettled(bypassAll, bypassTarget);
        const bool volumeHeld = Vorelan::IsSettled(volume, volumeTarget);
        const bool balanceHeld = Vorelan::IsSettled(balance, panTarget);
        const bool allHeld = bypassHeld && volumeHeld && balanceHeld;
        const auto emit = [&](int i, double left, double right) {
            outLeft[i] = left;
            outRight[i] = right;
            if (std::abs(left) > peakL) {
                peakL = std::abs(left);
                peaksChanged = true;
            }
            if (std::abs(right) > peakR) {
                peakR = std::abs(right);
                peaksChanged = true;
            }
        };
        if (allHeld) {
            // The balance law's gains are the same for every frame: ApplyBalance on 1 and 1
            // gives each side's factor, rounded as ApplyBalance rounds it before the sample.
            double leftGain = 1.0;
            double rightGain = 1.0;
            ApplyBalance(balance.value, volume.value, leftGain, rightGain);
            const double s = bypassAll.value;
            for (int i = 0; i < n; ++i)
                emit(i, ClipOutput(leftGain * (s * mainBus.left[i] + (1.0 - s) * outLeft[i])),
                     ClipOutput(rightGain * (s * mainBus.right[i] + (1.0 - s) * outRight[i])));
        } else {
            for (int i = 0; i < n; ++i) {
                const double s = bypassHeld ? bypassAll.value : bypassAll.Next(bypassTarget);
                double left = s * mainBus.left[i] + (1.0 - s) * outLeft[i];
                double right = s * mainBus.right[i] + (1.0 - s) * outRight[i];
                const double v = volumeHeld ? volume.value : volume.Next(volumeTarget);
                const double p = balanceHeld ? balance.value : balance.Next(panTarget);
                ApplyBalance(p, v, left, right);
                emit(i, ClipOutput(left), ClipOutput(right));
            }
        }
    }
    if (peakResetRequest.exchange(false)) {
        peakL = 0.0;
        peakR = 0.0;
        peaksChanged = true;
    }
    if (peaksChanged) {
        peakLeft.store(peakL, std::memory_order_relaxed);
        peakRight.store(peakR, std::memory_order_relaxed);
        MarkDisplayChanged(kMaxLevel);
    }

    const int page = currentPage.load(std::memory_order_relaxed);
    if (page == 1) {
        CaptureScope(outputs, n);
        if (!scopeFrozen.load(std::memory_order_relaxed))
            MarkDisplayChanged(kScope);
    } else if (page == 2) {
        Vorelan::StereoBuffer view; // borrows the output channels; never frees them
        view.left = outLeft;
        view.right = outRight;
        view.frames = n;
        levelFollower.ProcessBlock(view, n);
        MarkDisplayChanged(kLevelEyes);
        view.left = nullptr;
        view.right = nullptr;
    }

    midiReceiver.Flush(n);

    // A curve drawn during the block reaches both stages now.
    if (view->TakeCurveChanged())
        view->ApplyDrawnCurve();

    const double tempo = HostTempo();
    if (tempo != lastHostTempo) {
        lastHostTempo = tempo;
        RefreshTempoSync();
    }
}

bool GroxWenlo::ProcessEffectChain(const Vorelan::StereoBuffer& input, int n) noexcept
{
    std::copy(input.left, input.left + n, effectBus.left);
    std::copy(input.right, input.right + n, effectBus.right);

    const int operation = curveOperationRequest.exchange(kNoCurveOperation);
    if (operation != kNoCurveOperation) {
        stage1.ApplyCurveOperationToBoth(stage2, operation);
        MarkDisplayChanged(kCurveDisplay);
    }

    const bool inputSilent = Vorelan::IsSilent(input, n);
    if (!(bypassAll.value < kBypassSkipLevel))
        return inputSilent;

    const double* distortionModulation =
        Slot(ParamId::kFilterEnvToDistortion) > 0.0 ? volumeEnvelopeSignal.data : nullptr;
    const double* shaperModulation =
        Slot(ParamId::kFilterEnvToDynShaper) > 0.0 ? filterEnvelopeSignal.data : nullptr;

    // While the bus is silence each unit is asked to pass it on; the first that cannot (its
    // state is not at rest) and every unit after it process the block in full.
    bool silent = inputSilent && filterUnit.PassSilence(n);
    if (!silent)
        filterUnit.ProcessBlock(effectBus, n);
    if (silent)
        ringModulator.PassSilence(n);
    else
        ringModulator.ProcessBlock(effectBus, n);
    silent = silent && phaser.PassSilence(n);
    if (!silent)
        phaser.ProcessBlock(effectBus, n);
    silent = silent && stage2.PassSilence(n);
    if (!silent)
        stage2.ProcessBlock(effectBus, distortionModulation, shaperModulation, n);
    silent = silent && equalizer.PassSilence(n);
    if (!silent)
        equalizer.ProcessBlock(effectBus, n);
    silent = silent && sweepFilter.PassSilence(n);
    if (!silent)
        sweepFilter.ProcessBlock(effectBus, n);
    silent = silent && outputSaturator.PassSilence(n);
    if (!silent)
        outputSaturator.ProcessBlock(effectBus, n);
    silent = silent && tempoDelay.PassSilence(n);
    if (!silent)
        tempoDelay.ProcessBlock(effectBus, n);

    const double wetTarget = Slot(ParamId::kDryWet);
    const double panTarget = Slot(ParamId::kPan);
    if (silent) {
        // Both sides of the mix are silence.
        Vorelan::StepSmoother(dryWet, wetTarget, n);
        Vorelan::StepSmoother(balance, panTarget, n);
        return true;
    }
    const bool wetHeld = Vorelan::IsSettled(dryWet, wetTarget);
    const bool balanceHeld = Vorelan::IsSettled(balance, panTarget);
    for (int i = 0; i < n; ++i) {
        const double w = wetHeld ? dryWet.value : dryWet.Next(wetTarget);
        const double p = balanceHeld ? balance.value : balance.Next(panTarget);
        effectBus.left[i] = w * effectBus.left[i] + (1.0 - w) * input.left[i];
        effectBus.right[i] = w * effectBus.right[i] + (1.0 - w) * input.right[i];
        if (p < 0.5)
            effectBus.right[i] = 2.0 * p * effectBus.right[i];
        else
            effectBus.left[i] = (1.0 - 2.0 * (p - 0.5)) * effectBus.left[i];
    }
    return false;
}

void GroxWenlo::CaptureScope(double** outputs, int n) noexcept
{
    const double rate = GetSampleRate();
    // At least one sample per frame, also when zoom x rate falls below 1000.
    const auto step =
        std::max<uint32_t>(1u, static_cast<uint32_t>(std::trunc(scopeZoom * rate)) / 1000u);
    const bool frozen = scopeFrozen.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        if (scopeSampleCounter % step == 0 && !frozen) {
            ScopeFrame frame;
            frame.left = outputs[0][i];
            frame.right = outputs[1][i];
            if (i + 1 < n) {
                frame.left = (outputs[0][i] + outputs[0][i + 1]) / 2.0;
                frame.right = (outputs[1][i] + outputs[1][i + 1]) / 2.0;
            }
            for (int k = 0; k < 3; ++k)
                frame.lfo[k] = lfoScopeSignal.data[5 * i + k];
            frame.volumeEnvelope = volumeEnvelopeSignal.data[i];
            frame.filterEnvelope = filterEnvelopeSignal.data[i];
            scope.Push(frame);
        }
        ++scopeSampleCounter;
    }
}

void GroxWenlo::ResetScope() noexcept
{
    if (!scopeFrozen.load())
        scope.Reset();
}
