#include "plugin/GroxWenlo.h"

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

    outputSaturator.SetBlockSize(n);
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

void GroxWenlo::HandleMidiMessage(const IMidiEvent& event)
{
    midiReceiver.Receive(event);
}
