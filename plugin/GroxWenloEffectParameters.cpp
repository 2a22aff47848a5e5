#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/voice/VoiceModeLists.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPhaserRateId = 127;
constexpr int kPhaserTempoSyncId = 139;

} // namespace

void GroxWenlo::ApplyEffectParameter(int index)
{
    if (index < 96 || index > 139)
        return;
    const double x = StoreParameterValue(index);

    if (index >= 100 && index <= 112) {
        // Both stages always hold the same settings: the first is what the editor, files and
        // state see, the second what is heard.
        stage1.SetParameter(index, x);
        stage2.SetParameter(index, x);
        return;
    }
    if (index >= 113 && index <= 120) {
        ApplyFilterUnitParameter(index, x);
        return;
    }

    switch (index) {
    case 96:
    case 97:
    case 98:
        equalizer.SetBandGain(index - 96, x);
        break;
    case 99:
        sweepFilter.SetPosition(x);
        subSweepFilter.SetPosition(x);
        break;
    case 121:
        ringModulator.SetBypass(x == 0.0);
        phaser.SetBypass(x == 0.0);
        break;
    case 122:
        ringModulator.SetAmount(x);
        break;
    case 123:
        ringModulator.SetFrequency(x);
        break;
    case 124:
        ringModulator.SetWaveform(x);
        break;
    case 125:
        phaser.SetDepth(x);
        break;
    case 126:
        phaser.SetFeedback(x);
        break;
    case kPhaserRateId:
        if (KeepSyncedRate(kPhaserRateId, kPhaserTempoSyncId))
            break; // applied again with the tempo's rate
        phaser.SetRate(x);
        break;
    case 139:
        if (!loadingState)
            ApplyPhaserTempoSync(x);
        break;
    case 128:
        tempoDelay.SetAmount(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case 129:
        tempoDelay.SetFeedback(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case 130:
        tempoDelay.SetDamping(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case 131:
        tempoDelay.SetSpread(x);
        tempoDelay.SetTempo(HostTempo());
        break;
    case 133:
        limiter.SetMode(x);
        break;
    case 135:
        outputSaturator.SetAmount(x);
        break;
    case 138:
        limiter.SetThreshold(x);
        break;
    default: // 132 bypass, 134 panning, 136 dry/wet, 137 volume: the render reads the slot
        break;
    }
}

// "Phaser Tempo Sync": the phaser rate follows the host tempo times the chosen multiplier.
void GroxWenlo::ApplyPhaserTempoSync(double x)
{
    const int i = ParameterTable::ChoiceIndex(139, x);
    if (i == 0)
        return;
    const double v = HostTempo() * Vorelan::LfoRateMultiplier(i) / 60.0 / 20.0;
    StoreSlot(kPhaserRateId, std::min(v, 1.0));
    SetParamFromGui(kPhaserRateId, v);
}

void GroxWenlo::ApplyFilterUnitParameter(int id, double x)
{
    for (Vorelan::FilterUnit* unit : {&filterUnit, &subFilterUnit}) {
        switch (id) {
        case 113:
            unit->SetBypass(x == 0.0);
            break;
        case 114:
            unit->SetDrive(x);
            break;
        case 115:
            unit->SetMorph(x);
            break;
        case 116:
            unit->SetCutoff(x);
            break;
        case 117:
            unit->SetResonance(x);
            break;
        case 118:
            unit->SelectFilterA(x);
            break;
        case 119:
            unit->SelectFilterB(x);
            break;
        case 120:
            unit->SetTransitionSpeed(x);
            break;
        default:
            break;
        }
    }
}
