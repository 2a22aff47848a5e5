#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/voice/VoiceModeLists.h"

#include <algorithm>

// A tempo-synchronised unit's rate is a function of the host tempo: its knob is greyed, a tempo
// change or an activation sets it anew and a loaded state derives it again. A rate set from
// anywhere else while the unit is synchronised would play until the next of those and then be
// lost, so the tempo's rate takes its place at once and the host hears of it.
bool GroxWenlo::KeepSyncedRate(int rateId, int syncId)
{
    if (loadingState)
        return false; // the loader derives every synchronised rate once the whole state is in
    const int i = ParameterTable::ChoiceIndex(syncId, Slot(syncId));
    if (i == 0)
        return false;
    IParamRecord* rate = GetParam(rateId);
    const double synced = Vorelan::TempoSyncedRate(HostTempo(), i);
    const double normalized = std::clamp(synced, 0.0, 1.0);
    if (rate->Value() == rate->FromNormalized(normalized))
        return false;
    StoreSlot(rateId, rate->FromNormalized(normalized));
    if (reportingSyncedRate == rateId) {
        // The host answered the report by setting the rate again (Ardour writes back the value
        // it held before the edit): keep the tempo's rate without reporting it once more, or the
        // two would hand the value back and forth until the stack runs out. The report under
        // way applies it when the host returns.
        rate->SetNormalized(normalized);
        return true;
    }
    const int outer = reportingSyncedRate;
    reportingSyncedRate = rateId;
    SetParamFromGui(rateId, normalized);
    reportingSyncedRate = outer;
    return true;
}
