#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/voice/VoiceModeLists.h"

#include <algorithm>
#include <cmath>

// Everything that follows the host tempo: the LFO rates and the phaser rate while synchronised,
// the delay's beat length and the host line. A synchronised rate is a function of the tempo: its
// knob is greyed, a tempo change or an activation sets it anew and a loaded state derives it
// again.

namespace {

constexpr int kLfoFrequencyIds[3] = {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2,
                                     ParamId::kOscModFrequency3};
constexpr int kLfoTempoSyncIds[3] = {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync,
                                     ParamId::kOsc3LfoTempoSync};
constexpr double kRingFullScaleHz = 4000.0;

} // namespace

bool GroxWenlo::SameForHost(double a, double b) noexcept
{
    return std::abs(a - b) <= kHostValueTolerance;
}

void GroxWenlo::ReplaceParam(int id, double normalized)
{
    IParamRecord* param = GetParam(id);
    if (param == nullptr)
        return;
    normalized = std::clamp(normalized, 0.0, 1.0);
    if (!SameForHost(param->GetNormalized(), normalized)) {
        SetParamFromGui(id, normalized);
        return;
    }
    // The host holds this value already (to its precision): nothing to tell it.
    std::lock_guard guard(GetInstanceLock());
    param->SetNormalized(normalized);
    ApplyParameterChange(id);
    MarkDisplayChanged(id);
}

// A rate set from anywhere else while its unit is synchronised would play until the next tempo
// change and then be lost, so the tempo's rate takes its place at once. The host hears of a
// replacement once: when it sets the same foreign value again (an automation lane playing an old
// rate, or a host writing back what it held before the report), the rate is replaced without
// telling it anew, or the two would hand the value back and forth for ever. A value that is the
// tempo's rate to the host's precision is the tempo's rate, and nothing is reported.
bool GroxWenlo::KeepSyncedRate(int rateId, int syncId)
{
    if (loadingState)
        return false; // the loader derives every synchronised rate once the whole state is in
    const int i = ParameterTable::ChoiceIndex(syncId, Slot(syncId));
    if (i == 0)
        return false;
    IParamRecord* rate = GetParam(rateId);
    const double synced = std::clamp(Vorelan::TempoSyncedRate(HostTempo(), i), 0.0, 1.0);
    const double current = rate->GetNormalized();
    if (current == synced)
        return false;
    RateReplacement& told = rateReplacements[static_cast<size_t>(rateId)];
    if (SameForHost(current, synced) ||
        (told.answer == synced && SameForHost(current, told.foreign))) {
        rate->SetNormalized(synced);
        StoreSlot(rateId, rate->Value());
        ApplyParameterChange(rateId); // now equal: applied as the tempo's rate
        MarkDisplayChanged(rateId);
        return true;
    }
    told = RateReplacement{current, synced};
    StoreSlot(rateId, rate->FromNormalized(synced));
    SetParamFromGui(rateId, synced);
    return true;
}

void GroxWenlo::ApplyLfoTempoSync(int oscillator, double x)
{
    const int i = ParameterTable::ChoiceIndex(kLfoTempoSyncIds[oscillator - 1], x);
    if (i == 0 || loadingState)
        return;
    SetSyncedRate(kLfoFrequencyIds[oscillator - 1], Vorelan::TempoSyncedRate(HostTempo(), i));
}

// "Phaser Tempo Sync": the phaser rate follows the host tempo times the chosen multiplier.
void GroxWenlo::ApplyPhaserTempoSync(double x)
{
    const int i = ParameterTable::ChoiceIndex(ParamId::kPhaserTempoSync, x);
    if (i == 0)
        return;
    SetSyncedRate(ParamId::kPhaserRate, Vorelan::TempoSyncedRate(HostTempo(), i));
}

void GroxWenlo::SetSyncedRate(int rateId, double v)
{
    const double normalized = std::min(v, 1.0);
    StoreSlot(rateId, normalized);
    ReplaceParam(rateId, normalized);
}

void GroxWenlo::RefreshTempoSync()
{
    std::lock_guard guard(GetInstanceLock());
    for (int k = 0; k < 3; ++k) {
        const double s = Slot(kLfoTempoSyncIds[k]);
        if (!(s > 0.0))
            continue;
        const int i = Vorelan::ChoiceIndex(s, 9);
        if (i == 0)
            continue;
        SetSyncedRate(kLfoFrequencyIds[k], Vorelan::TempoSyncedRate(HostTempo(), i));
    }
    // The phaser follows too: a synchronised rate that kept an earlier tempo's value would come
    // back from a saved state as the tempo's.
    ApplyPhaserTempoSync(Slot(ParamId::kPhaserTempoSync));
    tempoDelay.SetTempo(HostTempo());
    MarkDisplayChanged(kHostInfo);
}

void GroxWenlo::TempoSyncFromGui(int kind, double multiplier)
{
    if (kind != 0)
        return;
    // The render writes the last note frequency; read it under the same lock.
    std::lock_guard guard(GetInstanceLock());
    const double hz = std::min(kRingFullScaleHz, multiplier * LastNoteFrequency());
    const double v = std::isfinite(hz) && hz > 0.0 ? hz / kRingFullScaleHz : 0.0;
    // Through the parameter path, so the host's value follows the instrument's.
    SetParamFromGui(ParamId::kRingModulationFrequency, v);
}
