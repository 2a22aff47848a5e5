/*
 * Tests how ProgramValues maps parameter ids to storage slots, file keys and default values, and
 * how SynthProgram reads, writes, clamps and names parameters through that map. kSlotRows lists
 * the 140 slots that hold a parameter; a slot and its id differ wherever the storage order departs
 * from id order. Slot 100 and slots 141 to 161 hold no parameter, and slot 162 defaults to 1. The
 * ids 140 to 158 have keys (Reserved_00 to Reserved_18) but no slot, so reads of them give 0 and
 * writes to them are ignored. The key table covers ids 0 to 158, and a lookup of an unknown key
 * returns 159.
 */
#include "engine/core/ProgramValues.h"
#include "programs/SynthProgram.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

using Vorelan::ProgramValues;
using Vorelan::SynthProgram;

namespace {

// One expected mapping. The slot and id are checked in both directions, and the key and default
// are checked against a fresh block.
struct SlotRow {
    int slot;
    int id;
    const char* key;
    // This default is compared exactly, so 4.0 / 9.0 and 1.0 / 6.0 must match the stored doubles
    // bit for bit.
    double value; // default
};

// Every slot that holds a parameter, as the program files, the state and the voices expect them.
const SlotRow kSlotRows[] = {
    {0, 0, "Osc1OnOff", 1},
    {1, 1, "OscWaveform1", 0},
    {2, 2, "OscPhase1", 0.5},
    {3, 7, "OscPitch1", 0.5},
    {4, 3, "OscFreq1", 0.5},
    {5, 4, "OscVolume1", 1},
    {6, 5, "OscSat1", 0},
    {7, 6, "OscPan1", 0.5},
    {8, 8, "OscFilterType1", 0},
    {9, 9, "OscFilterCutoff1", 1},
    {10, 10, "OscFilterResonance1", 0},
    {11, 11, "OscFilterType1Left", 0},
    {12, 12, "OscFilterType1Right", 0.75},
    {13, 13, "OscModFrequency1", 0},
    {14, 14, "Osc1LfoLinkAll", 0},
    {15, 15, "Osc1LfoTempoSync", 0},
    {16, 16, "Osc1LfoMode", 0},
    {17, 17, "OscLfoVolumeAmount1", 0},
    {18, 18, "OscFreqModAmount1", 0},
    {19, 19, "OscFiltModAmount1", 0},
    {20, 20, "OscLfoPanAmount1", 0},
    {21, 21, "Osc2OnOff", 0},
    {22, 22, "OscWaveform2", 0},
    {23, 23, "OscPhase2", 0.5},
    {24, 28, "OscPitch2", 0.5},
    {25, 24, "OscFreq2", 0.5},
    {26, 25, "OscVolume2", 1},
    {27, 26, "OscSat2", 0},
    {28, 27, "OscPan2", 0.5},
    {29, 29, "OscFilterType2", 0},
    {30, 30, "OscFilterCutoff2", 1},
    {31, 31, "OscFilterResonance2", 0},
    {32, 32, "OscFilterType2Left", 0},
    {33, 33, "OscFilterType2Right", 0.75},
    {34, 34, "OscModFrequency2", 0},
    {35, 35, "Osc2LfoLinkAll", 0},
    {36, 36, "Osc2LfoTempoSync", 0},
    {37, 37, "Osc2LfoMode", 0},
    {38, 38, "OscLfoVolumeAmount2", 0},
    {39, 39, "OscFreqModAmount2", 0},
    {40, 40, "OscFiltModAmount2", 0},
    {41, 41, "OscLfoPanAmount2", 0},
    {42, 42, "Osc3OnOff", 0},
    {43, 43, "OscWaveform3", 0},
    {44, 44, "OscPhase3", 0.5},
    {45, 49, "OscPitch3", 0.5},
    {46, 45, "OscFreq3", 0.5},
    {47, 46, "OscVolume3", 1},
    {48, 47, "OscSat3", 0},
    {49, 48, "OscPan3", 0.5},
    {50, 50, "OscFilterType3", 0},
    {51, 51, "OscFilterCutoff3", 1},
    {52, 52, "OscFilterResonance3", 0},
    {53, 53, "OscFilterType3Left", 0},
    {54, 54, "OscFilterType3Right", 0.75},
    {55, 55, "OscModFrequency3", 0},
    {56, 56, "Osc3LfoLinkAll", 0},
    {57, 57, "Osc3LfoTempoSync", 0},
    {58, 58, "Osc3LfoMode", 0},
    {59, 59, "OscLfoVolumeAmount3", 0},
    {60, 60, "OscFreqModAmount3", 0},
    {61, 61, "OscFiltModAmount3", 0},
    {62, 62, "OscLfoPanAmount3", 0},
    {63, 63, "EnvAttack", 0.01},
    {64, 64, "EnvDecay", 0.5},
    {65, 65, "EnvSustain", 0.2},
    {66, 66, "EnvRelease", 0.05},
    {67, 67, "EnvDuration", 0.2},
    {68, 68, "EnvVelocity", 1},
    {69, 69, "EnvAmount", 1},
    {70, 70, "FilterAttack", 0.01},
    {71, 71, "FilterDecay", 0.5},
    {72, 72, "FilterSustain", 0.2},
    {73, 73, "FilterRelease", 0.05},
    {74, 74, "FilterDuration", 0.2},
    {75, 75, "FilterEnvVelocity", 1},
    {76, 76, "FilterEnvAmount", 1},
    {77, 77, "FilterEnvToDistortion", 0},
    {78, 78, "FilterEnvToDynShaper", 0},
    {79, 79, "AdsrShape", 0.3},
    {80, 80, "BassLayerAmount", 0},
    {81, 81, "BassLayerSolo", 0},
    {82, 82, "BassLayerToFilter", 0},
    {83, 83, "BassLayerToFm", 0},
    {84, 84, "BassLayerClick", 0},
    {85, 88, "PitchOnOff", 1},
    {86, 89, "PitchAmount", 0},
    {87, 90, "PitchDuration", 0},
    {88, 91, "PitchPower", 0},
    {89, 92, "PitchDown", 0},
    {90, 93, "UnisonVoices", 0},
    {91, 94, "UnisonDetune", 0.125},
    {92, 95, "FmAmount", 0},
    {93, 85, "GlobalTranspose", 0.5},
    {94, 86, "NoteTransposeMode", 4.0 / 9.0},
    {95, 87, "PitchBendRange", 1.0 / 6.0},
    {96, 96, "BassAmount", 0.5},
    {97, 97, "MidAmount", 0.5},
    {98, 98, "HighAmount", 0.5},
    {99, 99, "DumpExpand", 0.5},
    {101, 110, "Quantization", 1},
    {102, 111, "SampleRate", 1},
    {103, 112, "Gate", 0},
    {104, 113, "FilterOnOff", 1},
    {105, 114, "FilterInputDrive", 0},
    {106, 115, "FilterType", 0},
    {107, 116, "FilterCutoff", 1},
    {108, 117, "FilterResonance", 0},
    {109, 118, "FilterMode1", 0},
    {110, 119, "FilterMode2", 0},
    {111, 120, "FilterTransition", 1},
    {112, 100, "DistortionOnOff", 1},
    {113, 101, "Distortion", 0},
    {114, 102, "DistortionType", 0},
    {115, 103, "DistortionLoudness", 0.5},
    {116, 104, "DistortionInterpMode", 1},
    {117, 105, "DynShaper", 0},
    {118, 106, "DynShaperInvert", 0},
    {119, 107, "DynShaperType", 0},
    {120, 108, "DynShaperMode", 0},
    {121, 109, "DynShaperPosNegBoth", 0},
    {122, 122, "RingModulationAmount", 0},
    {123, 123, "RingModulationFrequency", 0},
    {124, 124, "RingModulationWaveForm", 0},
    {125, 125, "PhaserDepth", 0},
    {126, 126, "PhaserFeedback", 0},
    {127, 127, "PhaserRate", 0},
    {128, 139, "PhaserTempoSync", 0},
    {129, 121, "ModulationOnOff", 0},
    {130, 128, "TempoDelayAmount", 0},
    {131, 129, "TempoDelayFeedback", 0},
    {132, 130, "TempoDelayDump", 1},
    {133, 131, "TempoDelaySpread", 0.5},
    {134, 132, "BypassFX", 0},
    {135, 134, "Pan", 0.5},
    {136, 135, "Saturation", 0},
    {137, 136, "DryWet", 1},
    {138, 138, "LimiterLevel", 0.79},
    {139, 133, "LimiterMode", 1},
    {140, 137, "Volume", 0.705},
};

} // namespace

// The 140 rows must use 140 distinct slots, so no two ids share a slot.
TEST(ProgramValues, SlotTableMapsEveryIdWithItsKeyAndDefault)
{
    ASSERT_EQ(std::size(kSlotRows), 140u);
    const ProgramValues block;
    std::set<int> slotsSeen;
    for (const SlotRow& row : kSlotRows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ProgramValues::SlotOfId(row.id), row.slot);
        EXPECT_EQ(ProgramValues::IdOfSlot(row.slot), row.id);
        EXPECT_STREQ(ProgramValues::KeyOfSlot(row.slot), row.key);
        // A block that has only been constructed already holds every default.
        EXPECT_EQ(block[row.slot], row.value);
        slotsSeen.insert(row.slot);
    }
    EXPECT_EQ(slotsSeen.size(), 140u);
}

// SetDefaults must reset the slots that hold no parameter as well as the transpose slot.
TEST(ProgramValues, SlotsWithoutAParameter)
{
    ProgramValues block;
    for (int slot = 141; slot < 162; ++slot)
        block[slot] = 0.25;
    block[ProgramValues::kTransposeSlot] = 2.0;
    block.SetDefaults();

    // Slot 100 sits between DumpExpand and Quantization. It has no id and no key, and its default
    // is 0.
    EXPECT_EQ(block[100], 0.0);
    EXPECT_EQ(ProgramValues::IdOfSlot(100), -1);
    EXPECT_EQ(ProgramValues::KeyOfSlot(100), nullptr);
    for (int slot = 141; slot < 162; ++slot) {
        EXPECT_EQ(block[slot], 0.0) << slot;
        EXPECT_EQ(ProgramValues::IdOfSlot(slot), -1) << slot;
    }
    // Slot 162 defaults to 1.0 rather than 0.
    EXPECT_EQ(block[162], 1.0);
    // The reserved ids 140 to 158 have keys but no slot, and id 159 lies past the last id.
    for (int id : {-1, 140, 158, 159, 1000})
        EXPECT_EQ(ProgramValues::SlotOfId(id), -1) << id;
    for (int slot : {-1, 163})
        EXPECT_EQ(ProgramValues::IdOfSlot(slot), -1) << slot;
}

// Basic Bass Drum differs from the plain slot defaults in exactly 15 slots. The pairs are ids read
// through GetParameter, so id 24 (OscFreq2) lives in slot 25.
TEST(SynthProgram, StartsAsBasicBassDrum)
{
    const SynthProgram program;
    EXPECT_EQ(program.name, "Basic Bass Drum");

    const std::pair<int, double> changed[] = {
        {4, 0.3},   {13, 0.05}, {21, 1.0},  {24, 0.55}, {25, 0.3},
        {33, 0.25}, {34, 0.05}, {42, 1.0},  {45, 0.45}, {46, 0.3},
        {55, 0.05}, {89, 0.4},  {90, 0.15}, {91, 0.7},  {94, 0.0},
    };
    const ProgramValues defaults;
    int differing = 0;
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot)
        differing += program.values[slot] != defaults[slot];
    EXPECT_EQ(differing, 15);
    for (auto [id, value] : changed)
        EXPECT_EQ(program.GetParameter(id), value) << id;

    // These values match the slot defaults: PitchBendRange, Volume, LimiterLevel and LimiterMode.
    EXPECT_EQ(program.GetParameter(87), 1.0 / 6.0);
    EXPECT_EQ(program.GetParameter(137), 0.705);
    EXPECT_EQ(program.GetParameter(138), 0.79);
    EXPECT_EQ(program.GetParameter(133), 1.0);
    EXPECT_EQ(program.values[162], 1.0);
}

// Each slot holds slot + 0.5, so the value read for an id shows which slot it came from; for
// example id 7 reads 3.5, which is slot 3.
TEST(SynthProgram, GetParameterReadsTheIdsSlot)
{
    SynthProgram program;
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot)
        program.values[slot] = slot + 0.5;
    const std::pair<int, int> idToSlot[] = {{7, 3},     {3, 4},     {139, 128}, {121, 129},
                                            {133, 139}, {137, 140}, {110, 101}, {100, 112}};
    for (auto [id, slot] : idToSlot)
        EXPECT_EQ(program.GetParameter(id), slot + 0.5) << id;
    // An id without a slot reads 0.0 rather than the value of any slot.
    for (int id : {140, 158, 159, -1})
        EXPECT_EQ(program.GetParameter(id), 0.0) << id;
}

// Values are clamped to [0, 1], except id 80 (BassLayerAmount), whose upper bound is 1.259. NaN of
// either sign is stored as 0, and an infinity is stored as the matching bound.
TEST(SynthProgram, SetParameterClampsAndIgnoresIdsWithoutSlot)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int id;
        double value;
        double stored;
    };
    const Case cases[] = {
        {5, 1.7, 1.0},  {5, -0.2, 0.0},   {5, 0.25, 0.25}, {5, nan, 0.0},   {5, -nan, 0.0},
        {5, inf, 1.0},  {5, -inf, 0.0},   {137, 0.3, 0.3}, {133, 0.0, 0.0}, {138, 0.5, 0.5},
        {80, 1.2, 1.2}, {80, 2.0, 1.259}, {80, nan, 0.0},  {80, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        SynthProgram program;
        program.SetParameter(c.id, c.value);
        EXPECT_EQ(program.GetParameter(c.id), c.stored) << c.id << " <- " << c.value;
    }

    const SynthProgram fresh;
    // Writing to an id without a slot must leave every slot unchanged.
    for (int id : {-1, 140, 150, 158, 159}) {
        SynthProgram program;
        program.SetParameter(id, 0.5);
        EXPECT_EQ(program.values.values, fresh.values.values) << id;
    }
}

// The table has 159 entries, 140 named parameters plus 19 reserved ones, covering ids 0 to 158
// once each with unique keys.
TEST(SynthProgram, KeyTableHoldsEveryIdOnce)
{
    const SynthProgram program;
    const auto& table = program.ParameterTable();
    ASSERT_EQ(table.size(), 159u);
    std::set<int> ids;
    std::set<std::string> keys;
    for (const auto& entry : table) {
        ids.insert(entry.id);
        keys.insert(entry.key);
    }
    EXPECT_EQ(ids.size(), 159u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 158);
    EXPECT_EQ(keys.size(), 159u);

    // Built in the file's line order, not the id order.
    EXPECT_EQ(table[1].id, 21);
    // An index into the table is not an id: entry 80 holds id 88 (PitchOnOff, slot 85), and entry
    // 140 holds the first reserved id.
    EXPECT_EQ(table[80].id, 88);
    EXPECT_EQ(table[140].id, 140);

    for (const SlotRow& row : kSlotRows) {
        EXPECT_EQ(program.KeyOfId(row.id), row.key);
        EXPECT_EQ(program.IdOfKey(row.key), row.id);
    }
    // Reserved keys use a two-digit number padded with a leading zero, and key n belongs to id 140
    // + n.
    for (int n = 0; n < 19; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "Reserved_%02d", n);
        EXPECT_EQ(program.KeyOfId(140 + n), key);
        EXPECT_EQ(program.IdOfKey(key), 140 + n);
    }
}

// Lookup compares whole strings and is case-sensitive. A key with an extra space, a prefix or a
// wrong case returns 159, and "Distortion" does not match "DistortionType".
TEST(SynthProgram, KeyLookupIsExact)
{
    const SynthProgram program;
    struct Case {
        const char* key;
        int id;
    };
    const Case cases[] = {{"Volume", 137},     {"volume", 159},         {"Volume ", 159},
                          {" Volume", 159},    {"Volum", 159},          {"", 159},
                          {"Distortion", 101}, {"DistortionType", 102}, {"OscWaveData", 159},
                          {"Name", 159},       {"Reserved_18", 158}};
    for (const Case& c : cases)
        EXPECT_EQ(program.IdOfKey(c.key), c.id) << '"' << c.key << '"';
    EXPECT_EQ(program.KeyOfId(101), "Distortion");
    EXPECT_EQ(program.KeyOfId(8), "OscFilterType1");
    // An id outside 0 to 158 has an empty key.
    EXPECT_EQ(program.KeyOfId(159), "");
    EXPECT_EQ(program.KeyOfId(-1), "");
}

// SetDefaults on values resets every slot, including slot 150 (no parameter) and slot 162, but
// does not touch the program's name.
TEST(SynthProgram, SetDefaultsKeepsTheName)
{
    SynthProgram program;
    program.name = "Mine";
    program.SetParameter(4, 0.9);
    program.values[150] = 3.0;
    program.values[162] = 0.5;
    program.values.SetDefaults();
    EXPECT_EQ(program.name, "Mine");
    // Id 4 is OscVolume1 in slot 5, and its default is 1.0.
    EXPECT_EQ(program.GetParameter(4), 1.0);
    EXPECT_EQ(program.values[150], 0.0);
    EXPECT_EQ(program.values[162], 1.0);
}

// A copy, whether by construction or by assignment, shares no state with its source, and that
// includes the public parameterTable.
TEST(SynthProgram, CopiesAreDeep)
{
    SynthProgram original;
    original.name = "Original";
    original.SetParameter(9, 0.125);

    SynthProgram copy(original);
    EXPECT_EQ(copy.values.values, original.values.values);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(copy.ParameterTable(), original.ParameterTable());

    copy.SetParameter(9, 0.75);
    copy.name = "Copy";
    // Renaming an entry in the copy's table must leave the original's KeyOfId unchanged.
    copy.parameterTable[0].key = "Changed";
    EXPECT_EQ(original.GetParameter(9), 0.125);
    EXPECT_EQ(original.name, "Original");
    EXPECT_EQ(original.KeyOfId(0), "Osc1OnOff");

    SynthProgram assigned;
    assigned = original;
    EXPECT_EQ(assigned.GetParameter(9), 0.125);
    EXPECT_EQ(assigned.name, "Original");
}
