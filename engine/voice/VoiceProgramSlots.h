#pragma once

#include "engine/core/ParamId.h"
#include "engine/core/ProgramValues.h"

namespace Vorelan {

// Program-block slots the voice reads by position, taken from the block's own id-to-slot table
// (the block's slot order is not the parameter id order). Oscillator k (0..2) reads slot
// kOsc... + k * kOscStride.
namespace VoiceSlot {

constexpr int Of(ParamId::Id id) noexcept
{
    return ProgramValues::SlotOfId(id);
}

constexpr int kOscStride = Of(ParamId::kOsc2OnOff) - Of(ParamId::kOsc1OnOff);

constexpr int kOscOnOff = Of(ParamId::kOsc1OnOff);                     // > 0.5 plays
constexpr int kOscPhase = Of(ParamId::kOscPhase1);                     // 0.5 starts at phase 0
constexpr int kOscVolume = Of(ParamId::kOscVolume1);                   // 0..1
constexpr int kOscSat = Of(ParamId::kOscSat1);                         // drive, 0 = off
constexpr int kOscPan = Of(ParamId::kOscPan1);                         // 0 left .. 1 right
constexpr int kOscFilterBalance = Of(ParamId::kOscFilterType1);        // 0 left .. 1 right filter
constexpr int kOscFilterCutoff = Of(ParamId::kOscFilterCutoff1);       // 0..1
constexpr int kOscFilterResonance = Of(ParamId::kOscFilterResonance1); // 0..1
constexpr int kOscLfoToVolume = Of(ParamId::kOscLfoVolumeAmount1);
constexpr int kOscLfoToTune = Of(ParamId::kOscFreqModAmount1);
constexpr int kOscLfoToFilter = Of(ParamId::kOscFiltModAmount1);
constexpr int kOscLfoToPan = Of(ParamId::kOscLfoPanAmount1);

constexpr int kEnvVelocity = Of(ParamId::kEnvVelocity);
constexpr int kEnvAmount = Of(ParamId::kEnvAmount);
constexpr int kFilterEnvVelocity = Of(ParamId::kFilterEnvVelocity);
constexpr int kFilterEnvAmount = Of(ParamId::kFilterEnvAmount);
constexpr int kFilterEnvToDynShaper = Of(ParamId::kFilterEnvToDynShaper); // > 0 routes it
constexpr int kSubAmount = Of(ParamId::kBassLayerAmount);                 // real value 0..1.259
constexpr int kSubToFm = Of(ParamId::kBassLayerToFm);      // non-zero: sub follows FM/arp
constexpr int kSubClick = Of(ParamId::kBassLayerClick);    // click blend 0..1
constexpr int kNoteMode = Of(ParamId::kNoteTransposeMode); // mode floor(9 x + 0.5)
constexpr int kTranspose = ProgramValues::kTransposeSlot;  // transpose frequency factor T

constexpr int kSlotCount = ProgramValues::kSlotCount;

// The voice steps from one oscillator's slots to the next by the stride: every column it reads
// must keep it.
constexpr bool EveryColumnKeepsTheStride() noexcept
{
    const ParamId::Id firsts[] = {ParamId::kOsc1OnOff,
                                  ParamId::kOscPhase1,
                                  ParamId::kOscVolume1,
                                  ParamId::kOscSat1,
                                  ParamId::kOscPan1,
                                  ParamId::kOscFilterType1,
                                  ParamId::kOscFilterCutoff1,
                                  ParamId::kOscFilterResonance1,
                                  ParamId::kOscLfoVolumeAmount1,
                                  ParamId::kOscFreqModAmount1,
                                  ParamId::kOscFiltModAmount1,
                                  ParamId::kOscLfoPanAmount1};
    constexpr int kIdsPerOscillator = ParamId::kOsc2OnOff - ParamId::kOsc1OnOff;
    for (const ParamId::Id id : firsts) {
        for (int k = 1; k < 3; ++k) {
            const int slot = ProgramValues::SlotOfId(id + k * kIdsPerOscillator);
            if (slot != Of(id) + k * kOscStride)
                return false;
        }
    }
    return true;
}
static_assert(EveryColumnKeepsTheStride(), "oscillator k reads slot kOsc... + k * kOscStride");

} // namespace VoiceSlot

} // namespace Vorelan
