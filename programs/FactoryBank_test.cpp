/*
 * Tests the factory bank that BuildFactoryPrograms returns: its order, names and section headings;
 * the exact value blocks of a few anchor programs; how many slots derived programs change from
 * their bases; value ranges and choice grids; setter behaviour; and the preset vector that
 * ToPresetValues builds. Most tests read one bank, built once and cached by Bank(). The helpers
 * compare whole ProgramValues blocks slot by slot, so a failure names the program, the slot and
 * the parameter id. The PresetValues fixture runs PrepareCurves in its constructor before any test
 * asks for a preset or a type table.
 */
#include "programs/FactoryBank.h"

#include "engine/core/ParamId.h"
#include "engine/core/ProgramValues.h"
#include "engine/distortion/Distortion.h"
#include "engine/distortion/DistortionDataProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Vorelan {
namespace {

// Builds the bank on first use and gives every test the same vector for the whole run.
// BuildingTwiceGivesEqualLists compares a fresh build against this cached one.
const std::vector<SynthProgram>& Bank()
{
    static const std::vector<SynthProgram> bank = BuildFactoryPrograms();
    return bank;
}

// Reads by parameter id through GetParameter rather than by slot index, so tests can name ParamId
// constants without mapping them to slots.
double Value(const SynthProgram& p, int id)
{
    return p.GetParameter(id);
}

// One parameter change for DefaultsWith and expectDelta: an id, which SlotOfId maps to its slot,
// and the value to store there.
struct IdValue {
    ParamId::Id id;
    double value;
};

// The default block with the given parameters changed.
ProgramValues DefaultsWith(std::initializer_list<IdValue> changes)
{
    ProgramValues v;
    // Starting from SetDefaults means only the listed ids differ from a default block. If an id is
    // listed twice, the later entry wins because the loop assigns in order.
    v.SetDefaults();
    for (const IdValue& c : changes)
        v[ProgramValues::SlotOfId(c.id)] = c.value;
    return v;
}

// Checks all kSlotCount slots, not only those with a parameter id. EXPECT_EQ keeps going after a
// mismatch, so one run reports every wrong slot with its program name, slot and id.
void ExpectBlock(const ProgramValues& expected, const SynthProgram& p)
{
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot)
        EXPECT_EQ(expected[slot], p.values[slot])
            << p.name << ", slot " << slot << " (id " << ProgramValues::IdOfSlot(slot) << ")";
}

// Slots whose values differ between two programs.
std::vector<int> DifferingSlots(const SynthProgram& a, const SynthProgram& b)
{
    // Slots come out in ascending order, so callers that compare against a list sort it first. The
    // comparison is an exact !=, which means a NaN slot always counts as differing.
    std::vector<int> slots;
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot)
        if (a.values[slot] != b.values[slot])
            slots.push_back(slot);
    return slots;
}

// Expected menu names in bank order. Names that begin and end with '#' are section headings,
// checked by position below. The array size is fixed by kFactoryProgramCount, so an extra
// initializer fails to compile.
const char* const kNames[kFactoryProgramCount] = {
    "Basic Bass Drum 1",
    "Basic Bass Drum 2 (soft)",
    "Basic Bass Drum 3 (click)",
    "Basic Kick Drum 1",
    "Basic Kick Drum 2",
    "Electronic Kick",
    "Tight Kick by QRT-512",
    "Laser Kick",
    "Pulse Beat",
    "Oldschool Bass Drum 1",
    "Oldschool Bass Drum 2",
    "Oldschool Bass Drum 3",
    "Oldschool Bass Drum 4",
    "Oldschool Bass Drum 5",
    "#HARDCORE BASS DRUMS#",
    "Mainstream Bass Drum 1",
    "Mainstream Bass Drum 2",
    "Mainstream Bass Drum 3",
    "Next-Millenium Kick",
    "Darkcore Bass Drum 1",
    "Darkcore Bass Drum 2",
    "Rawstyle Kick",
    "RQV Bass Drum",
    "RQV Kick Drum",
    "Plexi-Drum",
    "Industrial Bass Drum",
    "Low Q Bass Drum 1",
    "Low Q Bass Drum 2",
    "Re-Born",
    "Tarno Doomcore-Kick",
    "Deep-Underground-Beat",
    "Bass-Megastructure",
    "Terrorcore Beat 1",
    "Terrorcore Beat 2",
    "Killer Beat",
    "Dirty Beat",
    "Frenchcore Kick",
    "Speedcore Kick 1",
    "Speedcore Kick 2",
    "Bounce Kick 1",
    "Bounce Kick 2",
    "NoiseCore Kick",
    "Amiga 8-bit Powerkick 1",
    "Amiga 8-bit Powerkick 2",
    "Morvask Kick Drum 1",
    "Morvask Kick Drum 2",
    "Ostin Kick Drum 1",
    "Ostin Kick Drum 2",
    "Da Grox Pusher",
    "Gabber Kick 1",
    "Gabber Kick 2",
    "High Performance Beat",
    "Vorelan Kick Drum 1",
    "Vorelan Kick Drum 2",
    "Vorelan Kick Drum 3",
    "Vorelan Kick Drum 4",
    "Grox-Wenlo Kick",
    "Dark Matter Detector",
    "Industrial Crunch",
    "K.Vortan Bass Drum 1",
    "K.Vortan Bass Drum 2",
    "#DRUM AND FX SECTION#",
    "Drum Body by QRT-512",
    "Ride Cymbal by Jorin_Tell",
    "Closed Hihat by BertoQ",
    "Open Hihat by QRT-512",
    "Snare-Drum",
    "A Coder Ate My Pigeon",
    "Silver Submarine",
    "Laser FX",
    "Ocean-Waves by VelkorZT",
    "#BASS SECTION#",
    "Raw Bassground",
    "The shadow out of bass",
    "Underground Dub Bass",
    "The Sorcery of D&B Bass",
    "Deadly Spell D&B Bass",
    "The Holy Grox",
    "Fusion Bass 1",
    "Fusion Bass 2",
    "Acid Tube Bass by QRT-512",
    "#STRING INSTRUMENTS#",
    "Guitar by VelkorZT",
    "Erich Zann's Violin",
    "Virtual Cello",
    "Virtual Banjo",
    "#WIND INSTRUMENTS#",
    "Chinese Flute by Soomra",
    "Virtual Horn",
    "Virtual Harmonica",
    "Harmonica by VelkorZT",
    "Dark Organ by Tevlan Orsk",
    "#PAD SECTION#",
    "Synth Choir by QRT-512",
    "Relic Pad",
    "Raw Structured Pad",
    "Space-Cut Pad",
    "Prophecy Pad",
    "Delirium Pad",
    "#SYNTH SOUNDS#",
    "Alpha Saw",
    "PhaseRunner Saw",
    "Liquid Saw Motion",
    "HyperSaw Nova",
    "Classic Hardcore Lead",
    "Cyber Realizm",
    "Exothermic Hardstyle Lead",
    "Endothermic Hardcore Lead",
    "SquareCore Lead",
    "TwinPulse Lead",
    "Chip-Tune-Wenlo D-16",
    "Chip-Tune-Wenlo M-16",
    "8-bit Retro (major)",
    "8-bit Retro (minor)",
    "1980 Game-Nation",
    "Rudo's Happy Chord",
    "Positive Dub Madness",
    "High above the sky",
    "Dark Phuture Lead",
    "Event Horizon Lead (phased)",
    "Hard-D&B-Lead 1",
    "Filter Synth",
    "K.Vortan A-Y-Synth",
    "Big Pitcher",
    "Vibes 1",
    "Vibes 2",
    "Tubular Bells",
    "Basic Sine wave",
};

TEST(FactoryBank, HoldsTheProgramsInMenuOrderWithDistinctShortNames)
{
    const auto& bank = Bank();
    // ASSERT rather than EXPECT, so a bank of the wrong length stops the test before the loop
    // indexes past its end.
    ASSERT_EQ(kFactoryProgramCount, static_cast<int>(bank.size()));
    std::set<std::string> seen;
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        EXPECT_EQ(kNames[i], bank[i].name) << "position " << i;
        // size() counts bytes, so a name with multi-byte characters reaches the 27 limit sooner.
        EXPECT_LE(bank[i].name.size(), 27u) << bank[i].name;
        // set::insert reports false in .second for a name already seen, so any duplicate name
        // fails here.
        EXPECT_TRUE(seen.insert(bank[i].name).second) << bank[i].name;
        // Every program must carry the same parameter table as a default-constructed SynthProgram.
        EXPECT_EQ(SynthProgram().ParameterTable(), bank[i].ParameterTable()) << bank[i].name;
    }
}

TEST(FactoryBank, SectionEntriesStandAtTheirPositions)
{
    const std::set<int> sections = {14, 61, 71, 81, 86, 92, 99};
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        const std::string& name = Bank()[i].name;
        // A name counts as a heading only when it both begins and ends with '#'. The test fails
        // both ways: a heading at an unlisted position, or a hashed name anywhere else.
        const bool hashed = name.front() == '#' && name.back() == '#';
        EXPECT_EQ(sections.count(i) == 1, hashed) << "position " << i << " " << name;
    }
}

TEST(FactoryBank, ProgramZeroIsTheBasicBassDrum)
{
    // Because ExpectBlock checks every slot, program 0 must be exactly the defaults plus these
    // changes. The 5.0 / 9.0 values are index 5 on a ten-entry choice grid.
    ExpectBlock(DefaultsWith({{ParamId::kOscVolume1, 0.75},
                              {ParamId::kOsc1LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kOsc2LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kOsc3LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kEnvAttack, 0.0},
                              {ParamId::kFilterAttack, 0.0},
                              {ParamId::kEnvDecay, 0.25},
                              {ParamId::kFilterDecay, 0.25},
                              {ParamId::kEnvSustain, 0.0},
                              {ParamId::kFilterSustain, 0.0},
                              {ParamId::kEnvRelease, 0.005},
                              {ParamId::kFilterRelease, 0.005},
                              {ParamId::kAdsrShape, 0.5},
                              {ParamId::kBassLayerClick, 0.05},
                              {ParamId::kPitchAmount, 0.2},
                              {ParamId::kPitchDuration, 0.25},
                              {ParamId::kPitchPower, 0.75},
                              {ParamId::kLimiterMode, 0.0}}),
                Bank()[0]);
}

TEST(FactoryBank, ProgramFiveIsTheElectronicKick)
{
    // Like program 0, this block must match exactly. The distortion type 20 / 41 is index 20 of
    // 42, the table that HoldTheTypeTableThenTheParameters reads with TypeTable(20). The volume
    // works out as 0.705 × 0.668 ≈ 0.471.
    ExpectBlock(DefaultsWith({{ParamId::kOscWaveform1, 0.125},
                              {ParamId::kOscVolume1, 0.75},
                              {ParamId::kOsc1LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kOsc2LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kOsc3LfoTempoSync, 5.0 / 9.0},
                              {ParamId::kEnvAttack, 0.0},
                              {ParamId::kFilterAttack, 0.0},
                              {ParamId::kEnvDecay, 1.0},
                              {ParamId::kEnvSustain, 0.0},
                              {ParamId::kEnvRelease, 0.025},
                              {ParamId::kFilterRelease, 0.025},
                              {ParamId::kFilterDecay, 0.25},
                              {ParamId::kFilterSustain, 0.05},
                              {ParamId::kAdsrShape, 0.8},
                              {ParamId::kBassLayerAmount, 0.25},
                              {ParamId::kBassLayerClick, 0.2},
                              {ParamId::kNoteTransposeMode, 5.0 / 9.0},
                              {ParamId::kPitchAmount, 0.4},
                              {ParamId::kPitchDuration, 0.24},
                              {ParamId::kPitchPower, 1.0},
                              // The one value a level trim sets: 3.5 dB down.
                              {ParamId::kVolume, 0.705 * std::pow(10.0, -3.5 / 20.0)},
                              {ParamId::kDistortionType, 20.0 / 41.0}}),
                Bank()[5]);
}

TEST(FactoryBank, HardcoreSectionIsTheElectronicKickDriven)
{
    const SynthProgram& kick = Bank()[5];
    // Position 14 is the "#HARDCORE BASS DRUMS#" heading, yet it carries a full program.
    const SynthProgram& section = Bank()[14];
    EXPECT_EQ(0.4, Value(section, ParamId::kDistortion));
    EXPECT_EQ(0.0, Value(section, ParamId::kFilterTransition));
    // SlotOfId need not keep ids in order, so the two expected slots are sorted to match the
    // ascending output of DifferingSlots. Exactly these two slots may differ from program 5.
    std::vector<int> expected = {ProgramValues::SlotOfId(101), ProgramValues::SlotOfId(120)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, DifferingSlots(kick, section));
}

TEST(FactoryBank, SynthSectionIsTheBaseOfTheSynthesizerSounds)
{
    // Program 99, the "#SYNTH SOUNDS#" heading, is the base for later derived entries. Its
    // waveforms of 0.025 are index 1 of 41 (0.025 × 40 = 1).
    ExpectBlock(DefaultsWith({{ParamId::kOscWaveform1, 0.025},
                              {ParamId::kOscWaveform2, 0.025},
                              {ParamId::kOscWaveform3, 0.025},
                              {ParamId::kOscVolume1, 0.5},
                              {ParamId::kOsc2OnOff, 1.0},
                              {ParamId::kOsc3OnOff, 1.0},
                              {ParamId::kOscVolume2, 0.25},
                              {ParamId::kOscVolume3, 0.25},
                              {ParamId::kNoteTransposeMode, 0.0},
                              {ParamId::kPitchOnOff, 0.0},
                              {ParamId::kDistortionOnOff, 0.0},
                              {ParamId::kLimiterMode, 0.0},
                              {ParamId::kLimiterLevel, 1.0}}),
                Bank()[99]);
}

TEST(FactoryBank, GivenDeltasOfDerivedPrograms)
{
    const auto& bank = Bank();
    // Copies the base program's block, applies the listed changes, and requires the derived
    // program to match it in every slot.
    auto expectDelta = [&](int base, int derived, std::initializer_list<IdValue> changes) {
        ProgramValues expected = bank[base].values;
        for (const IdValue& c : changes)
            expected[ProgramValues::SlotOfId(c.id)] = c.value;
        ExpectBlock(expected, bank[derived]);
    };
    expectDelta(100, 103, {{ParamId::kUnisonVoices, 1.0}, {ParamId::kUnisonDetune, 0.3}});
    expectDelta(100, 108,
                {{ParamId::kOscWaveform1, 0.05},
                 {ParamId::kOscWaveform2, 0.05},
                 {ParamId::kOscWaveform3, 0.05}});
    // Programs 110 and 111 differ from 108 only in transpose mode, set to indices 8 and 9.
    // NotesPlayWhereTheNamesSay ties those indices to the arpeggio names.
    expectDelta(108, 110, {{ParamId::kNoteTransposeMode, 8.0 / 9.0}});
    expectDelta(108, 111, {{ParamId::kNoteTransposeMode, 1.0}});
    // If program 100 already had unison voices at 1.0, the 103 delta would change nothing in that
    // slot and would no longer show that 103 switches unison on.
    EXPECT_NE(Value(bank[100], ParamId::kUnisonVoices), 1.0);
}

// Derived programs are their base program with a fixed number of values changed (counting an
// output volume that only their level trims set apart, as for 109).
TEST(FactoryBank, DerivedProgramsChangeTheirBaseProgram)
{
    struct Derived {
        int position;
        int base;
        size_t changes;
    };
    // Bases form chains, for example 110 comes from 108, which comes from 100, which comes from
    // 99. Each count is taken against the direct base only.
    const Derived derived[] = {
        {14, 5, 2},     {100, 99, 18},  {101, 100, 18}, {102, 100, 22}, {103, 100, 2},
        {108, 100, 3},  {112, 100, 22}, {113, 100, 22}, {104, 102, 18}, {105, 102, 27},
        {106, 101, 20}, {107, 101, 16}, {109, 101, 11}, {117, 101, 33}, {110, 108, 1},
        {111, 108, 1},  {114, 99, 41},  {118, 99, 54},  {119, 99, 53},  {120, 99, 50},
        {125, 124, 26}, {126, 124, 24},
    };
    // Only the number of differing slots is checked, not which ones, except where
    // GivenDeltasOfDerivedPrograms lists them.
    for (const Derived& d : derived)
        EXPECT_EQ(d.changes, DifferingSlots(Bank()[d.base], Bank()[d.position]).size())
            << Bank()[d.position].name;
}

TEST(FactoryBank, LoudKicksSetTheirLimiterLevels)
{
    const double minus3 = std::pow(10.0, -3.0 / 20.0);
    const double minus6 = std::pow(10.0, -6.0 / 20.0);
    // All listed positions lie between 9 and 60, the kick section. Kicks that are in neither set
    // are not checked here.
    const std::set<int> at3 = {9,  21, 27, 28, 29, 30, 31, 36, 39, 40,
                               42, 43, 44, 45, 46, 47, 49, 50, 57, 58};
    const std::set<int> at6 = {32, 33, 34, 35, 37, 38, 41, 48, 51, 52, 53, 54, 55, 56, 59, 60};
    for (int i : at3)
        EXPECT_EQ(minus3, Value(Bank()[i], ParamId::kLimiterLevel)) << Bank()[i].name;
    for (int i : at6)
        EXPECT_EQ(minus6, Value(Bank()[i], ParamId::kLimiterLevel)) << Bank()[i].name;
    EXPECT_DOUBLE_EQ(0.7079457843841379, Value(Bank()[9], ParamId::kLimiterLevel));
    EXPECT_DOUBLE_EQ(0.5011872336272722, Value(Bank()[32], ParamId::kLimiterLevel));
}

TEST(FactoryBank, EveryValueLiesInItsRange)
{
    for (const SynthProgram& p : Bank()) {
        for (int id = 0; id < ProgramValues::kIdsWithSlot; ++id) {
            const double v = Value(p, id);
            // The sub-oscillator id may go up to 1.259; every other id has to stay within 0..1.
            const double upper = id == SynthProgram::kSubOscillatorId ? 1.259 : 1.0;
            // Written as two comparisons joined by &&, so a NaN value fails because every
            // comparison with NaN is false.
            EXPECT_TRUE(v >= 0.0 && v <= upper) << p.name << ", id " << id << " = " << v;
        }
        // Beyond the parameter ids, the block's fixed slots must hold fixed values: zero in the
        // unused slot and in every slot from kParameterSlotCount up to the transpose slot, and 1.0
        // in the transpose slot.
        EXPECT_EQ(0.0, p.values[ProgramValues::kUnusedSlot]) << p.name;
        for (int slot = ProgramValues::kParameterSlotCount; slot < ProgramValues::kTransposeSlot;
             ++slot)
            EXPECT_EQ(0.0, p.values[slot]) << p.name << ", slot " << slot;
        EXPECT_EQ(1.0, p.values[ProgramValues::kTransposeSlot]) << p.name;
    }
}

// Choice parameters hold index / (entries - 1); a value off that grid is a typing error in a
// program (a waveform written as 0.3 plays waveform 12, not the one meant).
TEST(FactoryBank, ChoiceValuesSitOnTheirIndexGrid)
{
    struct Choice {
        int id;
        int entries;
    };
    const Choice choices[] = {
        {ParamId::kOscWaveform1, 41},
        {ParamId::kOscWaveform2, 41},
        {ParamId::kOscWaveform3, 41},
        {ParamId::kOscFilterType1Left, 5},
        {ParamId::kOscFilterType1Right, 5},
        {ParamId::kOscFilterType2Left, 5},
        {ParamId::kOscFilterType2Right, 5},
        {ParamId::kOscFilterType3Left, 5},
        {ParamId::kOscFilterType3Right, 5},
        {ParamId::kOsc1LfoTempoSync, 10},
        {ParamId::kOsc2LfoTempoSync, 10},
        {ParamId::kOsc3LfoTempoSync, 10},
        {ParamId::kOsc1LfoMode, 5},
        {ParamId::kOsc2LfoMode, 5},
        {ParamId::kOsc3LfoMode, 5},
        {ParamId::kNoteTransposeMode, 10},
        {ParamId::kPitchBendRange, 7},
        {ParamId::kDistortionType, 42},
        {ParamId::kDistortionLoudness, 3},
        {ParamId::kDistortionInterpMode, 4},
        {ParamId::kDynShaperType, 3},
        {ParamId::kDynShaperMode, 4},
        {ParamId::kDynShaperPosNegBoth, 3},
        {ParamId::kFilterMode1, 4},
        {ParamId::kFilterMode2, 6},
        {ParamId::kFilterTransition, 3},
        {ParamId::kRingModulationWaveForm, 5},
        {ParamId::kPhaserTempoSync, 10},
        {ParamId::kOsc1OnOff, 2},
        {ParamId::kOsc2OnOff, 2},
        {ParamId::kOsc3OnOff, 2},
        {ParamId::kBassLayerSolo, 2},
        {ParamId::kBassLayerToFilter, 2},
        {ParamId::kBassLayerToFm, 2},
        {ParamId::kPitchOnOff, 2},
        {ParamId::kUnisonVoices, 2},
        {ParamId::kDistortionOnOff, 2},
        {ParamId::kDynShaperInvert, 2},
        {ParamId::kFilterOnOff, 2},
        {ParamId::kModulationOnOff, 2},
        {ParamId::kBypassFX, 2},
        {ParamId::kLimiterMode, 2},
    };
    for (const SynthProgram& p : Bank())
        for (const Choice& c : choices) {
            // Scaling by entries − 1 turns an on-grid value into a whole index, for example a
            // waveform of 0.125 × 40 = 5. The 1e-9 tolerance absorbs rounding in values like 5 / 9
            // × 9. For two-entry switches this forces the value to 0 or 1.
            const double scaled = Value(p, c.id) * (c.entries - 1);
            EXPECT_NEAR(std::round(scaled), scaled, 1e-9) << p.name << ", id " << c.id;
        }
}

TEST(FactoryBank, EverySetterStartsFromACleanBlock)
{
    for (int i = 0; i < kFactoryProgramCount; ++i) {
        // Position 14 reuses program 5's setter (asserted at 446), and the bank changes its result
        // afterwards, so setter output alone cannot equal the bank entry.
        if (i == 14)
            continue; // program 5's setter, changed by the bank
        SynthProgram fresh;
        SynthProgram used;
        // Filling every slot with 0.37 and setting a leftover name exposes any setter that leaves
        // a slot or the name unwritten: the used program would then differ from the fresh one.
        for (double& v : used.values.values)
            v = 0.37;
        used.name = "leftover";
        FactoryProgramSetterAt(i)(fresh);
        FactoryProgramSetterAt(i)(used);
        EXPECT_TRUE(DifferingSlots(fresh, used).empty()) << kNames[i];
        // The bank entry must equal the setter's output followed by ApplyLevelTrim for the same
        // position.
        ApplyLevelTrim(fresh, i);
        EXPECT_EQ(Bank()[i].values.values, fresh.values.values) << kNames[i];
        EXPECT_EQ(kNames[i], used.name);
    }
    EXPECT_EQ(FactoryProgramSetterAt(5), FactoryProgramSetterAt(14));
    // Indices outside 0..kFactoryProgramCount − 1 yield a null setter rather than wrapping or
    // clamping.
    EXPECT_EQ(nullptr, FactoryProgramSetterAt(-1));
    EXPECT_EQ(nullptr, FactoryProgramSetterAt(kFactoryProgramCount));
}

TEST(FactoryBank, NotesPlayWhereTheNamesSay)
{
    const auto& bank = Bank();
    auto mode = [&](int i) {
        // Rounds 9 × value to the nearest of the ten indices 0..9, for example 5 / 9 → 5 and 8 / 9
        // → 8. floor(x + 0.5) rounds halves up.
        return static_cast<int>(std::floor(9 * Value(bank[i], ParamId::kNoteTransposeMode) + 0.5));
    };
    // Bass and kick drums sit on the fixed kick pitches, decay while held and sweep down.
    for (int i = 0; i <= 60; ++i) {
        // Positions 0..60 include the heading at 14. The drum and FX entries from 61 to 70 are
        // checked by none of these loops.
        EXPECT_TRUE(mode(i) >= 3 && mode(i) <= 7) << bank[i].name;
        EXPECT_EQ(0.0, Value(bank[i], ParamId::kEnvSustain)) << bank[i].name;
        EXPECT_GT(Value(bank[i], ParamId::kPitchAmount), 0.0) << bank[i].name;
    }
    // From the basses on, every program follows the keys; the arpeggios only where named.
    for (int i = 71; i < kFactoryProgramCount; ++i) {
        EXPECT_TRUE(mode(i) <= 2 || mode(i) >= 8) << bank[i].name;
        const bool arpeggio = bank[i].name.find("Chord") != std::string::npos ||
                              bank[i].name.find("Retro") != std::string::npos ||
                              bank[i].name.find("Chip-Tune") != std::string::npos;
        // An index of 8 or above must appear exactly when the name contains "Chord", "Retro" or
        // "Chip-Tune". A new arpeggio program without one of these words fails here.
        EXPECT_EQ(arpeggio, mode(i) >= 8) << bank[i].name;
    }
    // Programs 112 and 113, the major and minor Retro programs, are pinned to indices 8 and 9.
    EXPECT_EQ(8, mode(112));
    EXPECT_EQ(9, mode(113));
    // Hardcore kicks are driven.
    for (int i = 15; i <= 60; ++i) {
        EXPECT_EQ(1.0, Value(bank[i], ParamId::kDistortionOnOff)) << bank[i].name;
        EXPECT_GT(Value(bank[i], ParamId::kDistortion), 0.0) << bank[i].name;
    }
}

TEST(FactoryBank, NoProgramRepeatsItsNeighbour)
{
    // Writing the bound as i + 1 < count keeps i + 1 inside the bank. Each program must differ
    // from the one before it in at least one slot.
    for (int i = 0; i + 1 < kFactoryProgramCount; ++i)
        EXPECT_FALSE(DifferingSlots(Bank()[i], Bank()[i + 1]).empty()) << kNames[i + 1];
}

TEST(FactoryBank, BuildingTwiceGivesEqualLists)
{
    const std::vector<SynthProgram> again = BuildFactoryPrograms();
    ASSERT_EQ(Bank().size(), again.size());
    for (size_t i = 0; i < again.size(); ++i) {
        // Values and names must match. The two bank vectors are compared entry by entry rather
        // than as whole SynthPrograms.
        EXPECT_EQ(Bank()[i].values.values, again[i].values.values) << i;
        EXPECT_EQ(Bank()[i].name, again[i].name) << i;
    }
}

class PresetValues : public ::testing::Test {
protected:
    PresetValues() { distortion.PrepareCurves(); }
    DistortionDataProvider provider;
    // Members are initialized in declaration order, so provider exists before distortion is
    // constructed from it. Moving the two lines apart in order would hand Distortion an
    // unconstructed provider.
    Distortion distortion{provider};
};

TEST_F(PresetValues, HoldTheTypeTableThenTheParameters)
{
    const SynthProgram& kick = Bank()[5];
    const std::vector<double> preset = kick.ToPresetValues(distortion);
    // 671 = 512 type-table values followed by 159 parameter entries, with parameter id n at offset
    // 512 + n.
    ASSERT_EQ(671u, preset.size());
    const double* table = distortion.TypeTable(20);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(table[i], preset[i]) << i;
    // 0.125, 0.25 and 20 / 41 are values from the Electronic Kick block, read at their ids'
    // offsets.
    EXPECT_EQ(0.125, preset[512 + 1]);
    EXPECT_EQ(0.25, preset[512 + 80]);
    EXPECT_EQ(20.0 / 41.0, preset[512 + 102]);
    for (int id = 0; id < 140; ++id)
        EXPECT_EQ(kick.GetParameter(id), preset[512 + id]) << id;
    // Ids 140..158 have no slot here and must come out as zero.
    for (int id = 140; id < 159; ++id)
        EXPECT_EQ(0.0, preset[512 + id]) << id;
}

TEST_F(PresetValues, TypeIsClampedAndNanCountsAsLinear)
{
    struct Case {
        double stored;
        int type;
    };
    // The test expects the stored value to map to round(value × 41), clamped to 0..41, for example
    // 0.0125 × 41 = 0.5125 → 1. Values out of range clamp (7.0 → 41, −3.0 → 0), and NaN gives type
    // 0.
    const Case cases[] = {{0.0, 0},
                          {20.0 / 41.0, 20},
                          {0.0125, 1},
                          {1.0, 41},
                          {7.0, 41},
                          {-3.0, 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SynthProgram p;
        // Id 102 holds the distortion type: its 20 / 41 reappears at preset[512 + 102] in the
        // previous test.
        p.values[ProgramValues::SlotOfId(102)] = c.stored;
        const std::vector<double> preset = p.ToPresetValues(distortion);
        const double* table = distortion.TypeTable(c.type);
        EXPECT_TRUE(std::equal(table, table + 512, preset.begin())) << c.stored;
    }
}

} // namespace
} // namespace Vorelan
