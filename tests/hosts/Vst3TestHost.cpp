// Loads a built VST3 module as a host does and drives it through its interfaces.
// Usage: gw_vst3_test_host <bundle>/Contents/x86_64-linux/<name>.so [gtest options]

#include "tests/hosts/HostSignal.h"
#include "tests/hosts/Vst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace vst3host;

using namespace host_signal;

namespace {

std::string gModulePath;

bool IsGroxWenlo(const v3_class_info_2& info)
{
    return std::string(info.name) == "GroxWenlo 1.8.3 FREE";
}

// The program-change parameter's id and its last step (0 without one).
std::pair<v3_param_id, int32_t> ProgramParameter(Instance& instance)
{
    auto& ctrl = instance.Ctrl().ctrl;
    for (int32_t i = 0; i < ctrl.get_parameter_count(instance.controller); ++i) {
        v3_param_info param{};
        if (ctrl.get_parameter_info(instance.controller, i, &param) == V3_OK &&
            (param.flags & V3_PARAM_PROGRAM_CHANGE) != 0)
            return {param.param_id, param.step_count};
    }
    return {0, 0};
}

void SelectProgram(Instance& instance, int program)
{
    const auto [id, last] = ProgramParameter(instance);
    instance.Ctrl().ctrl.set_parameter_normalised(instance.controller, id,
                                                  last > 0 ? double(program) / last : 0.0);
}

// The instrument's own parameters: ids 0, 1, 2 ... before the module's extra ones.
int InstrumentParameterCount(Instance& instance)
{
    auto& ctrl = instance.Ctrl().ctrl;
    int count = 0;
    for (int32_t i = 0; i < ctrl.get_parameter_count(instance.controller); ++i) {
        v3_param_info param{};
        if (ctrl.get_parameter_info(instance.controller, i, &param) != V3_OK ||
            param.param_id != static_cast<v3_param_id>(i) ||
            (param.flags & (V3_PARAM_IS_BYPASS | V3_PARAM_PROGRAM_CHANGE)) != 0)
            break;
        ++count;
    }
    return count;
}

// The parameter the module maps MIDI pitch bend to.
v3_param_id BendParameter(Instance& instance)
{
    void* object = nullptr;
    Vtbl<v3_funknown>(instance.component)
        ->query_interface(instance.component, v3_midi_mapping_iid, &object);
    if (object == nullptr)
        throw std::runtime_error("no MIDI mapping");
    auto** mapping = static_cast<v3_midi_mapping**>(object);
    v3_param_id id = 0;
    Vtbl<v3_midi_mapping_cpp>(mapping)->map.get_midi_controller_assignment(mapping, 0, 0, 129, &id);
    Vtbl<v3_funknown>(mapping)->unref(mapping);
    return id;
}

class Vst3Module : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = std::make_unique<Module>(gModulePath); }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override
    {
        factory = module->getFactory();
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(Vtbl<v3_plugin_factory_cpp>(factory)->v2.get_class_info_2(factory, 0, &info),
                  V3_OK);
    }
    void TearDown() override
    {
        if (factory != nullptr)
            Vtbl<v3_funknown>(factory)->unref(factory);
    }

    std::unique_ptr<Instance> Make(double rate = 48000.0, int block = 128,
                                   int32_t size = V3_SAMPLE_64,
                                   const std::function<void(Instance&)>& beforeSetup = {})
    {
        return std::make_unique<Instance>(factory, info.class_id, rate, block, size, beforeSetup);
    }

    static std::unique_ptr<Module> module;
    v3_plugin_factory** factory = nullptr;
    v3_class_info_2 info{};
};
std::unique_ptr<Module> Vst3Module::module;

TEST_F(Vst3Module, FactoryDescribesOneClass)
{
    auto& table = *Vtbl<v3_plugin_factory_cpp>(factory);
    v3_factory_info factoryInfo{};
    ASSERT_EQ(table.v1.get_factory_info(factory, &factoryInfo), V3_OK);
    EXPECT_EQ(factoryInfo.flags, 0x10);
    EXPECT_EQ(table.v1.num_classes(factory), 1);
    v3_class_info basic{};
    EXPECT_EQ(table.v1.get_class_info(factory, 0, &basic), V3_OK);
    EXPECT_EQ(table.v1.get_class_info(factory, 1, &basic), V3_INVALID_ARG);
    EXPECT_EQ(table.v1.get_class_info(factory, 0, nullptr), V3_INVALID_ARG);
    EXPECT_EQ(basic.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(basic.category, "Audio Module Class");
    EXPECT_STREQ(basic.name, info.name);
    EXPECT_EQ(info.class_flags, 2u);
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.sdk_version, "VST 3.7.0");

    void* third = nullptr;
    ASSERT_EQ(Vtbl<v3_funknown>(factory)->query_interface(factory, v3_plugin_factory_3_iid, &third),
              V3_OK);
    auto** factory3 = static_cast<v3_plugin_factory_3**>(third);
    v3_class_info_3 wide{};
    ASSERT_EQ(Vtbl<v3_plugin_factory_cpp>(factory3)->v3.get_class_info_utf16(factory3, 0, &wide),
              V3_OK);
    EXPECT_EQ(Utf16(wide.name, 64), info.name);
    EXPECT_EQ(Utf16(wide.version, 64), info.version);
    EXPECT_EQ(Utf16(wide.sdk_version, 64), "VST 3.7.0");
    EXPECT_EQ(std::memcmp(wide.class_id, info.class_id, 16), 0);
    Vtbl<v3_funknown>(factory3)->unref(factory3);

    if (IsGroxWenlo(info)) {
        EXPECT_STREQ(factoryInfo.vendor, "Vorelan");
        EXPECT_STREQ(info.sub_categories, "Instrument|Synth|Drum|Bass");
        EXPECT_STREQ(info.version, "1.8.3.4880");
        const uint8_t expected[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                      'V',  'r',  'L',  'n',  'a',  'r',  't',  'o'};
        EXPECT_EQ(std::memcmp(info.class_id, expected, 16), 0);
    }
}

TEST_F(Vst3Module, FactoryIsSharedAndMadeAnewAfterTheLastRelease)
{
    v3_plugin_factory** again = module->getFactory();
    EXPECT_EQ(again, factory);
    Vtbl<v3_funknown>(again)->unref(again);
    Vtbl<v3_funknown>(factory)->unref(factory);
    factory = module->getFactory(); // the old one is gone; a new one lists the class again
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(Vtbl<v3_plugin_factory_cpp>(factory)->v1.num_classes(factory), 1);
    void* object = nullptr;
    const v3_tuid wrong = {1, 2, 3};
    EXPECT_NE(Vtbl<v3_plugin_factory_cpp>(factory)->v1.create_instance(factory, wrong,
                                                                       v3_component_iid, &object),
              V3_OK);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Vst3Module, InstanceHasBusesParametersAndProgramList)
{
    auto instance = Make();
    EXPECT_EQ(instance->Comp().comp.get_bus_count(instance->component, V3_AUDIO, V3_OUTPUT), 1);
    EXPECT_EQ(instance->Comp().comp.get_bus_count(instance->component, V3_AUDIO, V3_INPUT), 0);
    EXPECT_EQ(instance->Comp().comp.get_bus_count(instance->component, V3_EVENT, V3_INPUT), 1);
    v3_bus_info bus{};
    ASSERT_EQ(instance->Comp().comp.get_bus_info(instance->component, V3_AUDIO, V3_OUTPUT, 0, &bus),
              V3_OK);
    EXPECT_EQ(bus.channel_count, 2);
    EXPECT_EQ(instance->Comp().comp.get_bus_info(instance->component, V3_AUDIO, V3_OUTPUT, 1, &bus),
              V3_INVALID_ARG);
    v3_speaker_arrangement surround = 0x3F;
    EXPECT_NE(
        instance->Proc().proc.set_bus_arrangements(instance->processor, nullptr, 0, &surround, 1),
        V3_OK);
    EXPECT_EQ(instance->Proc().proc.can_process_sample_size(instance->processor, V3_SAMPLE_32),
              V3_OK);

    auto& ctrl = instance->Ctrl().ctrl;
    int32_t count = ctrl.get_parameter_count(instance->controller);
    int bypassFlags = 0;
    int presetSteps = -1;
    v3_param_id presetId = 0;
    for (int32_t i = 0; i < count; ++i) {
        v3_param_info param{};
        ASSERT_EQ(ctrl.get_parameter_info(instance->controller, i, &param), V3_OK);
        EXPECT_FALSE(Utf16(param.title).empty()) << i;
        int16_t text[128] = {};
        EXPECT_EQ(ctrl.get_parameter_string_for_value(instance->controller, param.param_id,
                                                      param.default_normalised_value, text),
                  V3_OK);
        if (param.flags & V3_PARAM_IS_BYPASS)
            bypassFlags = param.flags;
        if (param.flags & V3_PARAM_PROGRAM_CHANGE) {
            presetSteps = param.step_count;
            presetId = param.param_id;
        }
    }
    EXPECT_NE(bypassFlags, 0);

    void* unitObject = nullptr;
    Vtbl<v3_funknown>(instance->component)
        ->query_interface(instance->component, v3_unit_information_iid, &unitObject);
    ASSERT_NE(unitObject, nullptr);
    auto** units = static_cast<v3_unit_information**>(unitObject);
    auto& unit = Vtbl<v3_unit_information_cpp>(units)->unit;
    v3_unit_info root{};
    ASSERT_EQ(unit.get_unit_info(units, 0, &root), V3_OK);
    ASSERT_EQ(unit.get_program_list_count(units), 1);
    v3_program_list_info list{};
    ASSERT_EQ(unit.get_program_list_info(units, 0, &list), V3_OK);
    EXPECT_EQ(root.program_list_id, list.id);
    EXPECT_EQ(presetSteps, list.programCount - 1);
    std::vector<std::string> names;
    for (int32_t p = 0; p < list.programCount; ++p) {
        int16_t name[128] = {};
        ASSERT_EQ(unit.get_program_name(units, list.id, p, name), V3_OK);
        names.push_back(Utf16(name));
        EXPECT_FALSE(names.back().empty());
    }
    int16_t name[128];
    EXPECT_EQ(unit.get_program_name(units, list.id, list.programCount, name), V3_INVALID_ARG);
    Vtbl<v3_funknown>(units)->unref(units);

    // Choosing a program through the "Preset" parameter recalls it.
    ctrl.set_parameter_normalised(instance->controller, presetId, 1.0);
    EXPECT_DOUBLE_EQ(ctrl.get_parameter_normalised(instance->controller, presetId), 1.0);

    if (IsGroxWenlo(info)) {
        EXPECT_GE(count, 161);
        v3_param_info first{};
        ctrl.get_parameter_info(instance->controller, 0, &first);
        EXPECT_EQ(Utf16(first.title), "Oscillator 1 On/Off");
        EXPECT_EQ(list.programCount, 128);
        EXPECT_EQ(names[0], "Basic Bass Drum 1");
        EXPECT_EQ(names[14], "#HARDCORE BASS DRUMS#");
        EXPECT_EQ(names[127], "Basic Sine wave");
    }
}

TEST_F(Vst3Module, NotesSoundFromTheirOffsetsInBothSampleSizes)
{
    auto wide = Make(48000.0, 256, V3_SAMPLE_64);
    auto narrow = Make(48000.0, 256, V3_SAMPLE_32);
    std::vector<double> outputs[2];
    int k = 0;
    for (Instance* instance : {wide.get(), narrow.get()}) {
        EventList events;
        events.Note(true, 100, 45, 0.9f);
        outputs[k] = instance->Process(256, &events);
        for (int block = 0; block < 4; ++block) {
            std::vector<double> more = instance->Process(256);
            outputs[k].insert(outputs[k].end(), more.begin(), more.end());
        }
        ++k;
    }
    for (size_t i = 0; i < outputs[0].size(); ++i) {
        ASSERT_TRUE(std::isfinite(outputs[0][i]));
        ASSERT_EQ(static_cast<float>(outputs[0][i]), static_cast<float>(outputs[1][i])) << i;
    }
    EXPECT_EQ(Energy(outputs[0], 0, 100), 0.0);
    EXPECT_GT(Energy(outputs[0], 100, 256), 1e-8);
}

TEST_F(Vst3Module, StateRestoresIntoASecondInstanceWithIdenticalOutput)
{
    auto a = Make();
    auto& ctrl = a->Ctrl().ctrl;
    ParamChanges edits;
    for (int i = 0; i < ctrl.get_parameter_count(a->controller); i += 11) {
        v3_param_info param{};
        ctrl.get_parameter_info(a->controller, i, &param);
        if (param.flags & V3_PARAM_CAN_AUTOMATE && !(param.flags & V3_PARAM_IS_BYPASS))
            edits.AddPoint(param.param_id, 0,
                           0.3 +
                               0.4 * ctrl.get_parameter_normalised(a->controller, param.param_id));
    }
    a->Process(0, nullptr, &edits); // a parameter flush without audio
    // Loading derives linked values from their sources; settle them once, so that the state
    // compared below is one that loading reproduces.
    ASSERT_EQ(a->SetState(a->GetState()), V3_OK);
    std::vector<uint8_t> state = a->GetState();
    ASSERT_FALSE(state.empty());
    if (IsGroxWenlo(info)) {
        ASSERT_EQ(state.size(), 5376u);
        EXPECT_EQ(state[0], 0x9F);
        EXPECT_EQ(state[1], 0x02);
    }

    auto b = Make();
    EXPECT_EQ(b->SetState(state, 1000), V3_OK); // a stream that hands out pieces
    EXPECT_EQ(b->GetState(), state);

    std::vector<double> out[2];
    int k = 0;
    for (Instance* instance : {a.get(), b.get()}) {
        EventList events;
        events.Note(true, 7, 40, 1.0f);
        events.Note(true, 64, 52, 0.5f);
        for (int block = 0; block < 24; ++block) {
            std::vector<double> part = instance->Process(128, block == 0 ? &events : nullptr);
            out[k].insert(out[k].end(), part.begin(), part.end());
        }
        ++k;
    }
    EXPECT_GT(Energy(out[0], 0, out[0].size()), 1e-8);
    EXPECT_EQ(out[0], out[1]);

    // A stream cut short is refused and changes nothing.
    std::vector<uint8_t> cut(state.begin(), state.begin() + static_cast<long>(state.size() / 2));
    auto c = Make();
    std::vector<uint8_t> before = c->GetState();
    EXPECT_EQ(c->SetState(cut), V3_FALSE);
    EXPECT_EQ(c->GetState(), before);
}

TEST_F(Vst3Module, ParameterChangesAndBendsApplyWithinTheBlock)
{
    auto plain = Make();
    auto changed = Make();
    auto bent = Make();
    void* mappingObject = nullptr;
    Vtbl<v3_funknown>(bent->component)
        ->query_interface(bent->component, v3_midi_mapping_iid, &mappingObject);
    ASSERT_NE(mappingObject, nullptr);
    auto** mapping = static_cast<v3_midi_mapping**>(mappingObject);
    v3_param_id bendId = 0;
    ASSERT_EQ(Vtbl<v3_midi_mapping_cpp>(mapping)->map.get_midi_controller_assignment(mapping, 0, 0,
                                                                                     129, &bendId),
              V3_OK);
    Vtbl<v3_funknown>(mapping)->unref(mapping);

    v3_param_info first{};
    plain->Ctrl().ctrl.get_parameter_info(plain->controller, 0, &first);
    double firstValue = plain->Ctrl().ctrl.get_parameter_normalised(plain->controller, 0);

    std::vector<double> out[3];
    int k = 0;
    for (Instance* instance : {plain.get(), changed.get(), bent.get()}) {
        EventList events;
        events.Note(true, 0, 57, 1.0f);
        out[k] = instance->Process(128, &events);
        ParamChanges changes;
        if (instance == changed.get())
            changes.AddPoint(first.param_id, 64, firstValue > 0.5 ? 0.0 : 1.0);
        if (instance == bent.get())
            changes.AddPoint(bendId, 64, 1.0);
        for (int block = 0; block < 8; ++block) {
            std::vector<double> part =
                instance->Process(128, nullptr, block == 0 ? &changes : nullptr);
            out[k].insert(out[k].end(), part.begin(), part.end());
        }
        ++k;
    }
    // Identical up to the change at frame 128 + 64 of the left channel, different after it.
    for (int i = 0; i < 128 + 64; ++i) {
        ASSERT_EQ(out[1][i], out[0][i]) << i;
        ASSERT_EQ(out[2][i], out[0][i]) << i;
    }
    EXPECT_NE(out[1], out[0]);
    EXPECT_NE(out[2], out[0]);
    EXPECT_DOUBLE_EQ(bent->Ctrl().ctrl.get_parameter_normalised(bent->controller, bendId), 1.0);
}

// A rate the host sets on a tempo-synchronised unit (the three LFOs and the phaser of program
// 101) plays what a reloaded state brings back: the tempo's rate, at once.
TEST_F(Vst3Module, SyncedRatesSetByTheHostComeBackFromTheState)
{
    if (!IsGroxWenlo(info))
        GTEST_SKIP() << "tempo sync is the instrument's";
    constexpr v3_param_id kPresetId = 0x70727374;
    const std::pair<v3_param_id, v3_param_id> rateAndSync[] = {
        {13, 15}, {34, 36}, {55, 57}, {127, 139}};
    auto a = Make(44100.0, 512);
    auto& ctrl = a->Ctrl().ctrl;
    ctrl.set_parameter_normalised(a->controller, kPresetId, 101.0 / 127.0);
    ParamChanges edits;
    for (const auto& [rate, sync] : rateAndSync) {
        edits.AddPoint(sync, 0, 3.0 / 9.0); // a quarter beat
        edits.AddPoint(rate, 0, 0.27);
    }
    a->Process(0, nullptr, &edits);
    for (const auto& [rate, sync] : rateAndSync) // 120 bpm: 2 Hz x 1/4 of the 20 Hz scale
        EXPECT_NEAR(ctrl.get_parameter_normalised(a->controller, rate), 0.025, 1e-12) << rate;
    std::vector<uint8_t> state = a->GetState();

    auto b = Make(44100.0, 512);
    ASSERT_EQ(b->SetState(state), V3_OK);
    for (const auto& [rate, sync] : rateAndSync)
        EXPECT_EQ(b->Ctrl().ctrl.get_parameter_normalised(b->controller, rate),
                  ctrl.get_parameter_normalised(a->controller, rate))
            << rate;
    std::vector<double> out[2];
    int k = 0;
    for (Instance* instance : {a.get(), b.get()}) {
        EventList events;
        events.Note(true, 0, 48, 1.0f);
        for (int block = 0; block < 86; ++block) {
            std::vector<double> part = instance->Process(512, block == 0 ? &events : nullptr);
            out[k].insert(out[k].end(), part.begin(), part.end());
        }
        ++k;
    }
    EXPECT_GT(Energy(out[0], 0, out[0].size()), 1e-8);
    EXPECT_EQ(out[0], out[1]);
}

// 512-frame blocks: a held note and one that ends, the same every time.
std::vector<double> PlayPhrase(Instance& instance)
{
    std::vector<double> out;
    for (int block = 0; block < 8; ++block) {
        EventList events;
        if (block == 0) {
            events.Note(true, 0, 48, 1.0f);
            events.Note(true, 200, 60, 0.6f);
        }
        if (block == 4)
            events.Note(false, 30, 60, 0.0f);
        Append(out, instance.Process(512, &events));
    }
    return out;
}

// Notes that end and notes still held at the end, repeated keys and bends.
void PlayBusily(Instance& instance, v3_param_id bendId)
{
    for (int block = 0; block < 10; ++block) {
        EventList events;
        ParamChanges bends;
        if (block == 0) {
            events.Note(true, 0, 36, 1.0f);
            events.Note(true, 17, 43, 0.8f);
            events.Note(true, 300, 55, 0.5f);
            events.Note(true, 511, 72, 0.9f);
        }
        if (block == 2)
            bends.AddPoint(bendId, 0, 0.9);
        if (block == 3)
            events.Note(false, 5, 43, 0.0f);
        if (block == 5) {
            events.Note(true, 100, 67, 0.7f);
            events.Note(true, 101, 36, 0.4f); // a held key again
        }
        if (block == 6)
            bends.AddPoint(bendId, 64, 0.2);
        if (block == 8)
            events.Note(false, 0, 55, 0.0f);
        instance.Process(512, &events, &bends);
    }
}

// A host re-activating the component (as it does after a rate or block change) finds it at
// rest, as a fresh instance with the same program: in every program, after notes still held and
// a bend left off centre.
TEST_F(Vst3Module, ReactivateLikeFreshInEveryProgram)
{
    if (!IsGroxWenlo(info))
        GTEST_SKIP() << "the test instrument keeps no state across its notes";
    auto busy = Make(48000.0, 512);
    const int programs = ProgramParameter(*busy).second + 1;
    const v3_param_id bendId = BendParameter(*busy);
    // Fresh instances are made a few programs ahead on threads of their own, as hosts loading a
    // project do; making one takes longer than the renders.
    auto makeFresh = [&](int program) {
        return std::async(std::launch::async, [this, program] {
            return Make(48000.0, 512, V3_SAMPLE_64,
                        [program](Instance& i) { SelectProgram(i, program); });
        });
    };
    constexpr int kAhead = 4;
    std::deque<std::future<std::unique_ptr<Instance>>> ahead;
    for (int program = 0; program < std::min(kAhead, programs); ++program)
        ahead.push_back(makeFresh(program));
    double heard = 0.0;
    for (int program = 0; program < programs; ++program) {
        SCOPED_TRACE(program);
        std::unique_ptr<Instance> fresh = ahead.front().get();
        ahead.pop_front();
        if (program + kAhead < programs)
            ahead.push_back(makeFresh(program + kAhead));
        SelectProgram(*busy, program);
        PlayBusily(*busy, bendId);
        busy->Comp().comp.set_active(busy->component, 0);
        busy->Comp().comp.set_active(busy->component, 1);
        const std::vector<double> expected = PlayPhrase(*fresh);
        ASSERT_LE(MaxDifference(PlayPhrase(*busy), expected), 1e-9);
        heard = std::max(heard, Peak(expected));
    }
    EXPECT_GT(heard, 0.01);
}

// A note on repeated at one offset in one call, by a careless host, sounds as one note.
TEST_F(Vst3Module, IdenticalNoteOnsSoundAsOne)
{
    if (!IsGroxWenlo(info))
        GTEST_SKIP() << "the test instrument has one voice";
    auto play = [&](int copies, int offset) {
        auto instance = Make(44100.0, 512);
        EventList events;
        for (int i = 0; i < copies; ++i)
            events.Note(true, offset, 48, 0.8f);
        std::vector<double> out = instance->Process(512, &events);
        for (int block = 0; block < 16; ++block)
            Append(out, instance->Process(512));
        return out;
    };
    for (int offset : {0, 300}) {
        const std::vector<double> one = play(1, offset);
        ASSERT_GT(Peak(one), 0.05);
        for (int copies : {2, 10, 1000, 65536}) {
            const std::vector<double> many = play(copies, offset);
            EXPECT_LE(MaxDifference(many, one), 1e-9) << copies << " at " << offset;
        }
    }
}

// Note offs a careless host dates INT32_MAX frames ahead (hours) never keep the next note from
// sounding, however many come, with or without a re-activation between.
TEST_F(Vst3Module, FarFutureEventsNeverSilenceTheNextNote)
{
    if (!IsGroxWenlo(info))
        GTEST_SKIP() << "the test instrument keeps its own short list of events";
    auto play = [&](int farEvents, bool reactivate) {
        auto instance = Make(44100.0, 512);
        EventList far;
        for (int i = 0; i < farEvents; ++i)
            far.Note(false, INT32_MAX, 60 + i % 12, 0.0f);
        std::vector<double> out = instance->Process(512, &far);
        if (reactivate) {
            instance->Comp().comp.set_active(instance->component, 0);
            instance->Comp().comp.set_active(instance->component, 1);
        }
        EventList note;
        note.Note(true, 0, 48, 0.8f);
        Append(out, instance->Process(512, &note));
        for (int block = 0; block < 6; ++block)
            Append(out, instance->Process(512));
        return out;
    };
    const std::vector<double> expected = play(0, false);
    ASSERT_GT(Peak(expected), 0.05);
    for (int farEvents : {1023, 1024, 65536})
        for (bool reactivate : {false, true})
            EXPECT_LE(MaxDifference(play(farEvents, reactivate), expected), 1e-9)
                << farEvents << (reactivate ? " with" : " without") << " a re-activation";
}

// Output parameter changes of a careless host: taking a report, it changes the block size.
struct ResizingChanges : ParamChanges {
    static v3_param_value_queue** Add(void* self, v3_param_id* id, int32_t* index)
    {
        auto* changes = static_cast<ResizingChanges*>(self);
        // Far apart, so the buffers are made anew each time.
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, ++changes->resizes % 2 == 0 ? 16 : 8192,
                               48000.0};
        changes->instance->Proc().proc.setup_processing(changes->instance->processor, &setup);
        return ParamChanges::Add(self, id, index);
    }
    static inline const Table kResizingTable = {{&NoQuery, &NoRef, &NoRef},
                                                {&ParamChanges::Count, &ParamChanges::Get, &Add}};

    explicit ResizingChanges(Instance* target) : instance(target) { table = &kResizingTable; }

    Instance* instance;
    int resizes = 0;
};

// The instrument reports a parameter from inside its render on a tempo change; a host that
// answers by changing the block size must not free the buffers the render is writing. Under
// AddressSanitizer a report handed over from inside the render is a use after free.
TEST_F(Vst3Module, HostResizingFromTheOutputQueueLeavesTheRenderItsBuffers)
{
    auto instance = Make(48000.0, 64, V3_SAMPLE_32);
    ResizingChanges output(instance.get());
    EventList events;
    events.Note(true, 0, 60, 1.0f);
    for (int block = 0; block < 8; ++block) {
        std::vector<float> left(64, 9.0f), right(64, 9.0f);
        float* outs[2] = {left.data(), right.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        bus.channel_buffers_32 = outs;
        v3_process_context context{};
        context.state = V3_PROCESS_CTX_TEMPO_VALID;
        context.bpm = 100.0 + block;
        v3_process_data data{};
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = 64;
        data.num_output_buses = 1;
        data.outputs = &bus;
        data.output_params = output.Handle();
        data.input_events = block == 0 ? events.Handle() : nullptr;
        data.ctx = &context;
        ASSERT_EQ(instance->Proc().proc.process(instance->processor, &data), V3_OK);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && left[i] != 9.0f) << block << " " << i;
    }
    EXPECT_GE(output.resizes, 8); // at least one report per tempo change reached the host
}

// Parameter changes whose counts lie: `claimed` queues, each claiming as many points, of which
// only the first exists. Counts the questions the plug-in asked.
struct LyingChanges {
    struct Queue {
        struct Table : v3_funknown {
            v3_param_value_queue queue;
        };
        static v3_param_id Id(void* self) { return static_cast<Queue*>(self)->id; }
        static int32_t Count(void* self) { return static_cast<Queue*>(self)->owner->claimed; }
        static v3_result Get(void* self, int32_t index, int32_t* offset, double* value)
        {
            auto* q = static_cast<Queue*>(self);
            ++q->owner->asked;
            if (index != 0)
                return V3_INVALID_ARG;
            *offset = 0;
            *value = 0.5;
            return V3_OK;
        }
        static v3_result Add(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
        static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Id, &Count, &Get, &Add}};

        const Table* table = &kTable;
        v3_param_id id = 0;
        LyingChanges* owner = nullptr;
    };
    struct Table : v3_funknown {
        v3_param_changes changes;
    };
    static int32_t Count(void* self) { return static_cast<LyingChanges*>(self)->claimed; }
    static v3_param_value_queue** Get(void* self, int32_t index)
    {
        auto* c = static_cast<LyingChanges*>(self);
        ++c->asked;
        // Every parameter id the plug-in might know, then ids it does not.
        Queue& q = c->queues[static_cast<size_t>(index) % c->queues.size()];
        q.id = static_cast<v3_param_id>(index);
        return reinterpret_cast<v3_param_value_queue**>(&q);
    }
    static v3_param_value_queue** Add(void*, v3_param_id*, int32_t*) { return nullptr; }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};

    LyingChanges() : queues(4)
    {
        for (Queue& q : queues)
            q.owner = this;
    }
    v3_param_changes** Handle() { return reinterpret_cast<v3_param_changes**>(this); }

    const Table* table = &kTable;
    std::vector<Queue> queues;
    int64_t asked = 0;           // queue and point requests answered
    int32_t claimed = INT32_MAX; // queues, and points per queue
};

// Absurd counts are bounded by what they can mean: queues by the parameter count, points by the
// frames of the call; the call asks the host a bounded number of questions and renders.
TEST_F(Vst3Module, LyingQueueAndPointCountsAreBounded)
{
    auto instance = Make(48000.0, 128);
    const int32_t params = instance->Ctrl().ctrl.get_parameter_count(instance->controller);
    LyingChanges lying;
    for (int frames : {0, 128}) {
        SCOPED_TRACE(frames);
        lying.asked = 0;
        v3_process_data data{};
        std::vector<double> left(128), right(128);
        double* outs[2] = {left.data(), right.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        bus.channel_buffers_64 = outs;
        data.symbolic_sample_size = V3_SAMPLE_64;
        data.nframes = frames;
        data.num_output_buses = 1;
        data.outputs = &bus;
        data.input_params = lying.Handle();
        ASSERT_EQ(instance->Proc().proc.process(instance->processor, &data), V3_OK);
        // Each queue asked for once and its points at most once per frame and once more.
        EXPECT_LE(lying.asked, int64_t{params} * (frames + 3));
        EXPECT_GT(lying.asked, 0);
        for (double x : left)
            EXPECT_TRUE(std::isfinite(x));
    }
}

// Parameter changes with two real points per queue (offset 0, and the middle of the call), told
// truthfully or with lies: counts of INT32_MAX and, past the real points, answers that fail,
// repeat the last point, run on beyond the call or go back to its start. Ids cycle over the
// instrument's own parameters, so a count beyond them repeats ids. Counts every question the
// plug-in asks.
struct ScriptedChanges {
    enum class Beyond { kNothing, kFail, kRepeat, kRunOn, kBackwards };

    struct Queue {
        struct Table : v3_funknown {
            v3_param_value_queue queue;
        };
        static v3_param_id Id(void* self) { return static_cast<Queue*>(self)->id; }
        static int32_t Count(void* self)
        {
            const ScriptedChanges& c = *static_cast<Queue*>(self)->owner;
            return c.beyond == Beyond::kNothing ? 2 : INT32_MAX;
        }
        static v3_result Get(void* self, int32_t index, int32_t* offset, double* value)
        {
            ScriptedChanges& c = *static_cast<Queue*>(self)->owner;
            ++c.pointsAsked;
            const int32_t middle = c.frames / 2;
            if (index < 0 ||
                (index >= 2 && (c.beyond == Beyond::kFail || c.beyond == Beyond::kNothing)))
                return V3_INVALID_ARG;
            *value = index == 0 ? 0.25 : 0.75;
            *offset = index == 0 ? 0 : middle;
            if (index >= 2 && c.beyond == Beyond::kRunOn)
                *offset = c.frames + index;
            else if (index >= 2 && c.beyond == Beyond::kBackwards)
                *offset = 0;
            return V3_OK; // kRepeat: the last point again
        }
        static v3_result Add(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
        static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Id, &Count, &Get, &Add}};

        const Table* table = &kTable;
        v3_param_id id = 0;
        ScriptedChanges* owner = nullptr;
    };
    struct Table : v3_funknown {
        v3_param_changes changes;
    };
    static int32_t Count(void* self)
    {
        const auto* c = static_cast<ScriptedChanges*>(self);
        return c->beyond == Beyond::kNothing ? c->ids : INT32_MAX;
    }
    static v3_param_value_queue** Get(void* self, int32_t index)
    {
        auto* c = static_cast<ScriptedChanges*>(self);
        ++c->queuesAsked;
        if (index < 0 || (c->beyond == Beyond::kNothing && index >= c->ids))
            return nullptr;
        Queue& q = c->queues[static_cast<size_t>(index % c->ids)];
        return reinterpret_cast<v3_param_value_queue**>(&q);
    }
    static v3_param_value_queue** Add(void*, v3_param_id*, int32_t*) { return nullptr; }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};

    ScriptedChanges(int parameterIds, int callFrames, Beyond lies)
        : ids(parameterIds), frames(callFrames), beyond(lies), queues(static_cast<size_t>(ids))
    {
        for (int i = 0; i < ids; ++i) {
            queues[static_cast<size_t>(i)].id = static_cast<v3_param_id>(i);
            queues[static_cast<size_t>(i)].owner = this;
        }
    }
    v3_param_changes** Handle() { return reinterpret_cast<v3_param_changes**>(this); }

    const Table* table = &kTable;
    int ids;
    int frames;
    Beyond beyond;
    std::vector<Queue> queues;
    int64_t queuesAsked = 0;
    int64_t pointsAsked = 0;
};

// Lies about counts and points cost a call hardly more questions than the truth, and change
// nothing the truth would not: the call renders the same samples. Timed for the record only.
TEST_F(Vst3Module, LyingQueuesCostWhatTheTruthCosts)
{
    using Beyond = ScriptedChanges::Beyond;
    struct Case {
        Beyond beyond;
        const char* what;
    };
    const Case cases[] = {{Beyond::kFail, "answers that fail"},
                          {Beyond::kRepeat, "the last point repeated"},
                          {Beyond::kRunOn, "points running on beyond the call"},
                          {Beyond::kBackwards, "points going back to the start"}};
    for (int frames : {512, 65536}) {
        auto plain = Make(48000.0, 512);
        auto start = std::chrono::steady_clock::now();
        plain->Process(frames);
        const double plainSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        auto truthful = Make(48000.0, 512);
        ScriptedChanges truth(InstrumentParameterCount(*truthful), frames,
                              ScriptedChanges::Beyond::kNothing);
        start = std::chrono::steady_clock::now();
        const std::vector<double> told = truthful->ProcessHandles(frames, nullptr, truth.Handle());
        const double truthSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", frames " + std::to_string(frames));
            auto instance = Make(48000.0, 512);
            ScriptedChanges lies(truth.ids, frames, c.beyond);
            start = std::chrono::steady_clock::now();
            const std::vector<double> out =
                instance->ProcessHandles(frames, nullptr, lies.Handle());
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(MaxDifference(out, told), 0.0);
            // Queues: no more than the parameters there are. Points: the real ones and one more
            // per queue (where the lie shows).
            EXPECT_LE(lies.queuesAsked,
                      instance->Ctrl().ctrl.get_parameter_count(instance->controller));
            EXPECT_LE(lies.pointsAsked, truth.pointsAsked + truth.ids);
            RecordProperty(std::string("seconds, ") + c.what + ", " + std::to_string(frames),
                           std::to_string(seconds) + " (told truly " +
                               std::to_string(truthSeconds) + ", no changes " +
                               std::to_string(plainSeconds) + ")");
        }
    }
}

// The controller holds a value the host sets at once, before any process call: it reads back,
// and a state saved then carries it.
TEST_F(Vst3Module, ControllerHoldsTheHostsValueAtOnce)
{
    auto a = Make();
    auto& ctrl = a->Ctrl().ctrl;
    if (IsGroxWenlo(info))
        for (v3_param_id sync : {15, 36, 57, 139}) // free rates, so they keep what is set
            ctrl.set_parameter_normalised(a->controller, sync, 0.0);
    const int32_t count = ctrl.get_parameter_count(a->controller);
    std::vector<std::pair<v3_param_id, double>> set;
    for (int32_t i = 0; i < count; ++i) {
        v3_param_info param{};
        ASSERT_EQ(ctrl.get_parameter_info(a->controller, i, &param), V3_OK);
        if (param.flags & V3_PARAM_PROGRAM_CHANGE)
            continue; // a program change loads a whole program; see the program list test
        const double before = ctrl.get_parameter_normalised(a->controller, param.param_id);
        const double value =
            param.step_count == 1 ? (before < 0.5 ? 1.0 : 0.0) : (before < 0.5 ? 0.75 : 0.25);
        EXPECT_EQ(ctrl.set_parameter_normalised(a->controller, param.param_id, value), V3_OK);
        EXPECT_NEAR(ctrl.get_parameter_normalised(a->controller, param.param_id), value, 1e-12)
            << Utf16(param.title);
        set.emplace_back(param.param_id, value);
    }
    EXPECT_EQ(ctrl.set_parameter_normalised(a->controller, 0, std::nan("")), V3_INVALID_ARG);

    // Saved before the next process call: a plain value and the bypass come back.
    auto b = Make();
    ASSERT_EQ(b->SetState(a->GetState()), V3_OK);
    for (const auto& [id, value] : set) {
        if (id == 2 || id == 0x62706173) { // a start phase (or the sine's first value), the bypass
            EXPECT_NEAR(b->Ctrl().ctrl.get_parameter_normalised(b->controller, id), value, 1e-12)
                << id;
        }
    }
}

// Conversions from normalised to plain clamp whatever the host passes, and switches and
// choices report their positions.
TEST_F(Vst3Module, ConversionsClampAndSteppedParametersReportTheirSteps)
{
    auto instance = Make();
    auto& ctrl = instance->Ctrl().ctrl;
    const double inputs[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), -0.5, 1.5};
    for (int32_t i = 0; i < ctrl.get_parameter_count(instance->controller); ++i) {
        v3_param_info param{};
        ASSERT_EQ(ctrl.get_parameter_info(instance->controller, i, &param), V3_OK);
        const double bottom =
            ctrl.normalised_parameter_to_plain(instance->controller, param.param_id, 0.0);
        const double top =
            ctrl.normalised_parameter_to_plain(instance->controller, param.param_id, 1.0);
        for (double x : inputs) {
            const double plain =
                ctrl.normalised_parameter_to_plain(instance->controller, param.param_id, x);
            EXPECT_TRUE(plain >= bottom && plain <= top) << Utf16(param.title) << " at " << x;
            const double back =
                ctrl.plain_parameter_to_normalised(instance->controller, param.param_id, x);
            EXPECT_TRUE(back >= 0.0 && back <= 1.0) << Utf16(param.title) << " at " << x;
        }
    }
    if (!IsGroxWenlo(info))
        return;
    struct Steps {
        v3_param_id id;
        int32_t steps;
    };
    // On/off, waveform (41), filter type (5), tempo sync (10), a knob, the reserved ids.
    const Steps cases[] = {{0, 1}, {1, 40}, {11, 4}, {15, 9}, {4, 0}, {86, 9}, {140, 0}};
    for (const Steps& c : cases) {
        v3_param_info param{};
        ASSERT_EQ(ctrl.get_parameter_info(instance->controller, static_cast<int32_t>(c.id), &param),
                  V3_OK);
        EXPECT_EQ(param.step_count, c.steps) << Utf16(param.title);
    }
}

TEST_F(Vst3Module, TwoInstancesSideBySide)
{
    auto a = Make();
    auto b = Make();
    auto& ctrl = a->Ctrl().ctrl;
    ctrl.set_parameter_normalised(a->controller, 0, 0.0);
    ParamChanges change;
    change.AddPoint(0, 0, 1.0);
    a->Process(16, nullptr, &change);
    change.queues[0].points[0].second = 0.0;
    b->Process(16, nullptr, &change);
    EXPECT_DOUBLE_EQ(a->Ctrl().ctrl.get_parameter_normalised(a->controller, 0), 1.0);
    EXPECT_DOUBLE_EQ(b->Ctrl().ctrl.get_parameter_normalised(b->controller, 0), 0.0);
    EXPECT_NE(a->GetState(), b->GetState());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s <module.so>\n", argv[0]);
        return 2;
    }
    gModulePath = argv[1];
    return RUN_ALL_TESTS();
}
