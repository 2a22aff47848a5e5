#include "plugin/VoiceManager.h"

#include "engine/core/ProgramValues.h"
#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/WaveformProvider.h"
#include "engine/voice/VoiceProgramSlots.h"
#include "platform/crt/testing/AllocationCounter.h"
#include "plugin/MidiReceiver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

using Vorelan::ProgramValues;
namespace VoiceSlot = Vorelan::VoiceSlot;

namespace {

const Vorelan::WaveformProvider& Waves()
{
    static Vorelan::WaveformProvider* provider = [] {
        auto* p = new Vorelan::WaveformProvider(std::string());
        p->Init();
        p->BuildOscillators();
        return p;
    }();
    return *provider;
}

// The allocator wired as the instrument wires it, with a receiver and the block render's
// per-sample order: receiver, then tick.
struct Rig {
    static constexpr int kBlock = 128;

    ProgramValues program;
    Vorelan::PitchEnvelope pitchEnvelope;
    double bendRecord[5] = {1.0, 1.0, 0.5, 0.0, 1.0};
    std::atomic<double> tempo{120.0};
    MidiReceiver receiver;
    std::unique_ptr<VoiceManager> voices = std::make_unique<VoiceManager>();
    Vorelan::StereoBuffer main{kBlock};
    std::vector<double> sub = std::vector<double>(kBlock);

    Rig()
    {
        VoiceManagerLinks links;
        links.program = &program;
        links.pitchEnvelope = &pitchEnvelope;
        links.pitchBendRecord = bendRecord;
        links.waves = &Waves();
        links.hostTempo = &tempo;
        voices->Attach(links);
        voices->RegisterWith(receiver);
        receiver.Resize(kBlock);
        voices->SetSampleRate(44100.0);
        voices->EnsureBlockBuffers(kBlock);
    }

    void Send(int offset, uint8_t status, uint8_t data1, uint8_t data2)
    {
        IMidiEvent event;
        event.mOffset = offset;
        event.mStatus = status;
        event.mData1 = data1;
        event.mData2 = data2;
        ASSERT_TRUE(receiver.Receive(event));
    }
    void Bend(int offset, int value14) // 0..16383, centre 8192
    {
        Send(offset, 0xE0, static_cast<uint8_t>(value14 & 0x7F),
             static_cast<uint8_t>(value14 >> 7));
    }

    // One block; perSample(i) runs after the tick of sample i.
    template <typename F> void RenderBlock(F&& perSample)
    {
        main.Clear(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            receiver.AdvanceOneSample();
            voices->Tick();
            perSample(i);
        }
        voices->MixActiveVoices(main, sub.data(), nullptr, nullptr, nullptr, kBlock);
        receiver.Flush(kBlock);
    }
    void RenderBlock()
    {
        RenderBlock([](int) {});
    }
};

} // namespace

TEST(VoiceManager, VoiceSlotsMatchTheProgramBlock)
{
    struct Case {
        int slot;
        int id;
        const char* key;
    };
    const Case cases[] = {
        {VoiceSlot::kOscOnOff, 0, "Osc1OnOff"},
        {VoiceSlot::kOscPhase, 2, "OscPhase1"},
        {VoiceSlot::kOscVolume, 4, "OscVolume1"},
        {VoiceSlot::kOscSat, 5, "OscSat1"},
        {VoiceSlot::kOscPan, 6, "OscPan1"},
        {VoiceSlot::kOscFilterBalance, 8, "OscFilterType1"},
        {VoiceSlot::kOscFilterCutoff, 9, "OscFilterCutoff1"},
        {VoiceSlot::kOscFilterResonance, 10, "OscFilterResonance1"},
        {VoiceSlot::kOscLfoToVolume, 17, "OscLfoVolumeAmount1"},
        {VoiceSlot::kOscLfoToTune, 18, "OscFreqModAmount1"},
        {VoiceSlot::kOscLfoToFilter, 19, "OscFiltModAmount1"},
        {VoiceSlot::kOscLfoToPan, 20, "OscLfoPanAmount1"},
        {VoiceSlot::kEnvVelocity, 68, "EnvVelocity"},
        {VoiceSlot::kEnvAmount, 69, "EnvAmount"},
        {VoiceSlot::kFilterEnvVelocity, 75, "FilterEnvVelocity"},
        {VoiceSlot::kFilterEnvAmount, 76, "FilterEnvAmount"},
        {VoiceSlot::kFilterEnvToDynShaper, 78, "FilterEnvToDynShaper"},
        {VoiceSlot::kSubAmount, 80, "BassLayerAmount"},
        {VoiceSlot::kSubToFm, 83, "BassLayerToFm"},
        {VoiceSlot::kSubClick, 84, "BassLayerClick"},
        {VoiceSlot::kNoteMode, 86, "NoteTransposeMode"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramValues::SlotOfId(c.id), c.slot) << c.key;
        EXPECT_STREQ(ProgramValues::KeyOfSlot(c.slot), c.key);
        if (c.slot < VoiceSlot::kOscStride) {
            // The same role of oscillators 2 and 3, one column on each.
            for (int k = 1; k < 3; ++k) {
                std::string key = c.key; // "Osc1OnOff" or "OscPhase1"
                key[key[3] == '1' ? 3 : key.size() - 1] = static_cast<char>('1' + k);
                EXPECT_STREQ(ProgramValues::KeyOfSlot(c.slot + k * VoiceSlot::kOscStride),
                             key.c_str());
            }
        }
    }
    EXPECT_EQ(VoiceSlot::kTranspose, ProgramValues::kTransposeSlot);
    EXPECT_EQ(VoiceSlot::kSlotCount, ProgramValues::kSlotCount);
}

TEST(VoiceManager, SixtyFifthNoteIsDroppedWithoutCuttingAny)
{
    Rig rig;
    for (int key = 0; key < 64; ++key)
        rig.voices->StartNote(key, 100, 0);
    ASSERT_EQ(rig.voices->ActiveVoiceCount(), 64);
    rig.voices->StartNote(100, 100, 0);
    EXPECT_EQ(rig.voices->ActiveVoiceCount(), 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(rig.voices->Voice(i).GetNoteNumber(), i);
        EXPECT_EQ(rig.voices->Voice(i).volumeEnvelope.GetStage(), Vorelan::AdsrEnvelope::kAttack);
    }
    // A freed voice is the next one taken: the lowest idle index.
    rig.voices->Voice(17).volumeEnvelope.Reset();
    rig.voices->Voice(17).filterEnvelope.Reset();
    rig.voices->StartNote(100, 100, 0);
    EXPECT_EQ(rig.voices->Voice(17).GetNoteNumber(), 100);
}

namespace {

int VoicesOnKey(const Rig& rig, int key)
{
    int count = 0;
    for (int i = 0; i < VoiceManager::kVoiceCount; ++i) {
        const Vorelan::Note& v = rig.voices->Voice(i);
        count += v.IsActive() && v.GetNoteNumber() == key ? 1 : 0;
    }
    return count;
}

} // namespace

// A note on for a key that still sounds (held or releasing) restarts it: the old voice fades out
// within kChokeFrames while a fresh voice plays, so repeated notes never pile up voices.
TEST(VoiceManager, NoteOnForASoundingKeyRestartsIt)
{
    Rig rig;
    for (int i = 0; i < VoiceManager::kVoiceCount; ++i)
        rig.voices->Voice(i).volumeEnvelope.SetRelease(1.0); // long release: still active
    rig.Send(0, 0x90, 60, 100);
    rig.Send(10, 0x80, 60, 0);
    rig.Send(20, 0x90, 60, 100); // while the first still releases
    rig.Send(30, 0x90, 62, 100);
    rig.RenderBlock();
    EXPECT_FALSE(rig.voices->Voice(0).IsActive()); // faded out and free
    EXPECT_EQ(rig.voices->Voice(1).GetNoteNumber(), 60);
    EXPECT_NE(rig.voices->Voice(1).volumeEnvelope.GetStage(), Vorelan::AdsrEnvelope::kRelease);
    EXPECT_EQ(VoicesOnKey(rig, 60), 1);

    // Sixteenth notes exactly one step long: each note on arrives with the previous note off.
    for (int block = 0; block < 8; ++block) {
        for (int offset = 0; offset < Rig::kBlock; offset += 16) {
            rig.Send(offset, 0x90, 60, 100);
            rig.Send(offset, 0x80, 60, 0);
        }
        rig.RenderBlock();
        EXPECT_LE(VoicesOnKey(rig, 60), 1 + Rig::kBlock / Vorelan::Note::kChokeFrames + 1);
    }
    rig.Send(0, 0x80, 60, 0);
    rig.Send(0, 0x80, 61, 0); // no voice: nothing
    rig.RenderBlock();
    rig.RenderBlock();
    EXPECT_EQ(VoicesOnKey(rig, 60), 1);
    for (int i = 0; i < VoiceManager::kVoiceCount; ++i) {
        const Vorelan::Note& v = rig.voices->Voice(i);
        if (v.IsActive() && v.GetNoteNumber() == 60) {
            EXPECT_EQ(v.volumeEnvelope.GetStage(), Vorelan::AdsrEnvelope::kRelease);
        }
    }
    EXPECT_EQ(rig.voices->Voice(2).GetNoteNumber(), 62);
    EXPECT_NE(rig.voices->Voice(2).volumeEnvelope.GetStage(), Vorelan::AdsrEnvelope::kRelease);
}

// Note ons for one key in one frame (a host repeating itself) restart the voice that has not
// sounded yet, in place: one voice, never a stack of voices in phase. Once it has sounded, the
// next note on crossfades as above.
TEST(VoiceManager, NoteOnsForAKeyInOneFrameLeaveOneVoice)
{
    Rig rig;
    for (int i = 0; i < 1000; ++i)
        rig.voices->StartNote(60, 100, 7);
    EXPECT_EQ(rig.voices->ActiveVoiceCount(), 1);
    EXPECT_EQ(rig.voices->Voice(0).GetNoteNumber(), 60);
    EXPECT_FALSE(rig.voices->Voice(0).IsChoking());
    EXPECT_EQ(rig.voices->Voice(0).GetStartOffset(), 7);

    rig.voices->Tick();
    rig.voices->StartNote(60, 100, 8);
    rig.voices->StartNote(60, 100, 8);
    EXPECT_EQ(rig.voices->ActiveVoiceCount(), 2);
    EXPECT_TRUE(rig.voices->Voice(0).IsChoking());
    EXPECT_FALSE(rig.voices->Voice(1).IsChoking());
}

TEST(VoiceManager, NoteOnStoresOffsetAndShowsBaseFrequency)
{
    struct Case {
        double mode;
        double transpose;
        int key;
        const char* text;
    };
    const Case cases[] = {
        {4.0 / 9.0, 1.0, 48, "46.25Hz [C4]"}, {0.0, 1.0, 48, "261.63Hz [C4]"},
        {0.0, 1.0, 60, "523.25Hz [C5]"},      {0.0, 0.5, 69, "440.00Hz [A5]"},
        {1.0 / 9.0, 1.0, 1, "8.66Hz [C#0]"},
    };
    char out[VoiceManager::kTextSize];
    for (const Case& c : cases) {
        Rig rig;
        rig.program[VoiceSlot::kNoteMode] = c.mode;
        rig.program[ProgramValues::kTransposeSlot] = c.transpose;
        EXPECT_EQ(rig.voices->LastNoteRecord(), 0u);
        rig.voices->StartNote(c.key, 100, 37);
        VoiceManager::FormatNoteRecord(rig.voices->LastNoteRecord(), out, sizeof out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(rig.voices->Voice(0).GetStartOffset(), 37);
        EXPECT_DOUBLE_EQ(rig.voices->GetLastNoteFrequency(),
                         rig.voices->Voice(0).GetBaseFrequency() * c.transpose);
    }
    Rig rig;
    rig.voices->StartNote(60, 100, -5);
    EXPECT_EQ(rig.voices->Voice(0).GetStartOffset(), 0);

    // Keys without a name, a negative transpose, and frequencies no field can hold.
    const struct {
        double hz;
        int key;
        const char* text;
    } edges[] = {
        {5.005, 128, "5.01Hz []"},    {-130.81, 36, "-130.81Hz [C3]"},
        {-0.001, 0, "0.00Hz [C0]"},   {std::numeric_limits<double>::quiet_NaN(), 60, "0.00Hz [C5]"},
        {1e300, 127, "0.00Hz [G10]"}, {12543.85, -1, "12543.85Hz []"},
    };
    for (const auto& e : edges) {
        VoiceManager::FormatBaseFrequencyText(e.hz, e.key, out, sizeof out);
        EXPECT_STREQ(out, e.text) << e.hz;
    }
    VoiceManager::FormatNoteRecord(0, out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST(VoiceManager, BendFactorFollowsRangeAndValue)
{
    struct Case {
        double range;
        int value14;
        double factor;
    };
    const Case cases[] = {
        {2.0, 0, 0.8908987181403393},
        {2.0, 16383, 1.1224462193},
        {2.0, 8192, 1.0},
        {12.0, 0, 0.5},
        {0.0, 16383, 1.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.pitchEnvelope.bendRange = c.range;
        rig.Bend(0, c.value14);
        rig.RenderBlock();
        EXPECT_NEAR(rig.voices->GetBendTarget(), c.factor, 1e-9) << c.range << " " << c.value14;
    }
}

// A bend applies in the sample of its own offset; every voice reads the smoothed factor.
TEST(VoiceManager, BendTakesEffectAtItsOffsetAndIsSmoothed)
{
    for (int offset : {0, 10, 127}) {
        Rig rig;
        rig.Bend(offset, 0);
        const double target = 0.8908987181403393;
        double expected = 1.0;
        rig.RenderBlock([&](int i) {
            if (i >= offset)
                expected = 0.9777 * expected + 0.0223 * target;
            EXPECT_NEAR(rig.voices->GetBendTarget(), i < offset ? 1.0 : target, 1e-12) << i;
            EXPECT_NEAR(rig.bendRecord[0], expected, 1e-12) << i;
        });
        EXPECT_EQ(rig.voices->Pending(0).free, true);
    }
}

// With all eight slots taken the newest bend still wins, so the wheel returns to centre.
TEST(VoiceManager, NewestBendWinsWhenTheSlotsAreFull)
{
    for (int count : {1, 8, 9, 20}) {
        Rig rig;
        for (int n = 0; n < count; ++n)
            rig.voices->ParkPitchBend(-1.0);
        rig.voices->ParkPitchBend(0.0); // the wheel back at centre, last
        rig.voices->Tick();
        EXPECT_DOUBLE_EQ(rig.voices->GetBendTarget(), 1.0) << count;
        for (int s = 0; s < VoiceManager::kPendingSlots; ++s)
            EXPECT_TRUE(rig.voices->Pending(s).free);
    }
    // Delivered by the receiver in one sample: the same.
    Rig rig;
    for (int n = 0; n < 12; ++n)
        rig.Bend(5, n == 11 ? 16383 : 0);
    rig.RenderBlock();
    EXPECT_NEAR(rig.voices->GetBendTarget(), 1.1224462193, 1e-9);
}

TEST(VoiceManager, PushesReachEveryVoice)
{
    Rig rig;
    rig.voices->SetLfoRate(2, 0.25);
    rig.voices->SetLfoSignalType(3, 1.0);
    rig.voices->SetLfoRate(4, 0.9);       // no such oscillator
    rig.voices->SetLfoSignalType(0, 0.5); // no such oscillator
    for (int i : {0, 63}) {
        const Vorelan::Note& v = rig.voices->Voice(i);
        EXPECT_EQ(v.lfo[1].ratio, 0.25);
        EXPECT_DOUBLE_EQ(v.lfo[1].frequency, 5.0);
        EXPECT_DOUBLE_EQ(v.lfo[1].increment, 5.0 / 44100.0);
        EXPECT_EQ(v.lfo[2].polarity, 4);
        EXPECT_EQ(v.lfo[2].scale, -1.0);
        EXPECT_EQ(v.lfo[0].polarity, 0);
        EXPECT_EQ(v.lfo[0].ratio, 0.05);
    }

    rig.program[VoiceSlot::kNoteMode] = 0.0;
    rig.voices->StartNote(69, 100, 0);
    rig.program[ProgramValues::kTransposeSlot] = 0.5;
    rig.voices->ApplyTranspose();
    EXPECT_DOUBLE_EQ(rig.voices->Voice(0).GetNoteFrequency(), 440.0);
    EXPECT_DOUBLE_EQ(rig.voices->Voice(0).fmModulator.frequency, 440.0);
    EXPECT_DOUBLE_EQ(rig.voices->Voice(1).GetNoteFrequency(), 0.0); // never played
}

TEST(VoiceManager, RenderDoesNotAllocate)
{
    Rig rig;
    rig.program[VoiceSlot::kNoteMode] = 0.0;
    rig.program[VoiceSlot::kSubAmount] = 1.0;
    rig.program[VoiceSlot::kSubClick] = 0.5;
    rig.RenderBlock(); // first use of anything lazily built
    for (int key = 30; key < 100; ++key)
        rig.Send(key % 100, 0x90, static_cast<uint8_t>(key), 100);
    rig.Bend(3, 100);
    long allocations = 0;
    {
        gw_test::AllocationScope counting; // shared with the binary's other test files
        for (int b = 0; b < 4; ++b)
            rig.RenderBlock();
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(rig.voices->ActiveVoiceCount(), 64);
    for (int i = 0; i < Rig::kBlock; ++i)
        ASSERT_TRUE(std::isfinite(rig.main.left[i]) && std::isfinite(rig.sub[i]));
}

TEST(VoiceManager, UnattachedTickKeepsTheBendNeutral)
{
    auto voices = std::make_unique<VoiceManager>();
    voices->ParkPitchBend(-1.0);
    voices->Tick();
    EXPECT_EQ(voices->GetBendTarget(), 1.0);
    voices->StartNote(60, 100, 0); // no links: the voice starts but shows nothing
    EXPECT_EQ(voices->ActiveVoiceCount(), 1);
    EXPECT_EQ(voices->GetLastNoteFrequency(), 0.0);
    voices->Tick();
}

// Rendering in runs between events gives the per-sample render bit for bit: notes starting and
// ending inside blocks, bends at their own offsets (several in one sample too), events beyond
// the block, and runs longer than the run buffer.
TEST(VoiceManager, RunsBetweenEventsMatchThePerSampleRender)
{
    Rig perSample;
    Rig inRuns;
    auto send = [&](auto&& what) {
        what(perSample);
        what(inRuns);
    };
    send([](Rig& r) {
        r.program[VoiceSlot::kNoteMode] = 0.0;
        r.program[ProgramValues::kTransposeSlot] = 1.0;
        r.program[VoiceSlot::kSubAmount] = 1.0;
        for (int k = 0; k < 2; ++k) {
            r.program[VoiceSlot::kOscOnOff + k * VoiceSlot::kOscStride] = 1.0;
            r.program[VoiceSlot::kOscVolume + k * VoiceSlot::kOscStride] = 0.7;
        }
    });
    bool sounded = false;
    for (int block = 0; block < 6; ++block) {
        send([&](Rig& r) {
            r.Send(block == 0 ? 0 : 37, 0x90, static_cast<uint8_t>(40 + block), 100);
            r.Send(block * 20 + 3, 0x90, static_cast<uint8_t>(60 + block), 90);
            r.Bend(block * 11 + 1, 2000 + 2500 * block);
            r.Bend(block * 11 + 1, 9000 - 1000 * block);
            r.Bend(90, 16383 - 3000 * block);
            if (block >= 2)
                r.Send(block * 9, 0x80, static_cast<uint8_t>(40 + block - 2), 0);
            r.Send(Rig::kBlock + 5, 0x90, static_cast<uint8_t>(80 + block), 64); // next block
        });
        perSample.RenderBlock();

        inRuns.main.Clear(Rig::kBlock);
        for (int i = 0; i < Rig::kBlock;) {
            const int run = inRuns.receiver.AdvanceRun(Rig::kBlock - i);
            ASSERT_GE(run, 1);
            inRuns.voices->RenderRun(run);
            i += run;
        }
        inRuns.voices->MixActiveVoices(inRuns.main, inRuns.sub.data(), nullptr, nullptr, nullptr,
                                       Rig::kBlock);
        inRuns.receiver.Flush(Rig::kBlock);

        for (int i = 0; i < Rig::kBlock; ++i) {
            EXPECT_EQ(std::memcmp(&perSample.main.left[i], &inRuns.main.left[i], sizeof(double)), 0)
                << block << " " << i;
            EXPECT_EQ(std::memcmp(&perSample.main.right[i], &inRuns.main.right[i], sizeof(double)),
                      0)
                << block << " " << i;
            EXPECT_EQ(std::memcmp(&perSample.sub[i], &inRuns.sub[i], sizeof(double)), 0);
            sounded = sounded || perSample.main.left[i] != 0.0;
        }
        EXPECT_EQ(perSample.bendRecord[0], inRuns.bendRecord[0]);
        EXPECT_EQ(perSample.voices->ActiveVoiceCount(), inRuns.voices->ActiveVoiceCount());
    }
    EXPECT_TRUE(sounded);

    // One long run in pieces of the run buffer: the same as that many ticks.
    constexpr int kLong = 3 * VoiceManager::kRunFrames + 7;
    perSample.receiver.Flush(0);
    for (int i = 0; i < kLong; ++i)
        perSample.voices->Tick();
    inRuns.voices->RenderRun(kLong);
    EXPECT_EQ(perSample.bendRecord[0], inRuns.bendRecord[0]);
    EXPECT_EQ(perSample.voices->GetSmoothedBend(), inRuns.voices->GetSmoothedBend());
    for (Rig* r : {&perSample, &inRuns}) {
        r->main.Clear(Rig::kBlock);
        r->voices->MixActiveVoices(r->main, r->sub.data(), nullptr, nullptr, nullptr, Rig::kBlock);
    }
    EXPECT_EQ(std::memcmp(perSample.main.left, inRuns.main.left, Rig::kBlock * sizeof(double)), 0);
}

// The scope keeps each frame's record from the last voice (in index order) that mixes it, as if
// every voice wrote its records in turn: voices before one that mixes the whole block skip
// theirs, while a voice that starts within the block leaves the frames before it to the others.
TEST(VoiceManager, ScopeRecordsComeFromTheLastVoiceThatMixesEachFrame)
{
    Rig laned, everyVoice;
    const int kRecords = Rig::kBlock * Vorelan::Note::kScopeStride;
    std::vector<double> scopeA(kRecords), scopeB(kRecords);
    for (Rig* r : {&laned, &everyVoice}) {
        r->program[VoiceSlot::kNoteMode] = 0.0;
        for (int k = 0; k < 3; ++k)
            r->program[VoiceSlot::kOscOnOff + k * VoiceSlot::kOscStride] = k == 1 ? 0.0 : 1.0;
    }
    // Block by block: a note at 0, one that starts at 40, nothing new, one more at 100.
    const int starts[] = {0, 40, -1, 100};
    for (int block = 0; block < 4; ++block) {
        for (Rig* r : {&laned, &everyVoice}) {
            if (starts[block] >= 0)
                r->Send(starts[block], 0x90, static_cast<uint8_t>(50 + 7 * block), 100);
            r->main.Clear(Rig::kBlock);
            for (int i = 0; i < Rig::kBlock; ++i) {
                r->receiver.AdvanceOneSample();
                r->voices->Tick();
            }
        }
        std::fill(scopeA.begin(), scopeA.end(), -9.0);
        std::fill(scopeB.begin(), scopeB.end(), -9.0);
        laned.voices->MixActiveVoices(laned.main, laned.sub.data(), nullptr, nullptr, scopeA.data(),
                                      Rig::kBlock);
        for (int v = 0; v < VoiceManager::kVoiceCount; ++v) {
            Vorelan::Note& voice = everyVoice.voices->Voice(v);
            if (voice.IsActive())
                voice.MixOscillators(everyVoice.main, everyVoice.sub.data(), nullptr, nullptr,
                                     scopeB.data(), Rig::kBlock);
        }
        for (Rig* r : {&laned, &everyVoice})
            r->receiver.Flush(Rig::kBlock);
        ASSERT_EQ(laned.voices->ActiveVoiceCount(), block < 2 ? block + 1 : block);
        for (int i = 0; i < kRecords; ++i)
            ASSERT_EQ(scopeA[i], scopeB[i]) << "block " << block << " double " << i;
        EXPECT_EQ(std::memcmp(laned.main.left, everyVoice.main.left, Rig::kBlock * sizeof(double)),
                  0);
    }
    EXPECT_NE(scopeA[0], -9.0);
}

// The voices' filter sections keep their state in the mixes' lanes from block to block. Against
// voices mixed one by one, whose passes gather and write back every time, bit for bit in blocks
// of 16 at 48 kHz: notes starting and choked voices going idle re-pair the voices between blocks,
// a key struck twice in one frame restarts its voice in place, voices stopped with their state in
// a lane set that no later mix uses take the next notes, sides rest and wake, a sounding
// voice's filter types change, every voice returns to rest, and the rate changes.
TEST(VoiceManager, FilterStateKeptInLanesFollowsPairsNotesAndResets)
{
    constexpr int kFrames = 16;
    Rig laned, everyVoice;
    const double types[] = {0.0, 0.25, 0.75, 1.0};
    for (Rig* r : {&laned, &everyVoice}) {
        r->program[VoiceSlot::kNoteMode] = 0.0;
        for (int k = 0; k < 3; ++k) {
            r->program[VoiceSlot::kOscOnOff + k * VoiceSlot::kOscStride] = 1.0;
            r->program[VoiceSlot::kOscFilterBalance + k * VoiceSlot::kOscStride] = 0.5;
            r->program[VoiceSlot::kOscFilterResonance + k * VoiceSlot::kOscStride] = 0.3 * k;
        }
        r->voices->SetSampleRate(48000.0);
        // Voices of different types: a voice's sections fill other lanes with other partners.
        for (int v = 0; v < VoiceManager::kVoiceCount; ++v)
            for (int k = 0; k < 3; ++k) {
                r->voices->Voice(v).oscFilter[k].SelectLeftType(types[(v + k) % 4]);
                r->voices->Voice(v).oscFilter[k].SelectRightType(types[(v + 2 * k + 1) % 4]);
            }
    }
    const auto balance = [](Rig& r, int k, double value) {
        r.program[VoiceSlot::kOscFilterBalance + k * VoiceSlot::kOscStride] = value;
    };
    bool sounded = false;
    for (int block = 0; block < 170; ++block) {
        for (Rig* r : {&laned, &everyVoice}) {
            switch (block) {
            case 0: // voices 0, 1, 2: mixes (0, 1) and (2)
                r->Send(0, 0x90, 48, 100);
                r->Send(3, 0x90, 55, 90);
                r->Send(7, 0x90, 60, 80);
                break;
            case 10: // a fourth voice, then voice 0 choked by its key again: (1, 2), (3, 4)
                r->Send(5, 0x90, 64, 70);
                r->Send(9, 0x90, 48, 110);
                break;
            case 30: // voices 3 and 4 stop with their state in the lanes of a mix no longer made
                r->voices->Voice(3).Stop();
                r->voices->Voice(4).Stop();
                break;
            case 40: // the lowest idle voices, 0 and 3, take notes
                r->Send(2, 0x90, 67, 100);
                r->Send(11, 0x90, 72, 100);
                break;
            case 50: // struck twice in one frame: voice 1 restarts in place
                r->Send(4, 0x90, 55, 120);
                r->Send(4, 0x90, 55, 60);
                break;
            case 60: // oscillator 2's right side rests (its balance settles at 0)
                balance(*r, 1, 0.0);
                break;
            case 90: // and wakes
                balance(*r, 1, 0.8);
                break;
            case 100: // a sounding voice's filter types change
                // Within their kind, their sections stay in the same lanes.
                r->voices->Voice(2).oscFilter[0].SelectLeftType(1.0);   // from high-pass
                r->voices->Voice(3).oscFilter[2].SelectRightType(0.25); // from low-pass
                break;
            case 120: // every voice at rest, then two new notes
                r->voices->ReturnToRest();
                r->Send(1, 0x90, 50, 100);
                r->Send(6, 0x90, 57, 100);
                break;
            case 140: // a new rate while they sound
                r->voices->SetSampleRate(96000.0);
                break;
            default:
                break;
            }
            r->main.Clear(kFrames);
            for (int i = 0; i < kFrames; ++i) {
                r->receiver.AdvanceOneSample();
                r->voices->Tick();
            }
        }
        laned.voices->MixActiveVoices(laned.main, laned.sub.data(), nullptr, nullptr, nullptr,
                                      kFrames);
        for (int v = 0; v < VoiceManager::kVoiceCount; ++v) {
            Vorelan::Note& voice = everyVoice.voices->Voice(v);
            if (voice.IsActive())
                voice.MixOscillators(everyVoice.main, everyVoice.sub.data(), nullptr, nullptr,
                                     nullptr, kFrames);
        }
        for (Rig* r : {&laned, &everyVoice})
            r->receiver.Flush(kFrames);
        ASSERT_EQ(laned.voices->ActiveVoiceCount(), everyVoice.voices->ActiveVoiceCount());
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_EQ(std::memcmp(&laned.main.left[i], &everyVoice.main.left[i], sizeof(double)), 0)
                << "block " << block << " frame " << i;
            ASSERT_EQ(std::memcmp(&laned.main.right[i], &everyVoice.main.right[i], sizeof(double)),
                      0)
                << "block " << block << " frame " << i;
            sounded = sounded || laned.main.left[i] != 0.0;
        }
    }
    EXPECT_TRUE(sounded);
}

// A voice whose sound ends in its block mix drops out of the voices the next blocks render and
// mix, with no outside change to mark it; the next note on brings a voice back, and it sounds.
TEST(VoiceManager, VoiceEndedInTheMixStaysSilentAndANewNoteSounds)
{
    Rig rig;
    const VoiceManager& voices = *rig.voices; // reads that leave the active list as it is
    const auto peak = [&rig] {
        double most = 0.0;
        for (int i = 0; i < Rig::kBlock; ++i)
            most = std::max({most, std::fabs(rig.main.left[i]), std::fabs(rig.main.right[i])});
        return most;
    };
    rig.Send(0, 0x90, 60, 100);
    rig.RenderBlock();
    EXPECT_GT(peak(), 0.0);
    rig.Send(0, 0x80, 60, 0);
    int blocks = 0;
    while (voices.ActiveVoiceCount() > 0 && blocks < 2000) {
        rig.RenderBlock();
        ++blocks;
    }
    ASSERT_EQ(voices.ActiveVoiceCount(), 0) << "the release never ended";
    rig.RenderBlock();
    EXPECT_EQ(peak(), 0.0);

    rig.Send(5, 0x90, 64, 100);
    rig.RenderBlock();
    EXPECT_EQ(voices.ActiveVoiceCount(), 1);
    EXPECT_GT(peak(), 0.0);
    EXPECT_EQ(rig.main.left[0], 0.0); // nothing before the note's frame
}
