#include "programs/SynthProgram.h"

#include "engine/distortion/Distortion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vorelan {

namespace {

// Order of the key table by parameter id: each oscillator field for oscillators 1, 2 and 3,
// then envelopes, pitch, sub-oscillator, equalizer, distortion, filter, modulation, delay and
// output, then the reserved ids.
constexpr int kKeyOrder[SynthProgram::kParameterCount] = {
    0,   21,  42,  1,   22,  43,  2,   23,  44,  3,   24,  45,  4,   25,  46,  5,   26,  47,
    6,   27,  48,  7,   28,  49,  8,   29,  50,  9,   30,  51,  10,  31,  52,  11,  12,  32,
    33,  53,  54,  13,  34,  55,  14,  35,  56,  15,  36,  57,  16,  37,  58,  17,  38,  59,
    18,  39,  60,  19,  40,  61,  20,  41,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,
    72,  73,  74,  75,  76,  77,  78,  79,  88,  90,  89,  91,  92,  93,  94,  95,  85,  86,
    87,  80,  81,  82,  83,  84,  96,  97,  98,  99,  110, 111, 112, 101, 102, 103, 104, 100,
    105, 106, 107, 108, 109, 113, 115, 116, 117, 118, 119, 114, 120, 122, 123, 124, 125, 126,
    127, 139, 121, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
};

struct ProgramChange {
    int id;
    double value;
};

// "Basic Bass Drum": the defaults with these parameters changed.
constexpr ProgramChange kConstructorProgram[] = {
    {4, 0.3},   // OscVolume1
    {13, 0.05}, // OscModFrequency1
    {21, 1.0},  // Osc2OnOff
    {24, 0.55}, // OscFreq2
    {25, 0.3},  // OscVolume2
    {33, 0.25}, // OscFilterType2Right
    {34, 0.05}, // OscModFrequency2
    {42, 1.0},  // Osc3OnOff
    {45, 0.45}, // OscFreq3
    {46, 0.3},  // OscVolume3
    {55, 0.05}, // OscModFrequency3
    {89, 0.4},  // PitchAmount
    {90, 0.15}, // PitchDuration
    {91, 0.7},  // PitchPower
    {94, 0.0},  // UnisonDetune
};

std::string KeyForId(int id)
{
    if (id < ProgramValues::kIdsWithSlot)
        return ProgramValues::KeyOfSlot(ProgramValues::SlotOfId(id));
    char reserved[32];
    std::snprintf(reserved, sizeof reserved, "Reserved_%02d", id - ProgramValues::kIdsWithSlot);
    return reserved;
}

} // namespace

SynthProgram::SynthProgram()
{
    BuildParameterTable();
    values.SetDefaults();
    for (const ProgramChange& change : kConstructorProgram)
        values[ProgramValues::SlotOfId(change.id)] = change.value;
    name = "Basic Bass Drum";
}

void SynthProgram::BuildParameterTable()
{
    parameterTable.reserve(parameterTable.size() + kParameterCount);
    for (int id : kKeyOrder)
        parameterTable.push_back({KeyForId(id), id});
}

double SynthProgram::GetParameter(int id) const noexcept
{
    const int slot = ProgramValues::SlotOfId(id);
    return slot < 0 ? 0.0 : values[slot];
}

void SynthProgram::SetParameter(int id, double value) noexcept
{
    const int slot = ProgramValues::SlotOfId(id);
    if (slot < 0)
        return;
    // std::min/std::max would pass NaN through to the voices.
    if (std::isnan(value))
        value = 0.0;
    const double upper = id == kSubOscillatorId ? kSubOscillatorMax : 1.0;
    values[slot] = std::clamp(value, 0.0, upper);
}

std::string_view SynthProgram::KeyOfId(int id) const noexcept
{
    for (const ParameterKey& entry : parameterTable)
        if (entry.id == id)
            return entry.key;
    return {};
}

int SynthProgram::IdOfKey(std::string_view key) const noexcept
{
    for (const ParameterKey& entry : parameterTable)
        if (entry.key == key)
            return entry.id;
    return kUnknownId;
}

std::vector<double> SynthProgram::ToPresetValues(const Distortion& distortion) const
{
    double type = GetParameter(102);
    if (std::isnan(type))
        type = 0.0;
    const int typeId = static_cast<int>(std::floor(41.0 * std::clamp(type, 0.0, 1.0) + 0.5));

    std::vector<double> preset;
    preset.reserve(kPresetValueCount);
    const double* table = distortion.TypeTable(typeId);
    preset.insert(preset.end(), table, table + kCurvePointCount);
    for (int id = 0; id < kParameterCount; ++id)
        preset.push_back(GetParameter(id));
    return preset;
}

} // namespace Vorelan
