/*
 * Tests the VST 2 wrapper through VstPluginEntry and the raw function pointers of the effect
 * record, as a host would call them. A fake host callback answers product, vendor and time
 * requests and records automation and display updates. It reaches the current test's FakeHost
 * through the global gHost, which the fixture sets in SetUp. The fixture opens instances with the
 * usual lifecycle, closes all of them in TearDown, and wraps MIDI, rendering and chunk calls. The
 * cases cover the record's fields, names and text bounds, parameters, lifecycle, event offsets,
 * long blocks, tempo, a host re-entering during delivery, program and bank chunks, refusal of
 * corrupt chunks, and host identification.
 */
#include "platform/iplug/testing/SineTestPlug.h"
#include "platform/iplug/vst2/IPlugVST.h"
#include "platform/iplug/vst2/VstBankChunk.h"
#include "platform/iplug/vst2/VstHostIdentity.h"
#include "platform/iplug/vst2/VstPluginEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VstAbi;

namespace {

// The host side: answers the calls the wrapper makes and records automation.
struct FakeHost {
    // These names are expected to identify the host as VstHostIdentity::kArdour.
    std::string product = "Ardour";
    std::string vendor = "Ardour Community";
    // kHostGetTime answers with this object's address; tests set its tempo and flags before
    // rendering.
    TimeInfo time{};
    std::vector<std::pair<int, float>> automation;
    // Counts kHostUpdateDisplay calls.
    int displayUpdates = 0;
    // A careless host: answers each automation report by changing the block size.
    Effect* resizeOnAutomate = nullptr;
    int resizes = 0;
};
// The callback is a plain function pointer with no context, so it reaches the fake host through
// this global.
FakeHost* gHost = nullptr;

intptr_t HostCallbackFn(Effect* /*effect*/, int32_t opcode, int32_t index, intptr_t /*value*/,
                        void* ptr, float opt)
{
    switch (opcode) {
    case kHostVersion:
        return 2400;
    case kHostGetProductString:
        // Copies at most 63 characters, which fits the wrapper's zeroed 256-byte buffers.
        std::strncpy(static_cast<char*>(ptr), gHost->product.c_str(), 63);
        return 1;
    case kHostGetVendorString:
        std::strncpy(static_cast<char*>(ptr), gHost->vendor.c_str(), 63);
        return 1;
    case kHostGetTime:
        return reinterpret_cast<intptr_t>(&gHost->time);
    case kHostAutomate:
        gHost->automation.emplace_back(index, opt);
        if (Effect* target = gHost->resizeOnAutomate) {
            // Far apart, so the scratch buffers are made anew each time.
            const intptr_t block = ++gHost->resizes % 2 == 0 ? 16 : 8192;
            // Re-enters the wrapper's dispatcher from inside its own report delivery.
            target->dispatcher(target, kEffSetBlockSize, 0, block, nullptr, 0.0f);
        }
        return 0;
    case kHostUpdateDisplay:
        ++gHost->displayUpdates;
        return 1;
    default:
        return 0;
    }
}

std::unique_ptr<IPlugBase> MakeSine()
{
    return std::make_unique<SineTestPlug>(PlugFormat::kVst2);
}

class Vst2Wrapper : public ::testing::Test {
protected:
    // gHost must be set before Open, since the wrapper's constructor already calls the host.
    void SetUp() override { gHost = &host; }
    void TearDown() override
    {
        // Closing deletes each wrapper; gHost is cleared only afterwards, in case closing calls
        // the host.
        for (Effect* effect : effects)
            Call(effect, kEffClose);
        gHost = nullptr;
    }

    // Drives open, sample rate, block size and mains on in the order hosts use; the defaults are
    // 48000 Hz and 64 frames.
    Effect* Open(double rate = 48000.0, int block = 64)
    {
        Effect* effect = VstPluginEntry(&HostCallbackFn, &MakeSine);
        EXPECT_NE(effect, nullptr);
        effects.push_back(effect);
        Call(effect, kEffOpen);
        Call(effect, kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Call(effect, kEffSetBlockSize, 0, block);
        Call(effect, kEffMainsChanged, 0, 1);
        return effect;
    }

    static intptr_t Call(Effect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    static SineTestPlug& Plug(Effect* effect)
    {
        // The downcast holds for instances made by MakeSine.
        return static_cast<SineTestPlug&>(IPlugVST::FromEffect(effect)->GetPlug());
    }

    // Each message is {offset, status, data1, data2}. The local struct has the layout of an event
    // list with 16 slots. The events live in midi until the call returns, which is enough because
    // the wrapper passes each message on at once.
    static void SendMidi(Effect* effect, std::vector<std::array<int, 4>> messages)
    {
        std::vector<MidiEvent> midi(messages.size());
        struct {
            int32_t numEvents;
            intptr_t reserved;
            Event* events[16];
        } list{};
        list.numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            midi[i].type = kEventTypeMidi;
            midi[i].byteSize = sizeof(MidiEvent);
            midi[i].deltaFrames = messages[i][0];
            for (int b = 0; b < 3; ++b)
                midi[i].midiData[b] = static_cast<char>(messages[i][b + 1]);
            list.events[i] = reinterpret_cast<Event*>(&midi[i]);
        }
        Call(effect, kEffProcessEvents, 0, 0, &list);
    }

    static std::vector<double> RenderDouble(Effect* effect, int frames)
    {
        // Both channels start at 9.0, so a frame the render did not write shows. The result holds
        // the left channel followed by the right, 2 × frames values.
        std::vector<double> left(static_cast<size_t>(frames), 9.0);
        std::vector<double> right(static_cast<size_t>(frames), 9.0);
        double* outs[2] = {left.data(), right.data()};
        effect->processDoubleReplacing(effect, nullptr, outs, frames);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    static std::vector<float> RenderFloat(Effect* effect, int frames)
    {
        // Same as RenderDouble, through the 32-bit replacing entry point.
        std::vector<float> left(static_cast<size_t>(frames), 9.0f);
        std::vector<float> right(static_cast<size_t>(frames), 9.0f);
        float* outs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, nullptr, outs, frames);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    static std::vector<uint8_t> GetChunk(Effect* effect, bool program)
    {
        void* data = nullptr;
        // The bytes are copied out at once; an empty vector means the wrapper refused.
        intptr_t size = Call(effect, kEffGetChunk, program ? 1 : 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    static intptr_t SetChunk(Effect* effect, bool program, std::vector<uint8_t> bytes)
    {
        // The byte count goes in value, as the wrapper's SetChunk expects.
        return Call(effect, kEffSetChunk, program ? 1 : 0, static_cast<intptr_t>(bytes.size()),
                    bytes.data());
    }

    FakeHost host;
    std::vector<Effect*> effects;
};

TEST_F(Vst2Wrapper, EntryFillsTheRecordFromTheInstrument)
{
    Effect* effect = Open();
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, SineTestPlug::kPresets);
    EXPECT_EQ(effect->numParams, SineTestPlug::kParams);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->uniqueID, 0x536E5473);
    EXPECT_EQ(effect->version, 0x00010002);
    for (int32_t flag :
         {kFlagCanReplacing, kFlagProgramChunks, kFlagIsSynth, kFlagCanDoubleReplacing})
        EXPECT_NE(effect->flags & flag, 0) << flag;
    // The instrument is a synth, so the category is kPlugCategorySynth.
    EXPECT_EQ(Call(effect, kEffGetPlugCategory), kPlugCategorySynth);
    EXPECT_EQ(Call(effect, kEffGetVstVersion), kVstVersion);
    EXPECT_EQ(Call(effect, kEffCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
    EXPECT_EQ(Call(effect, kEffCanDo, 0, 0, const_cast<char*>("receiveVstEvents")), 1);
    EXPECT_EQ(Call(effect, kEffCanDo, 0, 0, const_cast<char*>("sendVstMidiEvent")), -1);
    char text[128];
    Call(effect, kEffGetEffectName, 0, 0, text);
    EXPECT_STREQ(text, "Sine Test");
    Call(effect, kEffGetVendorString, 0, 0, text);
    EXPECT_STREQ(text, "Test Maker");
    // An empty product name answers 0 so the host falls back to the effect name.
    EXPECT_EQ(Call(effect, kEffGetProductString, 0, 0, text), 0); // empty: host shows the name
    EXPECT_EQ(Plug(effect).HostId(), VstHostIdentity::kArdour);
    // The instrument is told of its host exactly once, during construction.
    EXPECT_EQ(Plug(effect).identified, 1);
}

TEST_F(Vst2Wrapper, EntryRefusesNullCallbackAndFailedInstrument)
{
    // A null host callback, a factory giving null and a factory that throws must each give a null
    // record rather than an exception.
    EXPECT_EQ(VstPluginEntry(nullptr, &MakeSine), nullptr);
    EXPECT_EQ(VstPluginEntry(&HostCallbackFn, [] { return std::unique_ptr<IPlugBase>(); }),
              nullptr);
    EXPECT_EQ(VstPluginEntry(&HostCallbackFn,
                             []() -> std::unique_ptr<IPlugBase> {
                                 throw std::runtime_error("no memory for the tables");
                             }),
              nullptr);
}

TEST_F(Vst2Wrapper, EntryFillsEmptySlotsAndKeepsFilledOnes)
{
    Effect* effect = Open();
    char name[kProgramNameSize];
    Call(effect, kEffGetProgramNameIndexed, 0, 0, name);
    EXPECT_STREQ(name, "Quiet");

    // An instrument with more slots than presets gets "Empty" in the rest.
    Effect* other = VstPluginEntry(&HostCallbackFn, []() -> std::unique_ptr<IPlugBase> {
        IPlugConfig config = SineTestPlug::Config(PlugFormat::kVst2);
        config.presetCount = 2;
        config.paramCount = 1;
        auto plug = std::make_unique<IPlugBase>(config);
        plug->GetParam(0)->InitDouble("Level", 0.3, 0.0, 1.0, 0.01);
        return plug;
    });
    ASSERT_NE(other, nullptr);
    effects.push_back(other);
    for (int i = 0; i < 2; ++i) {
        // An instrument with two slots and no presets of its own is expected to show "Empty" in
        // both slots.
        Call(other, kEffGetProgramNameIndexed, i, 0, name);
        EXPECT_STREQ(name, "Empty");
    }
    Effect* none = VstPluginEntry(&HostCallbackFn, []() -> std::unique_ptr<IPlugBase> {
        IPlugConfig config = SineTestPlug::Config(PlugFormat::kVst2);
        config.presetCount = 0;
        return std::make_unique<IPlugBase>(config);
    });
    ASSERT_NE(none, nullptr);
    effects.push_back(none);
    // A preset count of 0 is expected to still give the host one program.
    EXPECT_EQ(none->numPrograms, 1);
}

TEST_F(Vst2Wrapper, TextsStayInsideTheirHostFields)
{
    Effect* effect = Open();
    struct Case {
        int32_t opcode;
        int32_t index;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {kEffGetProgramNameIndexed, 1, kProgramNameSize, "Loud and very long pres"},
        {kEffGetProgramNameIndexed, 2, kProgramNameSize, "Low"},
        {kEffGetParamName, SineTestPlug::kOctave, kParamTextSize, "Octave"},
        {kEffGetParamLabel, SineTestPlug::kOctave, kParamTextSize, "oct"},
        {kEffGetParamDisplay, SineTestPlug::kGain, kParamTextSize, "0.20"},
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The buffer is filled with '#' so any byte written past the field shows. The long preset
        // name comes back cut to fit the field with its terminator.
        std::memset(buffer, '#', sizeof(buffer));
        Call(effect, c.opcode, c.index, 0, buffer);
        EXPECT_STREQ(buffer, c.expected) << c.opcode;
        for (int i = c.size; i < static_cast<int>(sizeof(buffer)); ++i)
            ASSERT_EQ(buffer[i], '#') << "wrote past the field, opcode " << c.opcode;
    }
    char buffer[8] = "x";
    // Out-of-range program and parameter indices answer 0 and leave the buffer as it was.
    EXPECT_EQ(Call(effect, kEffGetProgramNameIndexed, 3, 0, buffer), 0);
    EXPECT_EQ(Call(effect, kEffGetParamName, -1, 0, buffer), 0);
    EXPECT_STREQ(buffer, "x");

    // Renaming reads at most the field, terminated or not.
    char longName[40];
    std::memset(longName, 'N', sizeof(longName));
    // 40 unterminated 'N's must give a name of exactly kProgramNameSize characters.
    Call(effect, kEffSetProgramName, 0, 0, longName);
    EXPECT_EQ(Plug(effect).GetPresetName(0), std::string(kProgramNameSize, 'N'));
}

TEST_F(Vst2Wrapper, ParametersFromTheHost)
{
    Effect* effect = Open();
    effect->setParameter(effect, SineTestPlug::kGain, 0.75f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, SineTestPlug::kGain), 0.75f);
    EXPECT_DOUBLE_EQ(Plug(effect).GetParam(SineTestPlug::kOctave)->Value(), 0.0);
    EXPECT_EQ(Call(effect, kEffString2Parameter, SineTestPlug::kOctave, 0, const_cast<char*>("2")),
              1);
    EXPECT_DOUBLE_EQ(Plug(effect).GetParam(SineTestPlug::kOctave)->Value(), 2.0);
    EXPECT_EQ(
        Call(effect, kEffString2Parameter, SineTestPlug::kOctave, 0, const_cast<char*>("nan")), 0);
    EXPECT_EQ(Call(effect, kEffCanBeAutomated, SineTestPlug::kGain), 1);
    // kParams is one past the last parameter, so it cannot be automated.
    EXPECT_EQ(Call(effect, kEffCanBeAutomated, SineTestPlug::kParams), 0);
    effect->setParameter(effect, 99, 0.5f); // ignored
    EXPECT_EQ(effect->getParameter(effect, 99), 0.0f);
    // Changes made by the host must not come back to it as automation reports.
    EXPECT_TRUE(host.automation.empty()); // host changes are not echoed back
}

TEST_F(Vst2Wrapper, LifecycleResetsAndActivates)
{
    Effect* effect = Open(96000.0, 128);
    SineTestPlug& plug = Plug(effect);
    EXPECT_DOUBLE_EQ(plug.GetSampleRate(), 96000.0);
    EXPECT_EQ(plug.GetBlockSize(), 128);
    EXPECT_EQ(plug.activations, 1);
    int resets = plug.resets;
    Call(effect, kEffMainsChanged, 0, 0);
    EXPECT_EQ(plug.activations, 0);
    // The invalid rate and the zero block size must not trigger a reset; only the following
    // mains-on adds exactly one.
    Call(effect, kEffSetSampleRate, 0, 0, nullptr, -5.0f); // ignored
    Call(effect, kEffSetBlockSize, 0, 0);                  // ignored
    EXPECT_DOUBLE_EQ(plug.GetSampleRate(), 96000.0);
    Call(effect, kEffMainsChanged, 0, 1);
    EXPECT_EQ(plug.resets, resets + 1);
    EXPECT_EQ(plug.activations, 1);
}

TEST_F(Vst2Wrapper, NotesStartAtTheirOffsetInBothPrecisions)
{
    Effect* a = Open();
    Effect* b = Open();
    // Note on at frame 10, note off at frame 40, sent to two instances so one renders in double
    // and one in float.
    for (Effect* effect : {a, b})
        SendMidi(effect, {{{10, 0x90, 69, 100}}, {{40, 0x80, 69, 0}}});
    std::vector<double> doubles = RenderDouble(a, 64);
    std::vector<float> floats = RenderFloat(b, 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(static_cast<float>(doubles[i]), floats[i]) << i;
        // The right channel is expected to be the negation of the left.
        EXPECT_EQ(doubles[i + 64], -doubles[i]) << i;
    }
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(doubles[i], 0.0) << i;
    EXPECT_NE(doubles[11], 0.0);
    for (int i = 41; i < 64; ++i)
        EXPECT_EQ(doubles[i], 0.0) << i;
}

// An offset beyond the call is due in its last frame, not hours later; a host that calls with more
// frames than the block size it set reaches as far as its longest call.
TEST_F(Vst2Wrapper, EventsBeyondTheCallAreDueInItsLastFrame)
{
    Effect* effect = Open(48000.0, 64);
    // The INT32_MAX offset is clamped to frame 63 of a 64-frame block, so frame 62 is still silent
    // and the next block sounds from its first frame.
    SendMidi(effect, {{{INT32_MAX, 0x90, 69, 100}}});
    std::vector<double> out = RenderDouble(effect, 64);
    EXPECT_EQ(out[62], 0.0);
    EXPECT_NE(RenderDouble(effect, 64)[0], 0.0); // sounding since frame 63
    SendMidi(effect, {{{0, 0x80, 69, 0}}});
    RenderDouble(effect, 64);

    // This 256-frame call raises the longest call, so the next offset of 200 keeps its value
    // instead of being clamped to 63.
    RenderDouble(effect, 256);
    SendMidi(effect, {{{200, 0x90, 69, 100}}});
    out = RenderDouble(effect, 256);
    EXPECT_EQ(out[200], 0.0);
    EXPECT_NE(out[201], 0.0);
}

TEST_F(Vst2Wrapper, MalformedEventsAreSkipped)
{
    Effect* effect = Open();
    // A data byte in the status place and a system message are dropped; the note at offset -5 is
    // kept and moved to offset 0.
    SendMidi(effect, {{{0, 0x45, 60, 100}}, {{0, 0xF0, 1, 2}}, {{-5, 0x90, 60, 100}}});
    EXPECT_EQ(Plug(effect).midiMessages, 1); // only the note, its offset moved to 0
    // A null list, and a list whose two entries are null, must add no messages.
    Call(effect, kEffProcessEvents, 0, 0, nullptr);
    struct {
        int32_t numEvents;
        intptr_t reserved;
        Event* events[2];
    } list{2, 0, {nullptr, nullptr}};
    Call(effect, kEffProcessEvents, 0, 0, &list);
    EXPECT_EQ(Plug(effect).midiMessages, 1);
}

TEST_F(Vst2Wrapper, LongBlocksAndFloatPiecesMatchShortBlocks)
{
    Effect* a = Open(44100.0, 64);
    Effect* b = Open(44100.0, 64);
    for (Effect* effect : {a, b})
        SendMidi(effect, {{{3, 0x90, 60, 90}}});
    // 20000 frames in one call: more than the block length and more than the float scratch.
    std::vector<float> whole = RenderFloat(a, 20000);
    std::vector<float> pieces;
    // The pieces take 313 calls: 312 of 64 frames and a last one of 32 (20000 - 312 × 64). Only
    // the left half of each result is kept, to match the left channel of the whole render.
    for (int done = 0; done < 20000; done += 64) {
        std::vector<float> part = RenderFloat(b, std::min(64, 20000 - done));
        pieces.insert(pieces.end(), part.begin(),
                      part.begin() + static_cast<std::ptrdiff_t>(part.size() / 2));
    }
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(whole[i], pieces[i]) << i;
}

TEST_F(Vst2Wrapper, TempoFromTimeInfoReachesTheRenderAndIsReported)
{
    Effect* effect = Open();
    host.time.tempo = 150.0;
    host.time.flags = kTimeTempoValid;
    RenderDouble(effect, 64);
    EXPECT_DOUBLE_EQ(Plug(effect).HostTempo(), 150.0);
    ASSERT_FALSE(host.automation.empty());
    // The instrument echoes the tempo it receives as a report on its tempo-echo parameter; 150 is
    // expected to arrive as 0.5.
    EXPECT_EQ(host.automation.back().first, SineTestPlug::kTempoEcho);
    EXPECT_FLOAT_EQ(host.automation.back().second, 0.5f);

    // The flag is still valid but the tempo is 0; the instrument is expected to keep 150.
    host.time.tempo = 0.0; // no valid tempo: the last one stays
    RenderDouble(effect, 64);
    host.time.tempo = 90.0;
    host.time.flags = 0; // not flagged valid
    RenderDouble(effect, 64);
    EXPECT_DOUBLE_EQ(Plug(effect).HostTempo(), 150.0);
}

// The instrument reports a parameter from inside its render (here on every tempo change); a host
// that answers by changing the block size must not free the buffers the render is writing. Under
// AddressSanitizer a report delivered from inside the render is a use after free.
TEST_F(Vst2Wrapper, HostResizingFromTheAutomationCallbackLeavesTheRenderItsBuffers)
{
    Effect* effect = Open(48000.0, 64);
    host.resizeOnAutomate = effect;
    host.time.flags = kTimeTempoValid;
    SendMidi(effect, {{{0, 0x90, 60, 100}}});
    // Eight rounds of one float and one double render, each with a new tempo, give 16 reports. The
    // host answers each one by resizing, which would replace the buffers if it happened inside the
    // render.
    for (int block = 0; block < 8; ++block) {
        host.time.tempo = 100.0 + block;
        const std::vector<float> floats = RenderFloat(effect, 64);
        host.time.tempo = 200.0 + block;
        const std::vector<double> doubles = RenderDouble(effect, 64);
        for (size_t i = 0; i < floats.size(); ++i) {
            // Every frame must have been written and be finite; 9.0 would mean a frame left
            // untouched.
            ASSERT_TRUE(std::isfinite(floats[i]) && floats[i] != 9.0f) << i;
            ASSERT_TRUE(std::isfinite(doubles[i]) && doubles[i] != 9.0) << i;
        }
    }
    host.resizeOnAutomate = nullptr;
    // Every report reached the host, after its block: one per tempo change.
    EXPECT_EQ(host.resizes, 16);
    ASSERT_EQ(host.automation.size(), 16u);
    // The last tempo set is 207, which is expected to be echoed as 207/300.
    EXPECT_FLOAT_EQ(host.automation.back().second, 207.0f / 300.0f);
}

TEST_F(Vst2Wrapper, ProgramChunkRestoresIntoAnotherInstance)
{
    Effect* a = Open();
    a->setParameter(a, SineTestPlug::kGain, 0.33f);
    a->setParameter(a, SineTestPlug::kOctave, 0.75f);
    std::vector<uint8_t> chunk = GetChunk(a, true);
    // An 8-byte header followed by the instrument's state.
    ASSERT_EQ(chunk.size(), 8u + SineTestPlug::kStateBytes);
    EXPECT_EQ(std::memcmp(chunk.data(), "gpWG", 4), 0); // 'GWpg' little-endian

    Effect* b = Open();
    EXPECT_EQ(SetChunk(b, true, chunk), 1);
    // The restored instance must hand back the same bytes, and then render the same audio.
    EXPECT_EQ(GetChunk(b, true), chunk);
    for (Effect* effect : {a, b})
        SendMidi(effect, {{{0, 0x90, 64, 127}}});
    EXPECT_EQ(RenderDouble(a, 256), RenderDouble(b, 256));
}

TEST_F(Vst2Wrapper, BankChunkCarriesNamesSlotsAndCurrentProgram)
{
    Effect* a = Open();
    Call(a, kEffSetProgram, 0, 2);
    // The bank must keep this unsaved edit of program 2, and getting the bank must leave the
    // current program and its value as they were.
    a->setParameter(a, SineTestPlug::kGain, 0.6f); // an edit of program 2, kept by the bank
    char rename[] = "Renamed";
    Call(a, kEffSetProgramName, 0, 0, rename);
    std::vector<uint8_t> bank = GetChunk(a, false);
    ASSERT_FALSE(bank.empty());
    EXPECT_EQ(Call(a, kEffGetProgram), 2);
    EXPECT_NEAR(a->getParameter(a, SineTestPlug::kGain), 0.6f, 1e-6);

    Effect* b = Open();
    EXPECT_EQ(SetChunk(b, false, bank), 1);
    EXPECT_EQ(Call(b, kEffGetProgram), 2);
    char name[kProgramNameSize];
    Call(b, kEffGetProgramName, 0, 0, name);
    EXPECT_STREQ(name, "Renamed");
    EXPECT_NEAR(b->getParameter(b, SineTestPlug::kGain), 0.6f, 1e-6);
    Call(b, kEffSetProgram, 0, 0);
    // Program 0 is expected to read back 0.2 after the switch.
    EXPECT_NEAR(b->getParameter(b, SineTestPlug::kGain), 0.2f, 1e-6);
    EXPECT_EQ(GetChunk(b, false).size(), bank.size());
}

TEST_F(Vst2Wrapper, CorruptChunksChangeNothing)
{
    Effect* a = Open();
    a->setParameter(a, SineTestPlug::kGain, 0.9f);
    const std::vector<uint8_t> program = GetChunk(a, true);
    const std::vector<uint8_t> bank = GetChunk(a, false);

    Effect* b = Open();
    b->setParameter(b, SineTestPlug::kGain, 0.1f);
    const std::vector<uint8_t> before = GetChunk(b, false);

    auto edited = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes.at(at) = value;
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // Start of slot 0's state: the 16-byte header, a 4-byte name length taken from byte 16, the
    // name, then 4 more bytes. For a 5-byte name this is 29.
    const size_t currentStateAt = 16 + 4 + bank.at(16) + 4; // slot 0, the current one
    struct Case {
        const char* what;
        bool program;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty program", true, {}},
        {"program cut in the state", true, cut(program, program.size() - 1)},
        {"program with the bank tag", true, edited(program, 0, 'k')},
        {"program with another version", true, edited(program, 4, 7)},
        {"program with a foreign state tag", true, edited(program, 8, 0)},
        {"bank given as program", true, bank},
        {"program given as bank", false, program},
        {"bank cut in its header", false, cut(bank, 10)},
        {"bank cut in the last state", false, cut(bank, bank.size() - 3)},
        {"bank with a negative count", false, edited(bank, 11, 0x80)},
        {"bank with more presets than slots", false, edited(bank, 8, 200)},
        {"bank with a huge name length", false, edited(bank, 19, 0x7F)},
        {"bank with a flag of 2", false, edited(bank, 16 + 4 + 5, 2)},
        // Saving such a bank would put the state that kept playing over a loaded slot.
        {"bank with its current program past the slots", false, edited(bank, 15, 0x40)},
        {"bank with a negative current program", false, edited(bank, 15, 0x80)},
        {"bank whose current program is refused", false, edited(bank, currentStateAt, 0)},
    };
    for (const Case& c : cases) {
        // Every corrupt chunk must be refused with 0 and leave b's bank byte for byte as it was
        // before.
        EXPECT_EQ(SetChunk(b, c.program, c.bytes), 0) << c.what;
        EXPECT_EQ(GetChunk(b, false), before) << c.what;
    }
    // A null chunk with a size, and a get request with no place for the pointer, both answer 0.
    EXPECT_EQ(Call(b, kEffSetChunk, 0, 100, nullptr), 0);
    EXPECT_EQ(Call(b, kEffGetChunk, 0, 0, nullptr), 0);
}

TEST(VstHostIdentity, KnownHostsByProductThenVendor)
{
    // A product name alone is enough, and an empty product falls back to the vendor. Unknown or
    // empty names give 0.
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("REAPER", ""), 1);
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("Ardour", "Ardour Community"), 28);
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("", "Renoise"), 29);
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("Studio One", "PreSonus"), 26);
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("Qtractor", "rncbc.org"), 0);
    EXPECT_EQ(VstHostIdentity::HostCodeFromNames("", ""), 0);
}

} // namespace
