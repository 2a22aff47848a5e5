// Loads a built VST 2.4 module as a host does and drives it through the binary interface.
// Usage: gw_vst2_test_host <module.so> [gtest options]

#include "tests/hosts/HostSignal.h"
#include "tests/hosts/Vst2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vst2host;

using namespace host_signal;

namespace {

// Set once by main from argv[1] before any test runs; the suite fixture loads it.
std::string gModulePath;

// Tests compare an instance's uniqueID with this to pick the expected values and to skip checks
// that only the instrument can pass.
constexpr int32_t kGroxWenloId = 0x6172746F; // 'arto'

// What one module should report. programNames holds a few sampled index and name pairs, not every
// program.
struct Expected {
    int programs;
    int params;
    const char* effectName;
    const char* vendor;
    std::vector<std::pair<int, std::string>> programNames;
};

Expected ExpectedFor(int32_t uniqueId)
{
    if (uniqueId == kGroxWenloId)
        return {
            128,
            159,
            "GroxWenlo 1.8.3 FREE",
            "Vorelan",
            {{0, "Basic Bass Drum 1"}, {14, "#HARDCORE BASS DRUMS#"}, {127, "Basic Sine wave"}}};
    // Any id other than the instrument's gets the test module's values, so an unknown module is
    // judged against these.
    return {3, 3, "Sine Test", "Test Maker", {{0, "Quiet"}, {1, "Loud and very long pres"}}};
}

class Vst2Module : public ::testing::Test {
protected:
    // One Module per suite is shared by all its tests. Each test makes its own Instances, and they
    // are destroyed before TearDownTestSuite unloads the library.
    static void SetUpTestSuite() { module = std::make_unique<Module>(gModulePath); }
    static void TearDownTestSuite() { module.reset(); }
    static std::unique_ptr<Module> module;
};
std::unique_ptr<Module> Vst2Module::module;

// An empty vector passes.
bool AllFinite(const std::vector<double>& samples)
{
    for (double s : samples)
        if (!std::isfinite(s))
            return false;
    return true;
}

TEST_F(Vst2Module, EntryPointsGiveOwnRecordsWithTheIdentity)
{
    ASSERT_NE(module->entry, nullptr);
    ASSERT_NE(module->legacy, nullptr);
    Instance a(*module, 44100.0, 512);
    // The fourth argument makes b through the legacy main export, so the loop checks the records
    // from both entry points.
    Instance b(*module, 44100.0, 512, true);
    EXPECT_NE(a.effect, b.effect);
    const Expected expected = ExpectedFor(a.effect->uniqueID);
    for (Instance* instance : {&a, &b}) {
        VstAbi::Effect* effect = instance->effect;
        EXPECT_EQ(effect->magic, VstAbi::kEffectMagic);
        EXPECT_EQ(effect->numPrograms, expected.programs);
        EXPECT_EQ(effect->numParams, expected.params);
        EXPECT_EQ(effect->numInputs, 0);
        EXPECT_EQ(effect->numOutputs, 2);
        for (int32_t flag : {VstAbi::kFlagCanReplacing, VstAbi::kFlagProgramChunks,
                             VstAbi::kFlagIsSynth, VstAbi::kFlagCanDoubleReplacing})
            EXPECT_NE(effect->flags & flag, 0) << flag;
        EXPECT_NE(effect->processDoubleReplacing, nullptr);
        EXPECT_NE(effect->processReplacing, nullptr);
    }
    EXPECT_EQ(a.Text(VstAbi::kEffGetEffectName, 0, VstAbi::kEffectNameSize), expected.effectName);
    EXPECT_EQ(a.Text(VstAbi::kEffGetVendorString, 0, VstAbi::kVendorStringSize), expected.vendor);
    EXPECT_EQ(a.Call(VstAbi::kEffGetPlugCategory), VstAbi::kPlugCategorySynth);
    EXPECT_EQ(a.Call(VstAbi::kEffCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
    // Without a host callback, the entry point must refuse to make an instance.
    EXPECT_EQ(module->entry(nullptr), nullptr); // no host callback, no instance
}

TEST_F(Vst2Module, EveryParameterHasANameAndADisplayText)
{
    Instance a(*module, 44100.0, 512);
    for (int i = 0; i < a.effect->numParams; ++i) {
        std::string name = a.Text(VstAbi::kEffGetParamName, i, VstAbi::kParamTextSize);
        std::string display = a.Text(VstAbi::kEffGetParamDisplay, i, VstAbi::kParamTextSize);
        // The label is fetched only so that Text checks it stays inside its field; its content is
        // not tested.
        a.Text(VstAbi::kEffGetParamLabel, i, VstAbi::kParamTextSize);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_FALSE(display.empty()) << i;
        float value = a.effect->getParameter(a.effect, i);
        // getParameter values are normalised, so each must lie in [0, 1].
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i;
    }
    if (a.effect->uniqueID == kGroxWenloId) {
        EXPECT_EQ(a.Text(VstAbi::kEffGetParamName, 0, VstAbi::kParamTextSize),
                  "Oscillator 1 On/Off");
    }
}

TEST_F(Vst2Module, EveryProgramHasANameInsideTheField)
{
    Instance a(*module, 44100.0, 512);
    const Expected expected = ExpectedFor(a.effect->uniqueID);
    for (int i = 0; i < a.effect->numPrograms; ++i) {
        std::string name = a.Text(VstAbi::kEffGetProgramNameIndexed, i, VstAbi::kProgramNameSize);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_NE(name, "Empty") << i;
        // Shorter than the field, so a terminator fits.
        EXPECT_LT(name.size(), static_cast<size_t>(VstAbi::kProgramNameSize));
    }
    for (const auto& [index, name] : expected.programNames)
        EXPECT_EQ(a.Text(VstAbi::kEffGetProgramNameIndexed, index, VstAbi::kProgramNameSize), name);
}

TEST_F(Vst2Module, NotesSoundFromTheirOffsetInBothPrecisions)
{
    Instance a(*module, 44100.0, 256);
    Instance b(*module, 44100.0, 256);
    // The same note starts at frame 100 in both instances; a renders doubles and b floats, so only
    // the precision differs.
    for (Instance* instance : {&a, &b})
        instance->SendMidi({{{100, 0x90, 45, 120}}});
    std::vector<double> doubles = a.RenderDouble(256);
    std::vector<float> floats = b.RenderFloat(256);
    for (Instance* instance : {&a, &b})
        instance->SendMidi({{{0, 0x80, 45, 0}}});
    ASSERT_TRUE(AllFinite(doubles));
    for (size_t i = 0; i < doubles.size(); ++i)
        ASSERT_EQ(static_cast<float>(doubles[i]), floats[i]) << i;
    // Values 0 to 99 are left-channel frames ahead of the note's offset.
    EXPECT_EQ(Energy(doubles, 0, 100), 0.0);
    EXPECT_GT(Energy(doubles, 100, 256), 1e-6);
}

TEST_F(Vst2Module, ChunksRestoreIntoASecondInstanceWithIdenticalOutput)
{
    Instance a(*module, 48000.0, 128);
    a.Call(VstAbi::kEffSetProgram, 0, 1);
    // Every seventh parameter is mapped from v to 0.5v + 0.2, which stays within [0.2, 0.7]. For
    // example, 0.8 becomes 0.6, so the chunk carries values the program alone does not.
    for (int i = 0; i < a.effect->numParams; i += 7)
        a.effect->setParameter(a.effect, i, 0.5f * a.effect->getParameter(a.effect, i) + 0.2f);
    std::vector<uint8_t> program = a.GetChunk(true);
    std::vector<uint8_t> bank = a.GetChunk(false);
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(bank.empty());

    Instance b(*module, 48000.0, 128);
    Instance c(*module, 48000.0, 128);
    ASSERT_TRUE(b.SetChunk(true, program));
    // b gets the program chunk and c gets the bank. c's current-program chunk must then equal a's,
    // with program 1 current.
    ASSERT_TRUE(c.SetChunk(false, bank));
    EXPECT_EQ(b.GetChunk(true), program);
    EXPECT_EQ(c.GetChunk(true), program);
    EXPECT_EQ(c.Call(VstAbi::kEffGetProgram), 1);

    std::vector<std::vector<double>> outputs;
    for (Instance* instance : {&a, &b, &c}) {
        // Notes start at frames 5 and 77 and are held for 20 blocks, followed by note-offs and a
        // 10-block tail. All three outputs must match exactly, and the energy check keeps a silent
        // match from passing.
        instance->SendMidi({{{5, 0x90, 36, 127}}, {{77, 0x90, 48, 90}}});
        std::vector<double> out = instance->RenderDouble(128 * 20);
        instance->SendMidi({{{0, 0x80, 36, 0}}, {{0, 0x80, 48, 0}}});
        std::vector<double> tail = instance->RenderDouble(128 * 10);
        out.insert(out.end(), tail.begin(), tail.end());
        outputs.push_back(out);
    }
    EXPECT_GT(Energy(outputs[0], 0, outputs[0].size()), 1e-6);
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);

    // A chunk cut short is refused and changes nothing.
    std::vector<uint8_t> before = b.GetChunk(true);
    // Halving the length makes a truncated chunk; b must refuse it and keep its earlier state.
    program.resize(program.size() / 2);
    EXPECT_FALSE(b.SetChunk(true, program));
    EXPECT_EQ(b.GetChunk(true), before);
}

// A rate the host sets on a tempo-synchronised unit (the three LFOs and the phaser of program
// 101) plays what a reloaded chunk brings back: the tempo's rate, at once.
TEST_F(Vst2Module, SyncedRatesSetByTheHostComeBackFromTheChunk)
{
    Instance a(*module, 44100.0, 512);
    if (a.effect->uniqueID != kGroxWenloId)
        GTEST_SKIP() << "tempo sync is the instrument's";
    // Pairs of rate and sync parameter ids; each sync is set before its rate.
    const std::pair<int, int> rateAndSync[] = {{13, 15}, {34, 36}, {55, 57}, {127, 139}};
    a.Call(VstAbi::kEffSetProgram, 0, 101);
    for (const auto& [rate, sync] : rateAndSync) {
        a.effect->setParameter(a.effect, sync, 3.0f / 9.0f); // a quarter beat
        a.effect->setParameter(a.effect, rate, 0.27f);
    }
    for (const auto& [rate, sync] : rateAndSync) // 120 bpm: 2 Hz x 1/4 of the 20 Hz scale
        EXPECT_NEAR(a.effect->getParameter(a.effect, rate), 0.025f, 1e-7f) << rate;
    std::vector<uint8_t> chunk = a.GetChunk(true);

    Instance b(*module, 44100.0, 512);
    // b was never set to program 101 or given any sync value, so every value it has comes from the
    // chunk.
    ASSERT_TRUE(b.SetChunk(true, chunk));
    for (const auto& [rate, sync] : rateAndSync)
        EXPECT_EQ(b.effect->getParameter(b.effect, rate), a.effect->getParameter(a.effect, rate))
            << rate;
    std::vector<double> out[2];
    int k = 0;
    for (Instance* instance : {&a, &b}) {
        instance->SendMidi({{{0, 0x90, 48, 127}}});
        // One second of output each. Exact equality shows that b plays the restored rates from its
        // first frame.
        out[k++] = instance->RenderDouble(44100);
    }
    EXPECT_GT(Energy(out[0], 0, out[0].size()), 1e-6);
    EXPECT_EQ(out[0], out[1]);
}

// A kick's tail decays for ever in the effect chain: in single precision with long blocks no
// sample is subnormal, and once far below audibility the output is exactly 0.
TEST_F(Vst2Module, LongFloatRenderHasNoSubnormalSampleAndTailsEndInZeros)
{
    constexpr int kRate = 44100;
    Instance a(*module, kRate, 4096);
    if (a.effect->uniqueID != kGroxWenloId)
        GTEST_SKIP() << "the instrument's tail";
    a.Call(VstAbi::kEffSetProgram, 0, 0);
    a.SendMidi({{{0, 0x90, 48, 127}}});
    // A quarter second plus one frame with the note held, then 20 seconds of tail after the
    // note-off.
    std::vector<float> out = a.RenderFloat(kRate / 4 + 1);
    a.SendMidi({{{0, 0x80, 48, 0}}});
    const int frames = 20 * kRate;
    const std::vector<float> tail = a.RenderFloat(frames);
    // out holds the first render's left and right, then the tail's left and right. So out[1000] is
    // frame 1000 of the first render's left channel, where the note must be audible.
    out.insert(out.end(), tail.begin(), tail.end());
    int subnormal = 0;
    for (float x : out)
        subnormal += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0;
    EXPECT_EQ(subnormal, 0);
    // The last second of each channel.
    for (size_t c = 0; c < 2; ++c)
        for (int i = frames - kRate; i < frames; ++i)
            ASSERT_EQ(tail[c * frames + static_cast<size_t>(i)], 0.0f) << c << " " << i;
    EXPECT_GT(std::fabs(out[1000]), 1e-3f);
}

// 512-frame blocks: a held note and one that ends, the same every time.
std::vector<double> PlayPhrase(Instance& instance)
{
    std::vector<double> out;
    // Keys 48 and 60 start in block 0. Key 60 ends 30 frames into block 4, and key 48 is never
    // released.
    for (int block = 0; block < 8; ++block) {
        if (block == 0)
            instance.SendMidi({{{0, 0x90, 48, 127}}, {{200, 0x90, 60, 76}}});
        if (block == 4)
            instance.SendMidi({{{30, 0x80, 60, 0}}});
        Append(out, instance.RenderDouble(512));
    }
    return out;
}

// Notes that end and notes still held at the end, repeated keys and bends.
void PlayBusily(Instance& instance)
{
    // The output is discarded; only the state left behind matters. By the end, keys 36, 67 and 72
    // are still held, since 43 ends in block 3 and 55 in block 8, and key 36 has been struck
    // twice.
    for (int block = 0; block < 10; ++block) {
        if (block == 0)
            instance.SendMidi({{{0, 0x90, 36, 127}},
                               {{17, 0x90, 43, 100}},
                               {{300, 0x90, 55, 64}},
                               {{511, 0x90, 72, 115}}});
        // A bend with LSB 0 and MSB 115 gives 115 × 128 = 14720, above the 8192 centre. The bend
        // in block 6 gives 25 × 128 = 3200, below the centre, and it is left there.
        if (block == 2)
            instance.SendMidi({{{0, 0xE0, 0, 115}}});
        if (block == 3)
            instance.SendMidi({{{5, 0x80, 43, 0}}});
        if (block == 5)
            instance.SendMidi({{{100, 0x90, 67, 90}}, {{101, 0x90, 36, 50}}});
        if (block == 6)
            instance.SendMidi({{{64, 0xE0, 0, 25}}});
        if (block == 8)
            instance.SendMidi({{{0, 0x80, 55, 0}}});
        instance.RenderDouble(512);
    }
}

// A suspend and resume (as hosts do after a rate or block change) leaves the instrument at rest,
// as a fresh instance with the same program: in every program, after notes still held and a bend
// left off centre.
TEST_F(Vst2Module, ReactivateLikeFreshInEveryProgram)
{
    Instance busy(*module, 48000.0, 512);
    if (busy.effect->uniqueID != kGroxWenloId)
        GTEST_SKIP() << "the test instrument keeps no state across its notes";
    const int programs = busy.effect->numPrograms;
    // Fresh instances are made a few programs ahead on threads of their own, as hosts loading a
    // project do; making one takes longer than the renders.
    auto makeFresh = [&](int program) {
        // Each fresh instance is made with its program chosen before its resume, through the
        // Instance constructor's last argument.
        return std::async(std::launch::async, [this, program] {
            return std::make_unique<Instance>(*module, 48000.0, 512, false, program);
        });
    };
    constexpr int kAhead = 4;
    std::deque<std::future<std::unique_ptr<Instance>>> ahead;
    // Up to kAhead instances are started here. Each loop takes the oldest and queues program +
    // kAhead, so at most kAhead are in flight and they come back in program order.
    for (int program = 0; program < std::min(kAhead, programs); ++program)
        ahead.push_back(makeFresh(program));
    double heard = 0.0;
    for (int program = 0; program < programs; ++program) {
        SCOPED_TRACE(program);
        // get() waits for that instance, which is destroyed on this thread at the end of the
        // iteration.
        std::unique_ptr<Instance> fresh = ahead.front().get();
        ahead.pop_front();
        if (program + kAhead < programs)
            ahead.push_back(makeFresh(program + kAhead));
        busy.Call(VstAbi::kEffSetProgram, 0, program);
        PlayBusily(busy);
        // Suspend and resume after the busy playing; the phrase that follows must match the fresh
        // instance's within 1e-9.
        busy.Call(VstAbi::kEffMainsChanged, 0, 0);
        busy.Call(VstAbi::kEffMainsChanged, 0, 1);
        const std::vector<double> expected = PlayPhrase(*fresh);
        ASSERT_LE(MaxDifference(PlayPhrase(busy), expected), 1e-9);
        // The loudest expected peak across programs must exceed 0.01, so not every comparison is
        // between silences.
        heard = std::max(heard, Peak(expected));
    }
    EXPECT_GT(heard, 0.01);
}

// A note on repeated at one offset in one block, by a careless host, sounds as one note.
TEST_F(Vst2Module, IdenticalNoteOnsSoundAsOne)
{
    // The temporary instance only reads the id and is destroyed at the end of this statement.
    if (Instance(*module, 44100.0, 512).effect->uniqueID != kGroxWenloId)
        GTEST_SKIP() << "the test instrument sounds every note on it gets";
    // Each call builds a new instance, sends that many identical note-ons at one offset and
    // renders 17 blocks.
    auto play = [&](int copies, int offset) {
        Instance instance(*module, 44100.0, 512);
        std::vector<std::array<int, 4>> notes(static_cast<size_t>(copies),
                                              std::array<int, 4>{offset, 0x90, 48, 100});
        instance.SendMidi(notes);
        return instance.RenderDouble(512 * 17);
    };
    for (int offset : {0, 300}) {
        const std::vector<double> one = play(1, offset);
        ASSERT_GT(Peak(one), 0.01);
        // Offsets 0 and 300 each get their own single-note reference, and every count of copies
        // must match it.
        for (int copies : {2, 10, 1000, 65536})
            EXPECT_LE(MaxDifference(play(copies, offset), one), 1e-9) << copies << " at " << offset;
    }
}

// Note offs a careless host dates INT32_MAX frames ahead (hours) never keep the next note from
// sounding, however many come, with or without a suspend and resume between.
TEST_F(Vst2Module, FarFutureEventsNeverSilenceTheNextNote)
{
    auto play = [&](int farEvents, bool reactivate) {
        Instance instance(*module, 44100.0, 512);
        std::vector<std::array<int, 4>> far(static_cast<size_t>(farEvents));
        // Note-offs at offset INT32_MAX cycle through keys 60 to 71.
        for (int i = 0; i < farEvents; ++i)
            far[static_cast<size_t>(i)] = {INT32_MAX, 0x80, 60 + i % 12, 0};
        instance.SendMidi(far);
        // One block renders while the far events are pending. Then comes an optional suspend and
        // resume, and a key-48 note at frame 0 with seven more blocks.
        std::vector<double> out = instance.RenderDouble(512);
        if (reactivate) {
            instance.Call(VstAbi::kEffMainsChanged, 0, 0);
            instance.Call(VstAbi::kEffMainsChanged, 0, 1);
        }
        instance.SendMidi({{{0, 0x90, 48, 100}}});
        Append(out, instance.RenderDouble(512 * 7));
        return out;
    };
    // The reference sends no far events and has no suspend and resume.
    const std::vector<double> expected = play(0, false);
    ASSERT_GT(Peak(expected), 0.01);
    for (int farEvents : {1023, 1024, 65536})
        for (bool reactivate : {false, true})
            EXPECT_LE(MaxDifference(play(farEvents, reactivate), expected), 1e-9)
                << farEvents << (reactivate ? " with" : " without") << " a suspend and resume";
}

TEST_F(Vst2Module, InstancesKeepTheirOwnState)
{
    Instance a(*module, 44100.0, 512);
    Instance b(*module, 44100.0, 512);
    // Only a moves to program 2, so b must stay on 0. Parameter 0 is set to opposite ends in the
    // two instances.
    a.Call(VstAbi::kEffSetProgram, 0, 2);
    a.effect->setParameter(a.effect, 0, 1.0f);
    b.effect->setParameter(b.effect, 0, 0.0f);
    EXPECT_EQ(a.Call(VstAbi::kEffGetProgram), 2);
    EXPECT_EQ(b.Call(VstAbi::kEffGetProgram), 0);
    EXPECT_EQ(a.effect->getParameter(a.effect, 0), 1.0f);
    EXPECT_EQ(b.effect->getParameter(b.effect, 0), 0.0f);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest removes the flags it recognises from argv, so the module path is argv[1] even
    // when gtest options come first. A missing path exits with status 2.
    if (argc < 2) {
        fprintf(stderr, "usage: %s <module.so>\n", argv[0]);
        return 2;
    }
    gModulePath = argv[1];
    return RUN_ALL_TESTS();
}
