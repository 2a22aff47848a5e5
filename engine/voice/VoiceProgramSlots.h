#pragma once

namespace Vorelan {

// Program-block slots the voice reads by position (the block's slot order is not the parameter
// id order). Oscillator k (0..2) reads slot kOsc... + k * kOscStride. The instrument checks
// these against the program block's own id-to-slot map in its tests.
namespace VoiceSlot {

constexpr int kOscStride = 21; // slots per oscillator column

constexpr int kOscOnOff = 0;            // "Osc1OnOff", id 0; > 0.5 plays
constexpr int kOscPhase = 2;            // "OscPhase1", id 2; 0.5 starts at phase 0
constexpr int kOscVolume = 5;           // "OscVolume1", id 4; 0..1
constexpr int kOscSat = 6;              // "OscSat1", id 5; drive, 0 = off
constexpr int kOscPan = 7;              // "OscPan1", id 6; 0 left .. 0.5 centre .. 1 right
constexpr int kOscFilterBalance = 8;    // "OscFilterType1", id 8; 0 left filter .. 1 right
constexpr int kOscFilterCutoff = 9;     // "OscFilterCutoff1", id 9; 0..1
constexpr int kOscFilterResonance = 10; // "OscFilterResonance1", id 10; 0..1
constexpr int kOscLfoToVolume = 17;     // "OscLfoVolumeAmount1", id 17
constexpr int kOscLfoToTune = 18;       // "OscFreqModAmount1", id 18
constexpr int kOscLfoToFilter = 19;     // "OscFiltModAmount1", id 19
constexpr int kOscLfoToPan = 20;        // "OscLfoPanAmount1", id 20

constexpr int kEnvVelocity = 68;          // "EnvVelocity", id 68
constexpr int kEnvAmount = 69;            // "EnvAmount", id 69
constexpr int kFilterEnvVelocity = 75;    // "FilterEnvVelocity", id 75
constexpr int kFilterEnvAmount = 76;      // "FilterEnvAmount", id 76
constexpr int kFilterEnvToDynShaper = 78; // "FilterEnvToDynShaper", id 78; > 0 routes it
constexpr int kSubAmount = 80;            // "BassLayerAmount", id 80; real value 0..1.259
constexpr int kSubToFm = 83;              // "BassLayerToFm", id 83; non-zero: sub follows FM/arp
constexpr int kSubClick = 84;             // "BassLayerClick", id 84; click blend 0..1
constexpr int kNoteMode = 94;             // "NoteTransposeMode", id 86; mode floor(9 x + 0.5)
constexpr int kTranspose = 162;           // transpose frequency factor T, 1 = none

constexpr int kSlotCount = 163;

} // namespace VoiceSlot

} // namespace Vorelan
