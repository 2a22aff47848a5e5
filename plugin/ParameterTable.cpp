/*
 * Describes each parameter id of the instrument as a ParameterSpec and declares them to the
 * plug-in wrapper. The named rows are written out by hand in kRows; Table joins them with
 * generated rows for the reserved ids into one array indexed by id, built on first use, and Find
 * and All read from it. ChoiceIndex and ChoiceValue convert between a normalized value in 0..1 and
 * an entry index of a choice row, and ChoiceCount and ChoiceEntryName give the size and entry
 * names of each choice list, the names coming from the engine. DeclareAll declares the reserved
 * ids first and then each panel in kPanelOrder, taking initial values from a ProgramValues set.
 */
#include "plugin/ParameterTable.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/ProgramValues.h"
#include "engine/distortion/DistortionType.h"
#include "engine/effects/FilterUnit.h"
#include "engine/oscillators/WaveformProvider.h"
#include "engine/voice/OscFilterUnit.h"
#include "engine/voice/VoiceModeLists.h"
#include "platform/iplug/IPlugBase.h"

#include <cmath>
#include <cstdio>

namespace {

// Group titles, in id order.
constexpr const char* kOsc1 = "Oscillator 1";
constexpr const char* kOsc2 = "Oscillator 2";
constexpr const char* kOsc3 = "Oscillator 3";
constexpr const char* kVolumeAdsr = "Volume ADSR";
constexpr const char* kFilterAdsr = "Filter ADSR";
constexpr const char* kSubOsc = "Sub-Oscillator";
constexpr const char* kNoteTranspose = "Note/Transpose";
constexpr const char* kPitchBend = "Pitch Bend";
constexpr const char* kPitchEnvelope = "Pitch Envelope";
constexpr const char* kUnison = "Unison";
constexpr const char* kFmModulation = "FM Modulation";
constexpr const char* kEqualizer = "3-Band Equalizer";
constexpr const char* kDistortion = "Distortion/Dynamic Shaper";
constexpr const char* kFilterFx = "Filter FX";
constexpr const char* kModulationFx = "Modulation FX";
constexpr const char* kTempoDelay = "Tempo Delay";
constexpr const char* kOutput = "Output";

using C = ChoiceList;
using P = Panel;

// Ids 0..139 in id order: id, display name, label, group, maximum, step, entries, choice list,
// declaring panel. The reserved ids are made from their name format below.
// clang-format off
const ParameterSpec kRows[ParameterTable::kFirstReserved] = {
    {0, "Oscillator 1 On/Off", "", kOsc1, 1.0, 1.0, 2, C::kNone, P::kOscillator1},
    {1, "Osc1 Waveform", "", kOsc1, 1.0, 0.001, 41, C::kWaveform, P::kOscillator1},
    {2, "Osc1 Start Phase", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {3, "Osc1 Tune", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {4, "Osc1 Volume", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {5, "Osc1 Saturation", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {6, "Osc1 Pan", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {7, "Osc1 Pitch", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {8, "Osc1 Filter Balance", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {9, "Osc1 Filter Cutoff", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {10, "Osc1 Filter Rezo", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {11, "Osc1 Filter Type Left", "", kOsc1, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator1},
    {12, "Osc1 Filter Type Right", "", kOsc1, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator1},
    {13, "Osc1 LFO1 Freq.", "Hz", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {14, "Link All LFOs To LFO1", "", kOsc1, 1.0, 0.001, 2, C::kNone, P::kOscillator1},
    {15, "Osc1 LFO1 Tempo Sync", "", kOsc1, 1.0, 0.1, 10, C::kLfoRate, P::kOscillator1},
    {16, "Osc1 LFO1 Waveform", "", kOsc1, 1.0, 0.001, 5, C::kLfoSignalType, P::kOscillator1},
    {17, "Osc1 LFO1 to Volume", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {18, "Osc1 LFO1 to Tune", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {19, "Osc1 LFO1 to Filter", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {20, "Osc1 LFO1 to Pan", "", kOsc1, 1.0, 0.001, 0, C::kNone, P::kOscillator1},
    {21, "Oscillator 2 On/Off", "", kOsc2, 1.0, 1.0, 2, C::kNone, P::kOscillator2},
    {22, "Osc2 Waveform", "", kOsc2, 1.0, 0.001, 41, C::kWaveform, P::kOscillator2},
    {23, "Osc2 Start Phase", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {24, "Osc2 Tune", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {25, "Osc2 Volume", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {26, "Osc2 Saturation", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {27, "Osc2 Pan", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {28, "Osc2 Pitch", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {29, "Osc2 Filter Balance", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {30, "Osc2 Filter Cutoff", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {31, "Osc2 Filter Rezo", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {32, "Osc2 Filter Type Left", "", kOsc2, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator2},
    {33, "Osc2 Filter Type Right", "", kOsc2, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator2},
    {34, "Osc2 LFO2 Freq.", "Hz", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {35, "Link All LFOs To LFO2", "", kOsc2, 1.0, 0.001, 2, C::kNone, P::kOscillator2},
    {36, "Osc2 LFO2 Tempo Sync", "", kOsc2, 1.0, 0.1, 10, C::kLfoRate, P::kOscillator2},
    {37, "Osc2 LFO2 Waveform", "", kOsc2, 1.0, 0.001, 5, C::kLfoSignalType, P::kOscillator2},
    {38, "Osc2 LFO2 to Volume", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {39, "Osc2 LFO2 to Tune", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {40, "Osc2 LFO2 to Filter", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {41, "Osc2 LFO2 to Pan", "", kOsc2, 1.0, 0.001, 0, C::kNone, P::kOscillator2},
    {42, "Oscillator 3 On/Off", "", kOsc3, 1.0, 1.0, 2, C::kNone, P::kOscillator3},
    {43, "Osc3 Waveform", "", kOsc3, 1.0, 0.001, 41, C::kWaveform, P::kOscillator3},
    {44, "Osc3 Start Phase", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {45, "Osc3 Tune", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {46, "Osc3 Volume", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {47, "Osc3 Saturation", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {48, "Osc3 Pan", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {49, "Osc3 Pitch", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {50, "Osc3 Filter Balance", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {51, "Osc3 Filter Cutoff", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {52, "Osc3 Filter Rezo", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {53, "Osc3 Filter Type Left", "", kOsc3, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator3},
    {54, "Osc3 Filter Type Right", "", kOsc3, 1.0, 0.2, 5, C::kOscFilterType, P::kOscillator3},
    {55, "Osc3 LFO3 Freq.", "Hz", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {56, "Link All LFOs To LFO3", "", kOsc3, 1.0, 0.001, 2, C::kNone, P::kOscillator3},
    {57, "Osc3 LFO3 Tempo Sync", "", kOsc3, 1.0, 0.1, 10, C::kLfoRate, P::kOscillator3},
    {58, "Osc3 LFO3 Waveform", "", kOsc3, 1.0, 0.001, 5, C::kLfoSignalType, P::kOscillator3},
    {59, "Osc3 LFO3 to Volume", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {60, "Osc3 LFO3 to Tune", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {61, "Osc3 LFO3 to Filter", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {62, "Osc3 LFO3 to Pan", "", kOsc3, 1.0, 0.001, 0, C::kNone, P::kOscillator3},
    {63, "Volume Envelope Attack", "s", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {64, "Volume Envelope Decay", "s", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {65, "Volume Envelope Sustain", "%", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {66, "Volume Envelope Release", "s", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {67, "Volume Envelope Duration", "s", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {68, "Volume Envelope Velocity", "", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {69, "Volume Envelope Amount", "", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {70, "Filter Envelope Attack", "s", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {71, "Filter Envelope Decay", "s", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {72, "Filter Envelope Sustain", "%", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {73, "Filter Envelope Release", "s", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {74, "Filter Envelope Duration", "s", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {75, "Filter Envelope Velocity", "", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {76, "Filter Envelope Amount", "", kFilterAdsr, 1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {77, "Filter Envelope To Distortion", "", kFilterAdsr,
        1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {78, "Filter Envelope To Dyn. Shaper", "", kFilterAdsr,
        1.0, 0.001, 0, C::kNone, P::kFilterEnvelope},
    {79, "ADSR Envelope Shape", "", kVolumeAdsr, 1.0, 0.001, 0, C::kNone, P::kVolumeEnvelope},
    {80, "Sub-Osc Amount", "", kSubOsc, 1.259, 0.001, 0, C::kNone, P::kSubOscillator},
    {81, "Sub-Osc Solo", "", kSubOsc, 1.0, 1.0, 2, C::kNone, P::kSubOscillator},
    {82, "Sub-Osc to Filter", "", kSubOsc, 1.0, 1.0, 2, C::kNone, P::kSubOscillator},
    {83, "Sub-Osc to FM", "", kSubOsc, 1.0, 1.0, 2, C::kNone, P::kSubOscillator},
    {84, "Sub-Osc Click", "", kSubOsc, 1.0, 0.001, 0, C::kNone, P::kSubOscillator},
    {85, "Global transpose", "", kNoteTranspose, 1.0, 0.001, 0, C::kNone, P::kTranspose},
    {86, "Note transpose mode", "", kNoteTranspose, 1.0, 0.1, 10, C::kNoteMode, P::kTranspose},
    {87, "Pitch-Bend Range", "", kPitchBend, 1.0, 1.0 / 7.0, 7, C::kNone, P::kPitchBend},
    {88, "Pitch Envelope On/Off", "", kPitchEnvelope, 1.0, 1.0, 2, C::kNone, P::kPitchEnvelope},
    {89, "Pitch Amount", "", kPitchEnvelope, 1.0, 0.001, 0, C::kNone, P::kPitchEnvelope},
    {90, "Pitch Duration", "", kPitchEnvelope, 1.0, 0.001, 0, C::kNone, P::kPitchEnvelope},
    {91, "Pitch Power", "", kPitchEnvelope, 1.0, 0.001, 0, C::kNone, P::kPitchEnvelope},
    {92, "Pitch Down", "", kPitchEnvelope, 1.0, 0.001, 0, C::kNone, P::kPitchEnvelope},
    {93, "Unison Voices", "", kUnison, 1.0, 0.001, 2, C::kNone, P::kUnison},
    {94, "Unison Detune", "", kUnison, 1.0, 0.001, 0, C::kNone, P::kUnison},
    {95, "FM 1.00 carrier amount", "", kFmModulation, 1.0, 0.001, 0, C::kNone, P::kFm},
    {96, "EQ Bass Range", "", kEqualizer, 1.0, 0.001, 0, C::kNone, P::kEqualizer},
    {97, "EQ Mid Range", "", kEqualizer, 1.0, 0.001, 0, C::kNone, P::kEqualizer},
    {98, "EQ High Range", "", kEqualizer, 1.0, 0.001, 0, C::kNone, P::kEqualizer},
    {99, "EQ Low-Pass/High-Pass Filter", "", kEqualizer, 1.0, 0.001, 0, C::kNone, P::kEqualizer},
    {100, "Distortion Unit On/Off", "", kDistortion, 1.0, 1.0, 2, C::kNone, P::kDistortion},
    {101, "Distortion Amount", "", kDistortion, 1.0, 0.001, 0, C::kNone, P::kDistortion},
    {102, "Distortion Type", "", kDistortion, 1.0, 0.001, 42, C::kDistortionType, P::kDistortion},
    {103, "Distortion Mode", "", kDistortion, 1.0, 1.0 / 3.0, 3, C::kNone, P::kDistortion},
    {104, "Distortion Curve Interpolation", "", kDistortion,
        1.0, 0.001, 4, C::kNone, P::kDistortion},
    {105, "Dynamic Shaper Amount", "", kDistortion, 1.0, 0.001, 0, C::kNone, P::kDistortion},
    {106, "Dynamic Shaper Invert Shape", "", kDistortion, 1.0, 1.0, 2, C::kNone, P::kDistortion},
    {107, "Dynamic Shaper Waveform", "", kDistortion, 1.0, 1.0 / 3.0, 3, C::kNone, P::kDistortion},
    {108, "Dynamic Shaper Mode", "", kDistortion, 1.0, 0.001, 4, C::kNone, P::kDistortion},
    {109, "Dynamic Shaper Polarity", "", kDistortion, 1.0, 1.0 / 3.0, 3, C::kNone, P::kDistortion},
    {110, "Bit-Crash Quantization", "", kDistortion, 1.0, 0.001, 0, C::kNone, P::kDistortion},
    {111, "Sample-Rate Reduction", "", kDistortion, 1.0, 0.001, 0, C::kNone, P::kDistortion},
    {112, "Gate-Crack Level", "", kDistortion, 1.0, 0.001, 0, C::kNone, P::kDistortion},
    {113, "Filter Unit On/Off", "", kFilterFx, 1.0, 1.0, 2, C::kNone, P::kFilterFx},
    {114, "Filter Input Drive", "", kFilterFx, 1.0, 0.001, 0, C::kNone, P::kFilterFx},
    {115, "Filter 1/2 Balance", "", kFilterFx, 1.0, 0.001, 0, C::kNone, P::kFilterFx},
    {116, "Filter Cutoff Frequency", "Hz", kFilterFx, 1.0, 0.001, 0, C::kNone, P::kFilterFx},
    {117, "Filter Resonance/Band-Width", "", kFilterFx, 1.0, 0.001, 0, C::kNone, P::kFilterFx},
    {118, "Filter 1 Type", "", kFilterFx, 1.0, 0.25, 4, C::kFilterUnitType1, P::kFilterFx},
    {119, "Filter 2 Type", "", kFilterFx, 1.0, 1.0 / 6.0, 6, C::kFilterUnitType2, P::kFilterFx},
    {120, "Filter FX Transition Speed", "", kFilterFx, 1.0, 1.0 / 3.0, 3, C::kNone, P::kFilterFx},
    {121, "Modulation Fx Unit On/Off", "", kModulationFx, 1.0, 1.0, 2, C::kNone, P::kModulationFx},
    {122, "Ring Modulation Amount", "", kModulationFx, 1.0, 0.001, 0, C::kNone, P::kModulationFx},
    {123, "Ring Modulation Frequency", "Hz", kModulationFx,
        1.0, 0.1, 0, C::kNone, P::kModulationFx},
    {124, "Ring Modulation Waveform", "", kModulationFx, 1.0, 0.2, 5, C::kNone, P::kModulationFx},
    {125, "Phaser Depth", "", kModulationFx, 1.0, 0.001, 0, C::kNone, P::kModulationFx},
    {126, "Phaser Feedback", "", kModulationFx, 1.0, 0.001, 0, C::kNone, P::kModulationFx},
    {127, "Phaser Rate", "Hz", kModulationFx, 1.0, 0.001, 0, C::kNone, P::kModulationFx},
    {128, "Tempo Delay Amount", "", kTempoDelay, 1.0, 0.001, 0, C::kNone, P::kTempoDelay},
    {129, "Tempo Delay Feedback", "", kTempoDelay, 1.0, 0.001, 0, C::kNone, P::kTempoDelay},
    {130, "Tempo Delay Dump", "", kTempoDelay, 1.0, 0.001, 0, C::kNone, P::kTempoDelay},
    {131, "Tempo Delay Spread", "", kTempoDelay, 1.0, 0.001, 0, C::kNone, P::kTempoDelay},
    {132, "Bypass all effects", "", kOutput, 1.0, 1.0, 2, C::kNone, P::kOutput},
    {133, "Output Limiter Mode", "", kOutput, 1.0, 0.25, 2, C::kNone, P::kOutput},
    {134, "Output Stereo Panning", "", kOutput, 1.0, 0.001, 0, C::kNone, P::kOutput},
    {135, "Output Saturation", "", kOutput, 1.0, 0.001, 0, C::kNone, P::kOutput},
    {136, "Output Dry/Wet Mix", "", kOutput, 1.0, 0.001, 0, C::kNone, P::kOutput},
    {137, "Output Volume", "", kOutput, 1.0, 0.001, 0, C::kNone, P::kOutput},
    {138, "Output Limiter Level", "", kOutput, 1.0, 0.001, 0, C::kNone, P::kOutput},
    {139, "Phaser Tempo Sync", "", kModulationFx, 1.0, 0.1, 10, C::kLfoRate, P::kModulationFx},
};
// clang-format on

// Rows 140..158, filled once from the name format so that Find and All cover every id.
struct ReservedRows {
    // Holds the text of the generated names; each reserved row's name pointer points into this
    // buffer, so those rows stay valid only as long as this object, which Table keeps for the
    // whole program. Thirty-two characters hold the 21-character name and its terminator.
    char names[ParameterTable::kCount - ParameterTable::kFirstReserved][32];
    // Every row in id order, so rows[id] is the spec of id; the named ids hold copies of kRows.
    ParameterSpec rows[ParameterTable::kCount];

    ReservedRows() noexcept
    {
        for (int id = 0; id < ParameterTable::kCount; ++id) {
            // The named ids take their hand-written row unchanged; only ids from kFirstReserved
            // onward get a generated one.
            if (id < ParameterTable::kFirstReserved) {
                rows[id] = kRows[id];
                continue;
            }
            // n counts from 0 at the first reserved id and also indexes names.
            int n = id - ParameterTable::kFirstReserved;
            // The format %2.2d pads to at least two digits: n = 0 gives "Reserved Parameter 00", n
            // = 7 gives "07", and n = 18 gives "18".
            std::snprintf(names[n], sizeof names[n], "Reserved Parameter %2.2d", n);
            // A reserved row is continuous (0 entries, so Declare gives it no step count), spans
            // 0..1 with step 0.001, and belongs to Panel::kReserved, which DeclareReserved handles
            // apart from the named panels.
            rows[id] = ParameterSpec{id,
                                     names[n],
                                     "",
                                     "Reserved Group",
                                     1.0,
                                     0.001,
                                     0,
                                     ChoiceList::kNone,
                                     Panel::kReserved};
        }
    }
};

// A function-local static, built on the first call and returned to every later one. Find, All and
// DeclareReserved all go through it, so each of them sees a fully built table.
const ReservedRows& Table() noexcept
{
    static const ReservedRows table;
    return table;
}

// Declares one parameter from its spec over the range 0..maximum, starting at initial. An id for
// which GetParam returns no record is skipped without a sign.
void Declare(IPlugBase& plug, const ParameterSpec& spec, double initial)
{
    if (IParamRecord* param = plug.GetParam(spec.id)) {
        // The step count set below is entries - 1: an on/off switch with 2 entries gets 1, a
        // waveform list with 41 entries gets 40, and a row with 0 entries gets 0, a continuous
        // range.
        param->InitDouble(spec.name, initial, 0.0, spec.maximum, spec.step, spec.label, spec.group,
                          1.0);
        // Switches and choices show their positions in hosts, not a continuous slider.
        param->SetStepCount(spec.entries > 1 ? spec.entries - 1 : 0);
    }
}

} // namespace

namespace ParameterTable {

// The order in which DeclareAll declares the named panels. It lists each panel the named rows use,
// once each, and leaves out Panel::kReserved, which DeclareAll handles first on its own.
// Reordering it changes the order of the Declare calls, while the ids stay as the rows give them.
const Panel kPanelOrder[17] = {
    Panel::kPitchEnvelope,  Panel::kOscillator1,    Panel::kOscillator2, Panel::kOscillator3,
    Panel::kVolumeEnvelope, Panel::kFilterEnvelope, Panel::kUnison,      Panel::kFm,
    Panel::kTranspose,      Panel::kSubOscillator,  Panel::kPitchBend,   Panel::kFilterFx,
    Panel::kModulationFx,   Panel::kDistortion,     Panel::kEqualizer,   Panel::kTempoDelay,
    Panel::kOutput,
};

// Returns a pointer into the static table that stays valid for the life of the program.
const ParameterSpec* Find(int id) noexcept
{
    // Any id below 0 or from kCount on has no row, so the caller gets null instead of a read past
    // the array.
    if (id < 0 || id >= kCount)
        return nullptr;
    return &Table().rows[id];
}

// Every row, named and reserved, in id order, so All()[id].id equals id for each id.
std::span<const ParameterSpec> All() noexcept
{
    return std::span<const ParameterSpec>(Table().rows, kCount);
}

// Turns a normalized value into the entry index of a choice row.
int ChoiceIndex(int id, double value) noexcept
{
    const ParameterSpec* spec = Find(id);
    // Unknown ids, and rows with fewer than 2 entries (switches count as 2), give 0; a continuous
    // row has no index to give.
    if (spec == nullptr || spec->entries < 2)
        return 0;
    // The engine's ChoiceIndex receives the value and the last index, entries - 1; for a 5-entry
    // row that is 4.
    return Vorelan::ChoiceIndex(value, spec->entries - 1);
}

// The inverse of ChoiceIndex: it spreads the entries evenly over 0..1. For a 5-entry row, index 3
// gives 3 / 4 = 0.75, index 9 is clamped to 4 and gives 1.0, and index -2 is clamped to 0 and
// gives 0.0. Unknown ids and rows with fewer than 2 entries give 0.0.
double ChoiceValue(int id, int index) noexcept
{
    const ParameterSpec* spec = Find(id);
    if (spec == nullptr || spec->entries < 2)
        return 0.0;
    // last is at least 1 here, because of the check above, so the division below never divides by
    // zero.
    int last = spec->entries - 1;
    index = index < 0 ? 0 : (index > last ? last : index);
    return static_cast<double>(index) / last;
}

// Four of the lists have literal counts, and the distortion list and both filter unit lists take
// theirs from engine constants. A value outside the enumerators falls past the switch and gives 0.
int ChoiceCount(ChoiceList list) noexcept
{
    switch (list) {
    case ChoiceList::kNone:
        return 0;
    case ChoiceList::kWaveform:
        return 41;
    case ChoiceList::kOscFilterType:
        return 5;
    case ChoiceList::kLfoRate:
        return 10;
    case ChoiceList::kLfoSignalType:
        return 5;
    case ChoiceList::kNoteMode:
        return 10;
    case ChoiceList::kDistortionType:
        return Vorelan::kDistortionTypeCount;
    case ChoiceList::kFilterUnitType1:
        return Vorelan::FilterUnit::kTypesA;
    case ChoiceList::kFilterUnitType2:
        return Vorelan::FilterUnit::kTypesB;
    }
    return 0;
}

// Returns the display name of one entry of a choice list, or an empty string.
std::string ChoiceEntryName(ChoiceList list, int index)
{
    // The bounds check comes first, so each name function below sees only indexes inside its own
    // list; kNone has a count of 0, so any index for it already returns empty here.
    if (index < 0 || index >= ChoiceCount(list))
        return {};
    switch (list) {
    case ChoiceList::kNone:
        return {};
    case ChoiceList::kWaveform:
        return Vorelan::WaveformName(index);
    case ChoiceList::kOscFilterType:
        return Vorelan::OscFilterTypeName(index);
    case ChoiceList::kLfoRate:
        return Vorelan::LfoRateName(index);
    case ChoiceList::kLfoSignalType:
        return Vorelan::LfoSignalTypeName(index);
    case ChoiceList::kNoteMode:
        return Vorelan::NoteModeName(index);
    case ChoiceList::kDistortionType:
        return Vorelan::DistortionTypeName(index);
    case ChoiceList::kFilterUnitType1:
        return Vorelan::FilterATypeName(index);
    case ChoiceList::kFilterUnitType2:
        return Vorelan::FilterBTypeName(index);
    }
    return {};
}

// Declares every id from kFirstReserved to kCount - 1 at initial value 0, whatever the program
// values hold.
void DeclareReserved(IPlugBase& plug)
{
    for (int id = kFirstReserved; id < kCount; ++id)
        Declare(plug, Table().rows[id], 0.0);
}

// Declares one panel's named rows in id order, each starting at the value of its slot in current.
void DeclarePanel(IPlugBase& plug, Panel panel, const Vorelan::ProgramValues& current)
{
    // The reserved rows are not in kRows, so the scan below would find none of them; they go to
    // DeclareReserved instead.
    if (panel == Panel::kReserved) {
        DeclareReserved(plug);
        return;
    }
    // Scans only the named rows, so a reserved row never matches a named panel.
    for (const ParameterSpec& spec : kRows) {
        if (spec.panel != panel)
            continue;
        // A row whose id has no slot, when SlotOfId returns a negative number, starts at 0.0
        // instead of reading current.
        int slot = Vorelan::ProgramValues::SlotOfId(spec.id);
        Declare(plug, spec, slot >= 0 ? current[slot] : 0.0);
    }
}

// Declares the reserved ids first and then each panel in kPanelOrder.
void DeclareAll(IPlugBase& plug, const Vorelan::ProgramValues& current)
{
    DeclareReserved(plug);
    // kPanelOrder holds each panel the named rows use exactly once, so each named id gets one
    // Declare call here.
    for (Panel panel : kPanelOrder)
        DeclarePanel(plug, panel, current);
}

} // namespace ParameterTable
