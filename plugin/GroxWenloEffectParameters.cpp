/*
 * Routes one effect parameter's stored value to the effect units that use it. ApplyEffectParameter
 * ignores ids outside the kBassAmount to kPhaserTempoSync range, stores the value, and then sends
 * distortion ids to both stages, filter ids to ApplyFilterUnitParameter, which sets both filter
 * units alike, and every other id to a switch. Ids the switch has no case for are read by the
 * render straight from the slot.
 */
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/voice/VoiceModeLists.h"

#include <algorithm>
#include <cmath>

void GroxWenlo::ApplyEffectParameter(int index)
{
    // Relies on the effect ids lying in one contiguous block.
    if (index < ParamId::kBassAmount || index > ParamId::kPhaserTempoSync)
        return;
    // The value returned by StoreParameterValue is the one every branch below applies.
    const double x = StoreParameterValue(index);

    // These range checks run before the switch, so ids inside either range never reach it.
    if (index >= ParamId::kDistortionOnOff && index <= ParamId::kGate) {
        // Both stages always hold the same settings: the first is what the editor, files and
        // state see, the second what is heard.
        stage1.SetParameter(index, x);
        stage2.SetParameter(index, x);
        return;
    }
    if (index >= ParamId::kFilterOnOff && index <= ParamId::kFilterTransition) {
        ApplyFilterUnitParameter(index, x);
        return;
    }

    switch (index) {
    case ParamId::kBassAmount:
    case ParamId::kMidAmount:
    case ParamId::kHighAmount:
        // The three band ids are consecutive: kBassAmount gives band 0, kMidAmount 1 and
        // kHighAmount 2.
        equalizer.SetBandGain(index - ParamId::kBassAmount, x);
        break;
    case ParamId::kDumpExpand:
        // One position drives both sweep filters, so they move together.
        sweepFilter.SetPosition(x);
        subSweepFilter.SetPosition(x);
        break;
    case ParamId::kModulationOnOff:
        // Exactly 0 bypasses both the ring modulator and the phaser; any other value switches both
        // on.
        ringModulator.SetBypass(x == 0.0);
        phaser.SetBypass(x == 0.0);
        break;
    case ParamId::kRingModulationAmount:
        ringModulator.SetAmount(x);
        break;
    case ParamId::kRingModulationFrequency:
        ringModulator.SetFrequency(x);
        break;
    case ParamId::kRingModulationWaveForm:
        ringModulator.SetWaveform(x);
        break;
    case ParamId::kPhaserDepth:
        phaser.SetDepth(x);
        break;
    case ParamId::kPhaserFeedback:
        phaser.SetFeedback(x);
        break;
    case ParamId::kPhaserRate:
        if (KeepSyncedRate(ParamId::kPhaserRate, ParamId::kPhaserTempoSync))
            break; // applied again with the tempo's rate
        phaser.SetRate(x);
        break;
    case ParamId::kPhaserTempoSync:
        // During a state load the sync is skipped; ApplyLoadedProgram applies it once after every
        // value is in place.
        if (!loadingState)
            ApplyPhaserTempoSync(x);
        break;
    case ParamId::kTempoDelayAmount:
        tempoDelay.SetAmount(x);
        // Every delay setting is followed by the host tempo, so the delay recomputes with the
        // current tempo.
        tempoDelay.SetTempo(HostTempo());
        break;
    case ParamId::kTempoDelayFeedback:
        tempoDelay.SetFeedback(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case ParamId::kTempoDelayDump:
        tempoDelay.SetDamping(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case ParamId::kTempoDelaySpread:
        tempoDelay.SetSpread(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case ParamId::kLimiterMode:
        limiter.SetMode(x);
        // A mode change restarts the peak readings.
        RestartPeaks();
        break;
    case ParamId::kSaturation:
        outputSaturator.SetAmount(x);
        break;
    case ParamId::kLimiterLevel:
        limiter.SetThreshold(x);
        break;
    case ParamId::kVolume:
        RestartPeaks(); // the render reads the slot
        break;
    default: // bypass, panning, dry/wet: the render reads the slot
        break;
    }
}

void GroxWenlo::ApplyFilterUnitParameter(int id, double x)
{
    // The switch runs once per unit, so the main and sub filter units always receive the same
    // setting.
    for (Vorelan::FilterUnit* unit : {&filterUnit, &subFilterUnit}) {
        switch (id) {
        case ParamId::kFilterOnOff:
            // Exactly 0 bypasses the unit; any other value switches it on.
            unit->SetBypass(x == 0.0);
            break;
        case ParamId::kFilterInputDrive:
            unit->SetDrive(x);
            break;
        case ParamId::kFilterType:
            unit->SetMorph(x);
            break;
        case ParamId::kFilterCutoff:
            unit->SetCutoff(x);
            break;
        case ParamId::kFilterResonance:
            unit->SetResonance(x);
            break;
        case ParamId::kFilterMode1:
            unit->SelectFilterA(x);
            break;
        case ParamId::kFilterMode2:
            unit->SelectFilterB(x);
            break;
        case ParamId::kFilterTransition:
            unit->SetTransitionSpeed(x);
            break;
        default:
            break;
        }
    }
}
