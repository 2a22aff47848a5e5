#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include <cmath>

void GroxWenlo::PrepareForSampleRate()
{
    std::lock_guard guard(GetInstanceLock());
    const double sr = GetSampleRate();
    const int n = GetBlockSize();
    if (!(sr > 0.0) || !std::isfinite(sr) || n < 1)
        return;

    ResetScope();

    mainBus.Resize(n);
    effectBus.Resize(n);
    subBus.Resize(n);
    volumeEnvelopeSignal.Resize(n);
    filterEnvelopeSignal.Resize(n);
    if (n > lfoScopeFrames) {
        lfoScopeSignal.Resize(5 * n); // five doubles per frame
        lfoScopeFrames = n;
    }

    voiceManager.SetSampleRate(sr);
    pitchEnvelope.sampleRate = sr;
    voiceManager.ResetPendingEvents();
    voiceManager.EnsureBlockBuffers(n);

    midiReceiver.Resize(n);

    ringModulator.SetSampleRate(sr);
    phaser.SetSampleRate(sr);

    stage1.SetSampleRate(sr);
    stage2.SetSampleRate(sr);
    stage1.SetBlockSize(n);
    stage2.SetBlockSize(n);

    for (Vorelan::FilterUnit* unit : {&filterUnit, &subFilterUnit}) {
        unit->SetSampleRate(sr);
        unit->SetBlockSize(n);
        unit->ResetFilters();
    }

    equalizer.SetSampleRate(sr);
    equalizer.SetBlockSize(n);
    equalizer.ResetFilters();

    for (Vorelan::DumpExpand* sweep : {&sweepFilter, &subSweepFilter}) {
        sweep->SetSampleRate(sr);
        sweep->SetBlockSize(n);
        sweep->ResetFilters();
    }

    tempoDelay.SetSampleRate(sr);
    tempoDelay.GrowLines(n);
    tempoDelay.ClearLines();
    tempoDelay.SetTempo(HostTempo());

    levelFollower.SetSampleRate(sr);

    // The output smoothers and the limiter's threshold keep their times in seconds.
    for (Vorelan::OnePoleSmoother* oneMs : {&subGain, &balance, &volume})
        oneMs->SetSharesForRate(Vorelan::kSmoothKeep1ms, 1.0 - Vorelan::kSmoothKeep1ms, sr);
    bypassAll.SetSharesForRate(0.988, 1.0 - 0.988, sr);
    dryWet.SetSharesForRate(0.99, 1.0 - 0.99, sr);
    limiter.smoothedThreshold.SetSharesForRate(0.9944, 0.0056, sr);

    outputSaturator.SetBlockSize(n);

    ReturnToRest();
}

void GroxWenlo::ReturnToRest() noexcept
{
    // A reset leaves the sound engine as a fresh instance with the current program: nothing
    // that a note, a bend, a queued event or earlier blocks left behind carries over, and every
    // smoothed value stands at its target, so that the first block plays the program at its
    // settings (no fade-in) and a bounce sounds the same every time.
    voiceManager.ReturnToRest();
    midiReceiver.ClearKeys();
    midiReceiver.ClearQueue();
    ringModulator.ResetSettled();
    phaser.ResetSettled();
    stage1.SettleSmoothing();
    stage2.SettleSmoothing();
    filterUnit.ResetSettled();
    subFilterUnit.ResetSettled();
    tempoDelay.Reset();
    outputSaturator.ResetSettled();
    limiter.Reset();
    levelFollower.Reset();

    subGain.SnapTo(Slot(ParamId::kBassLayerAmount));
    bypassAll.SnapTo(Slot(ParamId::kBypassFX));
    balance.SnapTo(Slot(ParamId::kPan));
    dryWet.SnapTo(Slot(ParamId::kDryWet));
    volume.SnapTo(Slot(ParamId::kVolume));
}

void GroxWenlo::ActivationChanged(bool active)
{
    {
        // A render in progress finishes first.
        std::lock_guard guard(GetInstanceLock());
    }
    processingActive.store(active);
    if (active)
        RefreshTempoSync();
}
