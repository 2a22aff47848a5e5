/*
 * Checks the parameter table against a plug declared from it. The fixture builds a plug with the
 * instrument's configuration and declares all 159 ids from a block whose slots each hold a
 * different value. The tests then read each record back through GetParam and compare it with the
 * table's own Find, All and choice helpers. They cover names, labels, groups, ranges, steps,
 * display precision and text, the repetition of oscillator 1 in oscillators 2 and 3, values and
 * defaults taken from program slots, normalisation, choice rounding, choice name lists, and which
 * ids each panel declares. The last two tests use their own plugs, so each panel can be seen in
 * isolation.
 */
#include "plugin/ParameterTable.h"

#include "engine/core/ProgramValues.h"
#include "platform/iplug/IPlugBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// The plug configuration the tests share. The parameter count of 159 makes GetParam valid for
// every table id, including the reserved 140..158. The preset count and channel string are passed
// through as they stand.
IPlugConfig InstrumentConfig()
{
    IPlugConfig config;
    config.paramCount = 159;
    config.presetCount = 128;
    config.channelIO = "0-1 0-2";
    return config;
}

// A program block whose every slot holds its own distinct value, so a wrong slot shows.
Vorelan::ProgramValues DistinctBlock()
{
    // Slot k holds 0.001 * (k + 1): slot 0 gives 0.001, slot 3 gives 0.004. No slot is 0, so a
    // value read from the wrong slot, or never set, differs from the expected one.
    Vorelan::ProgramValues block;
    for (int slot = 0; slot < Vorelan::ProgramValues::kSlotCount; ++slot)
        block[slot] = 0.001 * (slot + 1);
    return block;
}

// The plug is constructed before SetUp runs, and SetUp fills it with every record. Each TEST_F
// therefore starts from a fully declared plug reading the distinct block.
class DeclaredTable : public ::testing::Test {
protected:
    void SetUp() override { ParameterTable::DeclareAll(plug, block); }
    IPlugBase plug{InstrumentConfig()};
    Vorelan::ProgramValues block = DistinctBlock();
};

} // namespace

// The decimals column follows the step: 1.0 gives 0, 0.2 gives 1, 0.25 gives 2, 0.001 gives 3, and
// 1/7, 1/3 and 1/6 give 6. Entries and choices are unrelated to the step. Id 14 has step 0.001 but
// 2 entries, and id 102 has 42 entries at step 0.001.
TEST_F(DeclaredTable, RepresentativeRecords)
{
    struct Case {
        int id;
        const char* name;
        const char* label;
        const char* group;
        double maximum;
        double step;
        int decimals;
        int entries;
        ChoiceList choices;
    } cases[] = {
        {0, "Oscillator 1 On/Off", "", "Oscillator 1", 1.0, 1.0, 0, 2, ChoiceList::kNone},
        {1, "Osc1 Waveform", "", "Oscillator 1", 1.0, 0.001, 3, 41, ChoiceList::kWaveform},
        {11, "Osc1 Filter Type Left", "", "Oscillator 1", 1.0, 0.2, 1, 5,
         ChoiceList::kOscFilterType},
        {13, "Osc1 LFO1 Freq.", "Hz", "Oscillator 1", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {14, "Link All LFOs To LFO1", "", "Oscillator 1", 1.0, 0.001, 3, 2, ChoiceList::kNone},
        {15, "Osc1 LFO1 Tempo Sync", "", "Oscillator 1", 1.0, 0.1, 1, 10, ChoiceList::kLfoRate},
        {16, "Osc1 LFO1 Waveform", "", "Oscillator 1", 1.0, 0.001, 3, 5,
         ChoiceList::kLfoSignalType},
        {22, "Osc2 Waveform", "", "Oscillator 2", 1.0, 0.001, 3, 41, ChoiceList::kWaveform},
        {35, "Link All LFOs To LFO2", "", "Oscillator 2", 1.0, 0.001, 3, 2, ChoiceList::kNone},
        {42, "Oscillator 3 On/Off", "", "Oscillator 3", 1.0, 1.0, 0, 2, ChoiceList::kNone},
        {55, "Osc3 LFO3 Freq.", "Hz", "Oscillator 3", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {62, "Osc3 LFO3 to Pan", "", "Oscillator 3", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {65, "Volume Envelope Sustain", "%", "Volume ADSR", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {74, "Filter Envelope Duration", "s", "Filter ADSR", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {78, "Filter Envelope To Dyn. Shaper", "", "Filter ADSR", 1.0, 0.001, 3, 0,
         ChoiceList::kNone},
        {79, "ADSR Envelope Shape", "", "Volume ADSR", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {80, "Sub-Osc Amount", "", "Sub-Oscillator", 1.259, 0.001, 3, 0, ChoiceList::kNone},
        {85, "Global transpose", "", "Note/Transpose", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {86, "Note transpose mode", "", "Note/Transpose", 1.0, 0.1, 1, 10, ChoiceList::kNoteMode},
        {87, "Pitch-Bend Range", "", "Pitch Bend", 1.0, 1.0 / 7.0, 6, 7, ChoiceList::kNone},
        {93, "Unison Voices", "", "Unison", 1.0, 0.001, 3, 2, ChoiceList::kNone},
        {95, "FM 1.00 carrier amount", "", "FM Modulation", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {99, "EQ Low-Pass/High-Pass Filter", "", "3-Band Equalizer", 1.0, 0.001, 3, 0,
         ChoiceList::kNone},
        {102, "Distortion Type", "", "Distortion/Dynamic Shaper", 1.0, 0.001, 3, 42,
         ChoiceList::kDistortionType},
        {103, "Distortion Mode", "", "Distortion/Dynamic Shaper", 1.0, 1.0 / 3.0, 6, 3,
         ChoiceList::kNone},
        {110, "Bit-Crash Quantization", "", "Distortion/Dynamic Shaper", 1.0, 0.001, 3, 0,
         ChoiceList::kNone},
        {116, "Filter Cutoff Frequency", "Hz", "Filter FX", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {118, "Filter 1 Type", "", "Filter FX", 1.0, 0.25, 2, 4, ChoiceList::kFilterUnitType1},
        {119, "Filter 2 Type", "", "Filter FX", 1.0, 1.0 / 6.0, 6, 6, ChoiceList::kFilterUnitType2},
        {123, "Ring Modulation Frequency", "Hz", "Modulation FX", 1.0, 0.1, 1, 0,
         ChoiceList::kNone},
        {127, "Phaser Rate", "Hz", "Modulation FX", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {130, "Tempo Delay Dump", "", "Tempo Delay", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {133, "Output Limiter Mode", "", "Output", 1.0, 0.25, 2, 2, ChoiceList::kNone},
        {137, "Output Volume", "", "Output", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {139, "Phaser Tempo Sync", "", "Modulation FX", 1.0, 0.1, 1, 10, ChoiceList::kLfoRate},
        {140, "Reserved Parameter 00", "", "Reserved Group", 1.0, 0.001, 3, 0, ChoiceList::kNone},
        {158, "Reserved Parameter 18", "", "Reserved Group", 1.0, 0.001, 3, 0, ChoiceList::kNone},
    };
    for (const Case& c : cases) {
        // Tags every failure inside the loop with the id of the case being checked.
        SCOPED_TRACE(c.id);
        const IParamRecord* p = plug.GetParam(c.id);
        ASSERT_NE(p, nullptr);
        // Switches and choices are declared as doubles too. Their stepping lives only in the
        // table's entries field, never in the plug record.
        EXPECT_EQ(p->GetType(), IParamRecord::Type::kDouble);
        EXPECT_EQ(p->GetName(), c.name);
        EXPECT_EQ(p->GetLabel(), c.label);
        EXPECT_EQ(p->GetGroup(), c.group);
        EXPECT_EQ(p->GetMin(), 0.0);
        EXPECT_EQ(p->GetMax(), c.maximum);
        EXPECT_EQ(p->GetStep(), c.step);
        EXPECT_EQ(p->GetShape(), 1.0);
        EXPECT_EQ(p->GetDisplayPrecision(), c.decimals);
        const ParameterSpec* spec = ParameterTable::Find(c.id);
        ASSERT_NE(spec, nullptr);
        // Entries and choices are read from the table spec, because the plug record has no such
        // fields.
        EXPECT_EQ(spec->entries, c.entries);
        EXPECT_EQ(spec->choices, c.choices);
    }
}

TEST_F(DeclaredTable, DisplayPrecisionOfEveryId)
{
    // Every id not listed in these four sets is expected to show 3 decimals.
    const std::set<int> zero = {0, 21, 42, 81, 82, 83, 88, 100, 106, 113, 121, 132};
    const std::set<int> one = {11, 12, 15, 32, 33, 36, 53, 54, 57, 86, 123, 124, 139};
    const std::set<int> two = {118, 133};
    const std::set<int> six = {87, 103, 107, 109, 119, 120};
    for (int id = 0; id < ParameterTable::kCount; ++id) {
        int expected = zero.count(id)  ? 0
                       : one.count(id) ? 1
                       : two.count(id) ? 2
                       : six.count(id) ? 6
                                       : 3;
        EXPECT_EQ(plug.GetParam(id)->GetDisplayPrecision(), expected) << id;
    }
    // Each value is set directly and formatted with its id's precision. With one decimal, 0.55
    // prints as "0.6". Id 80 shows its real value, 1.259, not the normalised 1. For id 87, 0.5 is
    // not a multiple of 1/7, yet it prints as "0.500000": Set does not snap to the step.
    struct Text {
        int id;
        double value;
        const char* text;
    } texts[] = {{0, 1.0, "1"},
                 {11, 0.4, "0.4"},
                 {13, 0.25, "0.250"},
                 {118, 0.5, "0.50"},
                 {87, 3.0 / 6.0, "0.500000"},
                 {87, 1.0, "1.000000"},
                 {80, 1.259, "1.259"},
                 {123, 0.55, "0.6"}};
    for (const Text& t : texts) {
        plug.GetParam(t.id)->Set(t.value);
        EXPECT_EQ(plug.GetParam(t.id)->GetDisplayText(), t.text) << t.id;
    }
}

// Scanning ids in order and collapsing repeated groups should yield each group once, in the
// expected sequence. The longest name is 30 bytes, which fits the 31-byte limit of ParameterSpec.
TEST_F(DeclaredTable, EveryRecordIsDeclaredWithItsGroupInIdOrder)
{
    std::vector<std::string> groups;
    size_t longest = 0;
    for (int id = 0; id < ParameterTable::kCount; ++id) {
        const IParamRecord* p = plug.GetParam(id);
        ASSERT_EQ(p->GetType(), IParamRecord::Type::kDouble) << id;
        EXPECT_EQ(ParameterTable::Find(id)->id, id);
        longest = std::max(longest, p->GetName().size());
        // Id 79 sits in "Volume ADSR" after the "Filter ADSR" ids. Id 139 sits in "Modulation FX"
        // after the "Output" ids. Counting them would add extra runs to the list.
        if (id == 79 || id == 139)
            continue; // they belong to their panels' groups, out of id order
        if (groups.empty() || groups.back() != p->GetGroup())
            groups.push_back(p->GetGroup());
    }
    EXPECT_EQ(longest, 30u); // "Filter Envelope To Dyn. Shaper"
    std::vector<std::string> expected = {"Oscillator 1",
                                         "Oscillator 2",
                                         "Oscillator 3",
                                         "Volume ADSR",
                                         "Filter ADSR",
                                         "Sub-Oscillator",
                                         "Note/Transpose",
                                         "Pitch Bend",
                                         "Pitch Envelope",
                                         "Unison",
                                         "FM Modulation",
                                         "3-Band Equalizer",
                                         "Distortion/Dynamic Shaper",
                                         "Filter FX",
                                         "Modulation FX",
                                         "Tempo Delay",
                                         "Output",
                                         "Reserved Group"};
    EXPECT_EQ(groups, expected);
    // Find accepts only 0..158, so -1 and 159 give null. All covers exactly those 159 rows.
    EXPECT_EQ(ParameterTable::Find(-1), nullptr);
    EXPECT_EQ(ParameterTable::Find(159), nullptr);
    EXPECT_EQ(ParameterTable::All().size(), 159u);
}

// Oscillator n's copy of oscillator 1's id k is 21 * (n - 1) + k. For example, k = 13 and n = 3
// give id 55, and "Osc1 LFO1 Freq." becomes "Osc3 LFO3 Freq.". Each pattern's first occurrence is
// rewritten with the oscillator number. Groups are not compared, because they differ by design.
TEST_F(DeclaredTable, OscillatorsTwoAndThreeRepeatOscillatorOne)
{
    for (int k = 0; k <= 20; ++k) {
        const ParameterSpec* one = ParameterTable::Find(k);
        for (int n = 2; n <= 3; ++n) {
            const ParameterSpec* other = ParameterTable::Find(21 * (n - 1) + k);
            std::string name = one->name;
            for (auto [from, to] :
                 {std::pair<std::string, std::string>{"Oscillator 1", "Oscillator "},
                  {"Osc1", "Osc"},
                  {"LFO1", "LFO"}}) {
                size_t at = name.find(from);
                if (at != std::string::npos)
                    name.replace(at, from.size(), to + std::to_string(n));
            }
            EXPECT_EQ(other->name, name);
            EXPECT_STREQ(other->label, one->label);
            EXPECT_EQ(other->step, one->step);
            EXPECT_EQ(other->entries, one->entries);
            EXPECT_EQ(other->choices, one->choices);
        }
    }
}

// Each non-reserved id must take both its value and its default from its own slot. The slot map is
// not the identity: kOscFreq1 reads slot 4, kOscPitch1 reads slot 3 and kVolume reads slot 140.
TEST_F(DeclaredTable, ValuesAndDefaultsComeFromTheProgramSlots)
{
    for (int id = 0; id < ParameterTable::kFirstReserved; ++id) {
        double slotValue = block[Vorelan::ProgramValues::SlotOfId(id)];
        EXPECT_EQ(plug.GetParam(id)->Value(), slotValue) << id;
        EXPECT_EQ(plug.GetParam(id)->GetDefault(), slotValue) << id;
    }
    // Spot checks of the id-to-slot map as the table reads it.
    EXPECT_EQ(plug.GetParam(ParamId::kOscFreq1)->Value(), block[4]);
    EXPECT_EQ(plug.GetParam(ParamId::kOscPitch1)->Value(), block[3]);
    EXPECT_EQ(plug.GetParam(ParamId::kVolume)->Value(), block[140]);
    EXPECT_EQ(plug.GetParam(ParamId::kOscModFrequency3)->Value(),
              block[Vorelan::ProgramValues::SlotOfId(ParamId::kOscModFrequency3)]);
    // Two neighbouring ids of oscillator 3 must read different slots, which catches a map that
    // sends both to one slot.
    EXPECT_NE(plug.GetParam(ParamId::kOscModFrequency3)->Value(),
              block[Vorelan::ProgramValues::SlotOfId(ParamId::kOscFreqModAmount3)]);
    for (int id = ParameterTable::kFirstReserved; id < ParameterTable::kCount; ++id) {
        EXPECT_EQ(plug.GetParam(id)->Value(), 0.0);
        EXPECT_EQ(plug.GetParam(id)->GetDefault(), 0.0);
        char name[32];
        // The two-digit index counts from 140, so id 158 is named "Reserved Parameter 18".
        std::snprintf(name, sizeof name, "Reserved Parameter %2.2d", id - 140);
        EXPECT_EQ(plug.GetParam(id)->GetName(), name);
    }
    // Restoring the default returns to the slot's value.
    plug.SetParamFromGui(ParamId::kOscModFrequency3, 0.9);
    plug.SetParamFromGui(ParamId::kOscModFrequency3,
                         plug.GetParam(ParamId::kOscModFrequency3)->GetDefaultNormalized());
    EXPECT_EQ(plug.GetParam(ParamId::kOscModFrequency3)->Value(),
              block[Vorelan::ProgramValues::SlotOfId(ParamId::kOscModFrequency3)]);

    // A sub-oscillator amount above 1 in the block stays as it is.
    Vorelan::ProgramValues loud;
    // Only the sub-oscillator slot is set here. Redeclaring just that panel on the same plug
    // replaces id 80's value. Because its maximum is 1.259, a stored 1.259 normalises to 1.0 and
    // is not clamped down to 1.
    loud[Vorelan::ProgramValues::SlotOfId(ParamId::kBassLayerAmount)] = 1.259;
    ParameterTable::DeclarePanel(plug, Panel::kSubOscillator, loud);
    EXPECT_EQ(plug.GetParam(ParamId::kBassLayerAmount)->Value(), 1.259);
    EXPECT_EQ(plug.GetParam(ParamId::kBassLayerAmount)->GetNormalized(), 1.0);
}

// Setting normalised n gives the real value n for every id except 80, where the value is 1.259 *
// n. For example, 0.5 on id 80 gives 0.6295.
TEST_F(DeclaredTable, NormalisedEqualsRealExceptForTheSubOscillatorAmount)
{
    for (int id = 0; id < ParameterTable::kCount; ++id) {
        for (double n : {0.0, 0.37, 0.5, 1.0}) {
            plug.SetParamFromGui(id, n);
            double expected = id == 80 ? 1.259 * n : n;
            EXPECT_DOUBLE_EQ(plug.GetParam(id)->Value(), expected) << id;
            EXPECT_DOUBLE_EQ(plug.GetParam(id)->GetNormalized(), n) << id;
        }
    }
    plug.SetParamFromGui(ParamId::kBassLayerAmount, 0.5);
    EXPECT_DOUBLE_EQ(plug.GetParam(ParamId::kBassLayerAmount)->Value(), 0.6295);
}

TEST_F(DeclaredTable, ChoicesStoreIndexOverNMinusOneAndReadBackRounded)
{
    int choiceIds = 0;
    // Only specs with at least two entries count as stepped. There are 45 of them, including
    // switches and stepped knobs with no names.
    for (const ParameterSpec& spec : ParameterTable::All()) {
        if (spec.entries < 2)
            continue;
        ++choiceIds;
        int last = spec.entries - 1;
        // ChoiceValue(k) is k / (N - 1). The plug stores that value as it is, and ChoiceIndex must
        // map it back to k. For named lists, the list length must also equal N.
        for (int k = 0; k <= last; ++k) {
            double v = ParameterTable::ChoiceValue(spec.id, k);
            EXPECT_EQ(v, static_cast<double>(k) / last);
            plug.SetParamFromGui(spec.id, v);
            EXPECT_EQ(plug.GetParam(spec.id)->Value(), v) << spec.id; // stored unrounded
            EXPECT_EQ(ParameterTable::ChoiceIndex(spec.id, v), k) << spec.id;
        }
        if (spec.choices != ChoiceList::kNone) {
            EXPECT_EQ(ParameterTable::ChoiceCount(spec.choices), spec.entries) << spec.id;
        }
    }
    EXPECT_EQ(choiceIds, 45);

    // Traces of floor(x (N - 1) + 0.5). For id 11 (N = 5), 0.62 gives 2.98, so index 2, and 0.63
    // gives 3.02, so index 3. An input of 1.5 is clamped to 1, giving 4, while -1 and NaN give 0.
    // For id 102 (N = 42), 0.5 gives 21. For id 87 (N = 7), 0.25 gives 2. For id 93 (N = 2), 0.49
    // gives 0 and 0.5 gives 1. Id 13 has no entries, so any value gives 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int id;
        double value;
        int index;
    } cases[] = {{11, 0.5, 2},  {11, 0.62, 2}, {11, 0.63, 3},  {11, nan, 0},
                 {11, 1.5, 4},  {11, -1.0, 0}, {102, 0.5, 21}, {87, 0.25, 2},
                 {93, 0.49, 0}, {93, 0.5, 1},  {13, 0.7, 0}};
    for (Case c : cases)
        EXPECT_EQ(ParameterTable::ChoiceIndex(c.id, c.value), c.index) << c.id << " " << c.value;
    // ChoiceValue clamps the index to 0..N-1: index 9 on id 11 gives 1.0 and index -3 gives 0.0.
    EXPECT_EQ(ParameterTable::ChoiceValue(11, 9), 1.0);
    EXPECT_EQ(ParameterTable::ChoiceValue(11, -3), 0.0);
}

// No plug is needed here, because choice names come from the table's lists alone. Every in-range
// entry must have a name. One step outside the list at either end, and the kNone list, give an
// empty string.
TEST(ParameterTable, ChoiceNamesComeFromTheirLists)
{
    for (ChoiceList list :
         {ChoiceList::kWaveform, ChoiceList::kOscFilterType, ChoiceList::kLfoRate,
          ChoiceList::kLfoSignalType, ChoiceList::kNoteMode, ChoiceList::kDistortionType,
          ChoiceList::kFilterUnitType1, ChoiceList::kFilterUnitType2}) {
        int n = ParameterTable::ChoiceCount(list);
        ASSERT_GT(n, 0);
        for (int k = 0; k < n; ++k)
            EXPECT_FALSE(ParameterTable::ChoiceEntryName(list, k).empty()) << k;
        EXPECT_EQ(ParameterTable::ChoiceEntryName(list, -1), "");
        EXPECT_EQ(ParameterTable::ChoiceEntryName(list, n), "");
    }
    EXPECT_EQ(ParameterTable::ChoiceEntryName(ChoiceList::kNone, 0), "");
    EXPECT_EQ(ParameterTable::ChoiceEntryName(ChoiceList::kLfoRate, 0), "off");
    EXPECT_EQ(ParameterTable::ChoiceEntryName(ChoiceList::kFilterUnitType1, 2), "RBJ BandPass 1");
    EXPECT_EQ(ParameterTable::ChoiceEntryName(ChoiceList::kFilterUnitType2, 5),
              "Butterworth BandStop 12dB");
}

// Each panel gets a fresh plug, so only that panel's ids become doubles and the rest stay kNone.
// The scan within a panel runs by ascending id. This test therefore fixes each panel's id set and
// the panel order, but not the order of ids inside a panel.
TEST(ParameterTable, PanelsDeclareTheirIdsInBuildOrder)
{
    // Panel order of the editor, each panel's ids as the builders declare them.
    std::vector<int> expected;
    auto range = [&](int first, int last) {
        for (int id = first; id <= last; ++id)
            expected.push_back(id);
    };
    // The Volume envelope declares 63..69 and then 79, and the Modulation FX panel adds 139 after
    // 121..127. This matches the bracketed ranges in the Panel enum.
    range(88, 92), range(0, 20), range(21, 41), range(42, 62), range(63, 69), range(79, 79),
        range(70, 78), range(93, 94), range(95, 95), range(85, 86), range(80, 84), range(87, 87),
        range(113, 120), range(121, 127), range(139, 139), range(100, 112), range(96, 99),
        range(128, 131), range(132, 138);

    std::vector<int> declared;
    // A default block is enough here, because this test checks which ids are declared, not their
    // values.
    Vorelan::ProgramValues block;
    for (Panel panel : ParameterTable::kPanelOrder) {
        IPlugBase plug(InstrumentConfig());
        ParameterTable::DeclarePanel(plug, panel, block);
        for (int id = 0; id < ParameterTable::kCount; ++id)
            if (plug.GetParam(id)->GetType() == IParamRecord::Type::kDouble)
                declared.push_back(id);
    }
    EXPECT_EQ(declared, expected);

    // DeclareReserved alone must declare 140 and leave 139 (the phaser's tempo sync, declared by
    // the Modulation FX panel) undeclared.
    IPlugBase reservedOnly(InstrumentConfig());
    ParameterTable::DeclareReserved(reservedOnly);
    EXPECT_EQ(reservedOnly.GetParam(ParamId::kPhaserTempoSync)->GetType(),
              IParamRecord::Type::kNone);
    EXPECT_EQ(reservedOnly.GetParam(140)->GetType(), IParamRecord::Type::kDouble);
}
