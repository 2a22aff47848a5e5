#pragma once

#include <array>
#include <cstddef>

namespace Vorelan {

// One slot of the program block: which parameter it holds, under which program-file key, and its
// default.
struct ProgramSlot {
    int id;          // parameter id, -1 for none
    const char* key; // program-file key, nullptr for none
    double value;    // default
};

// The program block: 163 doubles in one fixed slot order that is not the parameter id order.
// Slots 0..140 hold parameters 0..139 through the fixed id-to-slot map below (slot 100 holds
// none); slots 141..161 hold nothing; slot 162 holds the transpose frequency factor. Parameter
// values are normalised 0..1, except the sub-oscillator amount (id 80), which holds its real
// value 0..1.259. The voices, the voice allocator and the parameter table read slots by position;
// this table is the one place the layout is written.
//
// No lock of its own: the instrument's current block is written and read under the instance lock.
struct ProgramValues {
    static constexpr int kSlotCount = 163;
    static constexpr int kParameterSlotCount = 141;  // slots 0..140 may hold a parameter
    static constexpr int kIdsWithSlot = 140;         // parameter ids 0..139 have a slot
    static constexpr int kUnusedSlot = 100;          // holds no parameter; always 0
    static constexpr int kTransposeSlot = 162;       // note frequency factor, 1 = no transposition
    static constexpr double kTransposeDefault = 1.0; // no transposition

    // Slots 0..140 in slot order. Several keys keep older names of their parameters:
    // OscFilterTypeN is the oscillator filter balance, BassLayer* the sub-oscillator,
    // DistortionLoudness the distortion mode, DumpExpand the equalizer's low/high-pass filter and
    // FilterType the filter unit's 1/2 balance.
    static constexpr ProgramSlot kSlots[kParameterSlotCount] = {
        {0, "Osc1OnOff", 1.0},
        {1, "OscWaveform1", 0.0},
        {2, "OscPhase1", 0.5},
        {7, "OscPitch1", 0.5},
        {3, "OscFreq1", 0.5},
        {4, "OscVolume1", 1.0},
        {5, "OscSat1", 0.0},
        {6, "OscPan1", 0.5},
        {8, "OscFilterType1", 0.0},
        {9, "OscFilterCutoff1", 1.0},
        {10, "OscFilterResonance1", 0.0},
        {11, "OscFilterType1Left", 0.0},
        {12, "OscFilterType1Right", 0.75},
        {13, "OscModFrequency1", 0.0},
        {14, "Osc1LfoLinkAll", 0.0},
        {15, "Osc1LfoTempoSync", 0.0},
        {16, "Osc1LfoMode", 0.0},
        {17, "OscLfoVolumeAmount1", 0.0},
        {18, "OscFreqModAmount1", 0.0},
        {19, "OscFiltModAmount1", 0.0},
        {20, "OscLfoPanAmount1", 0.0},
        {21, "Osc2OnOff", 0.0},
        {22, "OscWaveform2", 0.0},
        {23, "OscPhase2", 0.5},
        {28, "OscPitch2", 0.5},
        {24, "OscFreq2", 0.5},
        {25, "OscVolume2", 1.0},
        {26, "OscSat2", 0.0},
        {27, "OscPan2", 0.5},
        {29, "OscFilterType2", 0.0},
        {30, "OscFilterCutoff2", 1.0},
        {31, "OscFilterResonance2", 0.0},
        {32, "OscFilterType2Left", 0.0},
        {33, "OscFilterType2Right", 0.75},
        {34, "OscModFrequency2", 0.0},
        {35, "Osc2LfoLinkAll", 0.0},
        {36, "Osc2LfoTempoSync", 0.0},
        {37, "Osc2LfoMode", 0.0},
        {38, "OscLfoVolumeAmount2", 0.0},
        {39, "OscFreqModAmount2", 0.0},
        {40, "OscFiltModAmount2", 0.0},
        {41, "OscLfoPanAmount2", 0.0},
        {42, "Osc3OnOff", 0.0},
        {43, "OscWaveform3", 0.0},
        {44, "OscPhase3", 0.5},
        {49, "OscPitch3", 0.5},
        {45, "OscFreq3", 0.5},
        {46, "OscVolume3", 1.0},
        {47, "OscSat3", 0.0},
        {48, "OscPan3", 0.5},
        {50, "OscFilterType3", 0.0},
        {51, "OscFilterCutoff3", 1.0},
        {52, "OscFilterResonance3", 0.0},
        {53, "OscFilterType3Left", 0.0},
        {54, "OscFilterType3Right", 0.75},
        {55, "OscModFrequency3", 0.0},
        {56, "Osc3LfoLinkAll", 0.0},
        {57, "Osc3LfoTempoSync", 0.0},
        {58, "Osc3LfoMode", 0.0},
        {59, "OscLfoVolumeAmount3", 0.0},
        {60, "OscFreqModAmount3", 0.0},
        {61, "OscFiltModAmount3", 0.0},
        {62, "OscLfoPanAmount3", 0.0},
        {63, "EnvAttack", 0.01},
        {64, "EnvDecay", 0.5},
        {65, "EnvSustain", 0.2},
        {66, "EnvRelease", 0.05},
        {67, "EnvDuration", 0.2},
        {68, "EnvVelocity", 1.0},
        {69, "EnvAmount", 1.0},
        {70, "FilterAttack", 0.01},
        {71, "FilterDecay", 0.5},
        {72, "FilterSustain", 0.2},
        {73, "FilterRelease", 0.05},
        {74, "FilterDuration", 0.2},
        {75, "FilterEnvVelocity", 1.0},
        {76, "FilterEnvAmount", 1.0},
        {77, "FilterEnvToDistortion", 0.0},
        {78, "FilterEnvToDynShaper", 0.0},
        {79, "AdsrShape", 0.3},
        {80, "BassLayerAmount", 0.0},
        {81, "BassLayerSolo", 0.0},
        {82, "BassLayerToFilter", 0.0},
        {83, "BassLayerToFm", 0.0},
        {84, "BassLayerClick", 0.0},
        {88, "PitchOnOff", 1.0},
        {89, "PitchAmount", 0.0},
        {90, "PitchDuration", 0.0},
        {91, "PitchPower", 0.0},
        {92, "PitchDown", 0.0},
        {93, "UnisonVoices", 0.0},
        {94, "UnisonDetune", 0.125},
        {95, "FmAmount", 0.0},
        {85, "GlobalTranspose", 0.5},
        {86, "NoteTransposeMode", 4.0 / 9.0},
        {87, "PitchBendRange", 1.0 / 6.0},
        {96, "BassAmount", 0.5},
        {97, "MidAmount", 0.5},
        {98, "HighAmount", 0.5},
        {99, "DumpExpand", 0.5},
        {-1, nullptr, 0.0}, // slot 100: no parameter
        {110, "Quantization", 1.0},
        {111, "SampleRate", 1.0},
        {112, "Gate", 0.0},
        {113, "FilterOnOff", 1.0},
        {114, "FilterInputDrive", 0.0},
        {115, "FilterType", 0.0},
        {116, "FilterCutoff", 1.0},
        {117, "FilterResonance", 0.0},
        {118, "FilterMode1", 0.0},
        {119, "FilterMode2", 0.0},
        {120, "FilterTransition", 1.0},
        {100, "DistortionOnOff", 1.0},
        {101, "Distortion", 0.0},
        {102, "DistortionType", 0.0},
        {103, "DistortionLoudness", 0.5},
        {104, "DistortionInterpMode", 1.0},
        {105, "DynShaper", 0.0},
        {106, "DynShaperInvert", 0.0},
        {107, "DynShaperType", 0.0},
        {108, "DynShaperMode", 0.0},
        {109, "DynShaperPosNegBoth", 0.0},
        {122, "RingModulationAmount", 0.0},
        {123, "RingModulationFrequency", 0.0},
        {124, "RingModulationWaveForm", 0.0},
        {125, "PhaserDepth", 0.0},
        {126, "PhaserFeedback", 0.0},
        {127, "PhaserRate", 0.0},
        {139, "PhaserTempoSync", 0.0},
        {121, "ModulationOnOff", 0.0},
        {128, "TempoDelayAmount", 0.0},
        {129, "TempoDelayFeedback", 0.0},
        {130, "TempoDelayDump", 1.0},
        {131, "TempoDelaySpread", 0.5},
        {132, "BypassFX", 0.0},
        {134, "Pan", 0.5},
        {135, "Saturation", 0.0},
        {136, "DryWet", 1.0},
        {138, "LimiterLevel", 0.79},
        {133, "LimiterMode", 1.0},
        {137, "Volume", 0.705},
    };

    ProgramValues() noexcept { SetDefaults(); }

    // Every slot to its default; slot 100 to 0.
    void SetDefaults() noexcept;

    double& operator[](int slot) noexcept { return values[static_cast<size_t>(slot)]; }
    double operator[](int slot) const noexcept { return values[static_cast<size_t>(slot)]; }
    double* data() noexcept { return values.data(); }
    const double* data() const noexcept { return values.data(); }

    // Slot of parameter id 0..139; -1 for any other id.
    static constexpr int SlotOfId(int id) noexcept;
    // Parameter id held in a slot; -1 for slot 100, slots 141..162 and slots out of range.
    static constexpr int IdOfSlot(int slot) noexcept
    {
        return slot < 0 || slot >= kParameterSlotCount ? -1 : kSlots[slot].id;
    }
    // Default of a slot (0 for slot 100 and out of range).
    static constexpr double DefaultOfSlot(int slot) noexcept
    {
        if (slot == kTransposeSlot)
            return kTransposeDefault;
        return slot < 0 || slot >= kParameterSlotCount ? 0.0 : kSlots[slot].value;
    }
    // Program-file key of the parameter in a slot; nullptr when the slot holds no parameter.
    static constexpr const char* KeyOfSlot(int slot) noexcept
    {
        return slot < 0 || slot >= kParameterSlotCount ? nullptr : kSlots[slot].key;
    }

    std::array<double, kSlotCount> values{}; // by slot, see the class comment
};

namespace ProgramValuesDetail {

// Inverse of ProgramValues::kSlots, built at compile time; -1 where an id has no slot.
constexpr std::array<int, ProgramValues::kIdsWithSlot> MakeSlotOfId() noexcept
{
    std::array<int, ProgramValues::kIdsWithSlot> slots{};
    for (int& s : slots)
        s = -1;
    for (int slot = 0; slot < ProgramValues::kParameterSlotCount; ++slot)
        if (ProgramValues::kSlots[slot].id >= 0)
            slots[static_cast<size_t>(ProgramValues::kSlots[slot].id)] = slot;
    return slots;
}

inline constexpr std::array<int, ProgramValues::kIdsWithSlot> kSlotOfId = MakeSlotOfId();

} // namespace ProgramValuesDetail

constexpr int ProgramValues::SlotOfId(int id) noexcept
{
    if (id < 0 || id >= kIdsWithSlot)
        return -1;
    return ProgramValuesDetail::kSlotOfId[static_cast<size_t>(id)];
}

static_assert(sizeof(ProgramValues) == ProgramValues::kSlotCount * sizeof(double),
              "the block is read by position as 163 contiguous doubles");

} // namespace Vorelan
