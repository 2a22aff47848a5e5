/*
 * Tests the GroxWenlo instrument with GoogleTest: its identity and factory preset chunks, notes
 * rendered through the whole chain at several rates, how each parameter id reaches a voice or
 * effect field and its program slot, LFO links and tempo sync with what is reported to the host,
 * voices stopping, and the editor's scope and requests. Most tests build a fresh instance with
 * MakeReady, load a tone patch with gw_test helpers, play notes through a HostDriver, then compare
 * rendered Stereo buffers or read internal fields back. The construction suite shares one instance
 * and one factory bank across its tests, so the preset test ends by recalling program 0 for the
 * tests after it.
 */
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/core/ProgramValues.h"
#include "engine/distortion/TransferCurve.h"
#include "platform/crt/testing/AllocationCounter.h"
#include "plugin/testing/InstrumentRig.h"
#include "plugin/testing/RecordingHost.h"
#include "programs/FactoryBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using gw_test::HostDriver;
using gw_test::SetReal;
using gw_test::Stereo;
using gw_test::Value;
using Vorelan::ProgramValues;

using gw_test::RecordingHost;

namespace {

// Ratio of one semitone. The tune expectations divide by it for a setting of 0 and multiply by it
// for 1.
constexpr double kSemitone = 1.0594630943592953;
// kSemitone minus one. A tune setting of 0.25 is expected to give 1 / (1 + 0.5 * kSemitoneStep),
// between a semitone down and no change.
constexpr double kSemitoneStep = 0.05946309435929531;

// Records what the instrument reports to its host.
// Keeps the chunk that each preset recall hands to the state reader, so the stored factory
// presets can be looked at byte by byte.
class CapturingWenlo : public GroxWenlo {
public:
    // Copies the chunk before handing it on, so after RecallPreset the test can compare the exact
    // bytes the reader was given. The preset test relies on RecallPreset reaching this override.
    int ReadStateChunk(const IStateChunk& chunk, int pos) override
    {
        // Overwritten on every read, so it only ever holds the most recent chunk.
        lastRead = chunk;
        // Still delegates, so the recall really applies the program and the instance keeps the
        // state the later suite tests expect.
        return GroxWenlo::ReadStateChunk(chunk, pos);
    }
    // The last chunk given to ReadStateChunk. It is empty until the first recall.
    IStateChunk lastRead;
};

// Reset is what sizes the work buffers and sets the rate, so rendering tests start here. Without
// it the output is silent, as the test further down checks.
std::unique_ptr<GroxWenlo> MakeReady(double sampleRate = 44100.0, int block = 256)
{
    auto plug = std::make_unique<GroxWenlo>();
    plug->Reset(sampleRate, block);
    return plug;
}

// ---------------------------------------------------------------------------------------------
// Construction

class GroxWenloConstruction : public ::testing::Test {
protected:
    // Runs once for the suite. Building the instance and the 128-program bank once keeps the three
    // construction tests from rebuilding them. Both live on the heap because the members are
    // static pointers.
    static void SetUpTestSuite()
    {
        plug = new CapturingWenlo();
        bank = new std::vector<Vorelan::SynthProgram>(Vorelan::BuildFactoryPrograms());
    }
    // Pointers are set back to null after deletion so nothing left over from this suite points at
    // freed memory.
    static void TearDownTestSuite()
    {
        delete plug;
        delete bank;
        plug = nullptr;
        bank = nullptr;
    }
    // Shared by every test of the suite. State left by one test, such as the recalled preset, is
    // seen by the next.
    static CapturingWenlo* plug;
    // The factory programs that the preset slots are expected to mirror, in slot order.
    static std::vector<Vorelan::SynthProgram>* bank;
};
CapturingWenlo* GroxWenloConstruction::plug = nullptr;
std::vector<Vorelan::SynthProgram>* GroxWenloConstruction::bank = nullptr;

TEST_F(GroxWenloConstruction, ReportsItsIdentity)
{
    const IPlugConfig& config = plug->GetConfig();
    // 159 parameters: ids 140 to 158 are the reserved ones checked at the end of this test.
    EXPECT_EQ(plug->NParams(), 159);
    EXPECT_EQ(plug->NPresets(), 128);
    EXPECT_EQ(config.uniqueId, 0x6172746F);
    EXPECT_EQ(config.makerId, 0x56724C6E);
    EXPECT_EQ(config.version, 0x00010803);
    EXPECT_EQ(config.channelIO, "0-1 0-2");
    EXPECT_EQ(config.effectName, "GroxWenlo 1.8.3 FREE");
    EXPECT_EQ(config.productName, "");
    EXPECT_EQ(config.makerName, "Vorelan");
    EXPECT_TRUE(config.usesStateChunks && config.isInstrument && config.receivesMidi);
    EXPECT_EQ(config.latency, 0);
    EXPECT_EQ(plug->NInputs(), 0);
    EXPECT_EQ(plug->NOutputs(), 2);
    // Identity gives the same plug-in id and channel layout for each wrapper format. Only the
    // format field follows the argument.
    for (PlugFormat format : {PlugFormat::kVst2, PlugFormat::kVst3, PlugFormat::kStandalone}) {
        IPlugConfig other = GroxWenlo::Identity(format);
        EXPECT_EQ(other.uniqueId, config.uniqueId);
        EXPECT_EQ(other.channelIO, config.channelIO);
        EXPECT_EQ(static_cast<int>(other.format), static_cast<int>(format));
    }

    const VersionInfo& version = plug->Version();
    EXPECT_EQ(version.shortVersion, "Grox::Wenlo 1.8");
    EXPECT_EQ(version.fullVersion, "Grox::Wenlo 1.8.3.4880 FREE");
    EXPECT_EQ(version.longVersion, "Vorelan Grox::Wenlo Version 1.8.3.4880 FREE");

    // Reserved ids are named by their offset from 140 in two digits: id 140 gives "Reserved
    // Parameter 00", id 158 gives "Reserved Parameter 18". Each starts at 0.
    for (int id = 140; id < 159; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "Reserved Parameter %02d", id - 140);
        EXPECT_EQ(plug->GetParam(id)->GetName(), name);
        EXPECT_EQ(plug->GetParam(id)->Value(), 0.0);
    }
}

TEST_F(GroxWenloConstruction, PresetSlotsHoldTheFactoryProgramsAsStateChunks)
{
    // The loop below indexes the bank by slot, so its size is checked first.
    ASSERT_EQ(bank->size(), 128u);
    for (int k = 0; k < 128; ++k) {
        const Vorelan::SynthProgram& program = (*bank)[static_cast<size_t>(k)];
        SCOPED_TRACE(program.name);
        EXPECT_EQ(plug->GetPresetName(k), program.name);
        // A slot must be initialised for RecallPreset to have a chunk to read.
        ASSERT_TRUE(plug->IsPresetInitialized(k));
        ASSERT_TRUE(plug->RecallPreset(k));
        const IStateChunk& chunk = plug->lastRead;
        // 4 header bytes plus 671 doubles of 8 bytes each: 4 + 5368 = 5372.
        ASSERT_EQ(chunk.Size(), 5372);
        // The header is compared byte for byte, not decoded.
        const uint8_t count[4] = {0x9F, 0x02, 0x00, 0x00};
        EXPECT_EQ(std::memcmp(chunk.Data(), count, 4), 0);
        // The stored values depend on stage 0's distortion as well as on the program, so they are
        // rebuilt with the same argument the slots were built with.
        const std::vector<double> values = program.ToPresetValues(plug->Stage(0).distortion);
        ASSERT_EQ(values.size(), 671u);
        // A raw memcmp, so the stored doubles must match bit for bit. Equality of values alone
        // would not be enough.
        EXPECT_EQ(std::memcmp(chunk.Data() + 4, values.data(), 671 * sizeof(double)), 0);
    }
    // Leaves the shared instance on program 0 for CurrentProgramIsFactoryProgramZero.
    ASSERT_TRUE(plug->RecallPreset(0));
}

TEST_F(GroxWenloConstruction, CurrentProgramIsFactoryProgramZero)
{
    const ProgramValues& current = plug->CurrentProgram();
    const ProgramValues& zero = bank->front().values;
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot) {
        const int id = ProgramValues::IdOfSlot(slot);
        // Ids 13, 34 and 55 sit 21 apart, one per oscillator block. Their stored value is replaced
        // by the tempo's, checked just below.
        if (id == 13 || id == 34 || id == 55)
            continue; // tempo-synchronised: the rate follows the host tempo, below
        EXPECT_EQ(current[slot], zero[slot]) << "slot " << slot;
    }
    // Ids map to slots through SlotOfId. Each id's parameter value must equal its slot's value,
    // not the value at the same index.
    for (int id = 0; id < ProgramValues::kIdsWithSlot; ++id)
        EXPECT_EQ(Value(*plug, id), current[ProgramValues::SlotOfId(id)]) << "id " << id;
    // Program 0 syncs all three LFOs to one beat: 120 / 60 / 20 of the 20 Hz scale.
    for (int id :
         {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2, ParamId::kOscModFrequency3})
        EXPECT_NEAR(Value(*plug, id), 0.1, 1e-12);
    // The transpose slot holds a frequency factor, and 1.0 is no transposition (a setting of 0.5
    // gives exactly this).
    EXPECT_EQ(current[ProgramValues::kTransposeSlot], 1.0);
    EXPECT_EQ(plug->GetCurrentPresetIndex(), 0);
}

TEST_F(GroxWenloConstruction, ScopeAndLevelFollowerStartAsSpecified)
{
    const ScopeRing& ring = plug->Scope();
    // The ring holds 1000 frames and nothing has been written yet. Every frame is zeroed and
    // unmarked.
    EXPECT_EQ(ring.Size(), 1000);
    EXPECT_EQ(ring.WriteCount(), 0);
    for (int slot = 0; slot < ring.Size(); ++slot) {
        const ScopeFrame& frame = ring.Frame(slot);
        ASSERT_FALSE(frame.marker);
        ASSERT_EQ(frame.left, 0.0);
        ASSERT_EQ(frame.right, 0.0);
        ASSERT_EQ(frame.volumeEnvelope, 0.0);
    }
    // One-pole coefficients of the form exp(-1/n), with time constants of 441 samples for the
    // attack and 22050 for the release.
    EXPECT_DOUBLE_EQ(plug->LevelFollower().GetAttackCoefficient(), std::exp(-1.0 / 441.0));
    EXPECT_DOUBLE_EQ(plug->LevelFollower().GetReleaseCoefficient(), std::exp(-1.0 / 22050.0));
    EXPECT_EQ(plug->PeakLeft(), 0.0);
    EXPECT_EQ(plug->CurrentPage(), 0);
    EXPECT_EQ(plug->ScopeZoom(), 1.0);
    EXPECT_EQ(plug->ScopeZoomPercent(), 100);
    // Processing only becomes active through ActivationChanged(true). Some requests, such as the
    // peak reset, act differently before that.
    EXPECT_FALSE(plug->IsProcessingActive());
    // No Reset has run on this instance, so the work buffers have no frames.
    EXPECT_EQ(plug->WorkBufferFrames(), 0);
}

TEST(GroxWenlo, RenderBeforeTheFirstResetIsSilent)
{
    // Deliberately not Reset: neither render path may touch uninitialised buffers.
    GroxWenlo plug;
    // Filled with 1.0 so that a zero peak proves both render paths wrote silence instead of
    // leaving the buffers alone.
    std::vector<double> left(300, 1.0), right(300, 1.0);
    double* outputs[2] = {left.data(), right.data()};
    plug.ProcessBlock(nullptr, outputs, 300);
    plug.RenderBlock(nullptr, outputs, 300);
    EXPECT_EQ(gw_test::Peak(left) + gw_test::Peak(right), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Rendering

struct RateCase {
    // Host sample rate in Hz.
    double sampleRate;
    // Frames per host block handed to the HostDriver.
    int block;
};

// Runs the note test once per RateCase, so pitch and envelope timings are checked in seconds, not
// samples.
class GroxWenloNote : public ::testing::TestWithParam<RateCase> {};

TEST_P(GroxWenloNote, HeldNoteHasItsPitchAndEnvelopeThroughTheWholeChain)
{
    const double sr = GetParam().sampleRate;
    auto plug = MakeReady(sr, GetParam().block);
    gw_test::LoadTone(*plug);
    HostDriver host(*plug, GetParam().block);
    // Converts seconds to a truncated sample index. At 44100 Hz note-on falls at 4410, note-off at
    // 35280, and 61740 samples are rendered in all.
    const auto at = [sr](double seconds) { return static_cast<int64_t>(seconds * sr); };
    const int64_t on = at(0.1);
    const int64_t off = at(0.8);
    host.NoteOn(on, 69);
    host.NoteOff(off, 69);
    const Stereo out = host.Render(at(1.4));
    ASSERT_TRUE(gw_test::AllFinite(out));

    // Nothing may sound before the note starts, not even smoother start-up.
    EXPECT_LT(gw_test::Peak(out.left, 0, static_cast<size_t>(on)), 1e-12);
    // An RMS window measured from note-on. For example, window(0.35, 0.45) covers 350 to 450 ms
    // into the note.
    const auto window = [&](double from, double to) {
        return gw_test::Rms(out.left, static_cast<size_t>(on + at(from)),
                            static_cast<size_t>(on + at(to)));
    };
    // Attack rises, the decay settles on the sustain, the release falls to silence.
    const double start = window(0.0, 0.01);
    // 40 to 50 ms in, near the top of the attack.
    const double attackEnd = window(0.04, 0.05);
    const double sustainA = window(0.35, 0.45);
    const double sustainB = window(0.55, 0.65);
    // Two sustain windows 200 ms apart.
    EXPECT_GT(sustainA, 0.05);
    EXPECT_LT(start, 0.5 * attackEnd);
    EXPECT_GT(attackEnd, 1.2 * sustainA); // above the sustain of 0.6 before the decay
    // They must agree within 2%, so the decay has settled.
    EXPECT_NEAR(sustainB, sustainA, 0.02 * sustainA);
    // 60 to 80 ms after the note-off. This must be under half the sustain level, so the release is
    // under way.
    const double released = gw_test::Rms(out.left, static_cast<size_t>(off + at(0.06)),
                                         static_cast<size_t>(off + at(0.08)));
    EXPECT_LT(released, 0.5 * sustainB);
    // 0.4 s after release the signal is below 1e-4, and the voice must be freed.
    EXPECT_LT(gw_test::Peak(out.left, static_cast<size_t>(off + at(0.4))), 1e-4);
    EXPECT_EQ(plug->Voices().ActiveVoiceCount(), 0);

    // Pitch is measured only within the sustain, away from the attack transient.
    const double hz = gw_test::MeasureFrequency(out.left, static_cast<size_t>(on + at(0.3)),
                                                static_cast<size_t>(on + at(0.65)), sr);
    // The note formula carries a factor of 2: key 69 sounds at 880 Hz in "Standard MIDI".
    EXPECT_NEAR(hz, 880.0, 880.0 * 5e-4);
    // Centred oscillator and balance: both channels carry the tone at the same level.
    const double rightSustain = gw_test::Rms(out.right, static_cast<size_t>(on + at(0.35)),
                                             static_cast<size_t>(on + at(0.45)));
    // Right and left must match within 0.1% of the sustain level.
    EXPECT_NEAR(rightSustain, sustainA, 1e-3 * sustainA);
}

// A common and a higher rate with different block sizes, so the timings cannot depend on either.
INSTANTIATE_TEST_SUITE_P(Rates, GroxWenloNote,
                         ::testing::Values(RateCase{44100.0, 512}, RateCase{48000.0, 128}));

TEST(GroxWenlo, LoudChordIsClippedAtTenDecibels)
{
    auto plug = MakeReady();
    gw_test::LoadTone(*plug);
    SetReal(*plug, ParamId::kVolume, 1.0);     // full volume
    SetReal(*plug, ParamId::kEnvSustain, 1.0); // full sustain
    HostDriver host(*plug, 256);
    // 40 keys at full velocity, all held, so the sum far exceeds the clip level.
    for (int key = 40; key < 80; ++key)
        host.NoteOn(0, key, 127);
    const Stereo out = host.Render(22050);
    ASSERT_TRUE(gw_test::AllFinite(out));
    // Exact equality: the output is limited to kOutputClip itself, not merely near it.
    EXPECT_EQ(gw_test::Peak(out.left), GroxWenlo::kOutputClip);
    EXPECT_EQ(gw_test::Peak(out.right), GroxWenlo::kOutputClip);
    // The stored peak meters see the same clipped level on both channels.
    EXPECT_EQ(plug->PeakLeft(), GroxWenlo::kOutputClip);
    EXPECT_EQ(plug->PeakRight(), GroxWenlo::kOutputClip);

    plug->RequestPeakReset(); // not processing: at once
    EXPECT_EQ(plug->PeakLeft(), 0.0);
    // From here on the instance counts as processing, so the next reset request is deferred.
    plug->ActivationChanged(true);
    plug->RequestPeakReset(); // processing: by the next block, after its peak update
    EXPECT_EQ(plug->PeakLeft(), 0.0);
    // The first block after the request makes its own peak update, then applies the reset, so the
    // meter still reads 0.
    host.Render(256);
    EXPECT_EQ(plug->PeakLeft(), 0.0);
    host.Render(256);
    // The following block measures again with no reset pending, and the chord is still clipping.
    EXPECT_EQ(plug->PeakLeft(), GroxWenlo::kOutputClip);
}

// With "Bypass all effects" settled at 1 the output is the voice sum alone: a second instrument
// whose chain passes its input (dry/wet 0, which its smoother never leaves) and which has no sub
// layer and no limiter gives that sum, and the heavy chain, sub layer and limiter of the first
// do not reach its output.
TEST(GroxWenlo, BypassAllEffectsGivesTheUnprocessedVoiceSum)
{
    auto bypassed = MakeReady();
    auto reference = MakeReady();
    for (GroxWenlo* plug : {bypassed.get(), reference.get()}) {
        gw_test::LoadTone(*plug);
        SetReal(*plug, ParamId::kOscWaveform1, 1.0 / 40.0); // sawtooth
        // Id 21 is the first id of the second oscillator's 21-id block.
        SetReal(*plug, 0 + 21, 1.0);                        // oscillator 2 as well
        SetReal(*plug, ParamId::kOscPitch2, 0.75);          // six semitones up
    }
    // Only the bypassed instance gets the heavy settings that follow. If any of them reached its
    // output, the comparison would fail.
    SetReal(*bypassed, ParamId::kBypassFX, 1.0);
    SetReal(*bypassed, ParamId::kBassLayerAmount, 1.259); // loud sub layer
    SetReal(*bypassed, ParamId::kLimiterMode, 1.0);       // limiter on
    SetReal(*bypassed, ParamId::kDistortion, 1.0);        // full distortion
    SetReal(*bypassed, ParamId::kModulationOnOff, 1.0);   // ring modulator and phaser
    SetReal(*bypassed, ParamId::kRingModulationAmount, 1.0);
    SetReal(*bypassed, ParamId::kPhaserDepth, 1.0);
    SetReal(*bypassed, ParamId::kTempoDelayAmount, 1.0); // delay
    SetReal(*bypassed, ParamId::kSaturation, 1.0);       // output saturation
    // The reference keeps its chain in the signal path, but with dry/wet at 0 it passes the voice
    // sum through.
    SetReal(*reference, ParamId::kDryWet, 0.0);

    // Both drivers get the same note schedule, so the two outputs line up sample for sample.
    HostDriver a(*bypassed, 256), b(*reference, 256);
    for (HostDriver* host : {&a, &b}) {
        host->NoteOn(4000, 45);
        host->NoteOn(4100, 57);
        host->NoteOff(12000, 45);
    }
    const Stereo outA = a.Render(20000);
    const Stereo outB = b.Render(20000);
    ASSERT_TRUE(gw_test::AllFinite(outA));
    EXPECT_GT(gw_test::Peak(outB.left), 0.1);
    // The first 3000 samples, while the bypass smoother moves to 1, are left out. The notes only
    // start at 4000.
    for (size_t i = 3000; i < outA.left.size(); ++i) {
        // A tolerance of 1e-13 allows only rounding differences between the two paths.
        ASSERT_NEAR(outA.left[i], outB.left[i], 1e-13) << i;
        ASSERT_NEAR(outA.right[i], outB.right[i], 1e-13) << i;
    }
}

TEST(GroxWenlo, NoVoiceAndBypassAllGiveExactSilenceWhateverTheDelayHolds)
{
    auto plug = MakeReady();
    gw_test::LoadTone(*plug);
    // High delay feedback keeps echoes going long after the voice has ended.
    SetReal(*plug, ParamId::kTempoDelayAmount, 1.0);
    SetReal(*plug, ParamId::kTempoDelayFeedback, 0.9);
    HostDriver host(*plug, 256);
    host.NoteOn(0, 60);
    host.NoteOff(2000, 60);
    Stereo out = host.Render(30000);
    // By 30000 samples the note released at 2000 has freed its voice.
    ASSERT_EQ(plug->Voices().ActiveVoiceCount(), 0);
    // The delay still holds audible signal, so any later silence comes from the bypass and not
    // from an empty delay.
    ASSERT_GT(gw_test::Peak(out.left, 20000), 1e-3); // the delay still sounds
    SetReal(*plug, ParamId::kBypassFX, 1.0);
    out = host.Render(4000);
    // The smoother crosses the skip level in sample 1460; the chain is skipped from the next
    // block on (it looks at the smoother as the block before left it).
    for (size_t i = 1536; i < out.left.size(); ++i) {
        // Exact zero, not just quiet: the skipped chain adds nothing, even denormals.
        ASSERT_EQ(out.left[i], 0.0) << i;
        ASSERT_EQ(out.right[i], 0.0) << i;
    }
}

// "Sub-Osc Solo": only the mono sub layer reaches the output, so the main oscillator makes no
// difference and both channels carry the same signal.
TEST(GroxWenlo, SubOscillatorSoloIsTheSubLayerAloneOnBothChannels)
{
    auto withOscillator = MakeReady();
    auto withoutOscillator = MakeReady();
    for (GroxWenlo* plug : {withOscillator.get(), withoutOscillator.get()}) {
        gw_test::LoadTone(*plug);
        SetReal(*plug, ParamId::kBassLayerAmount, 1.0);
        // Both instances get sub layer and solo. Only the second then has oscillator 1 off.
        SetReal(*plug, ParamId::kBassLayerSolo, 1.0);
    }
    SetReal(*withoutOscillator, ParamId::kOsc1OnOff, 0.0);
    HostDriver a(*withOscillator, 256), b(*withoutOscillator, 256);
    // After the output smoothers' fade-in: the balance smoother starts at 0 (hard left).
    a.NoteOn(3000, 45);
    b.NoteOn(3000, 45);
    const Stereo outA = a.Render(8000);
    const Stereo outB = b.Render(8000);
    EXPECT_GT(gw_test::Peak(outA.left), 0.05);
    for (size_t i = 0; i < outA.left.size(); ++i) {
        // Left and right must match within a relative 1e-12, so the solo output is mono.
        ASSERT_NEAR(outA.right[i], outA.left[i], 1e-12 * (1.0 + std::abs(outA.left[i]))) << i;
        // Left is the same with or without the main oscillator, so it contributes nothing under
        // solo.
        ASSERT_NEAR(outA.left[i], outB.left[i], 1e-12) << i;
    }
}

TEST(GroxWenlo, ResetGrowsBuffersNeverShrinksThemAndNotesKeepTheirPitch)
{
    auto plug = MakeReady(44100.0, 512);
    gw_test::LoadTone(*plug);
    // The work buffers take the block size of the first Reset.
    EXPECT_EQ(plug->WorkBufferFrames(), 512);
    HostDriver first(*plug, 512);
    first.NoteOn(0, 69);
    Stereo out = first.Render(22050);
    // Measured over samples 13000 to 22050, well inside the held note, within 0.25 Hz.
    EXPECT_NEAR(gw_test::MeasureFrequency(out.left, 13000, 22050, 44100.0), 880.0, 0.25);

    // Mid-note: a new rate and a longer block. The reset silences the note, as in a fresh
    // instance; the next one plays at its pitch.
    plug->Reset(48000.0, 2048);
    // A longer block grows the buffers to 2048 frames.
    EXPECT_EQ(plug->WorkBufferFrames(), 2048);
    // The held note is gone after the Reset.
    EXPECT_EQ(plug->Voices().ActiveVoiceCount(), 0);
    HostDriver second(*plug, 2048);
    second.NoteOn(0, 69);
    out = second.Render(24000);
    ASSERT_TRUE(gw_test::AllFinite(out));
    // Measured from the second block on, at the new rate. The note must still be 880 Hz.
    EXPECT_NEAR(gw_test::MeasureFrequency(out.left, 2048, 24000, 48000.0), 880.0, 0.25);

    // A shorter block after a longer one leaves the buffers at 2048 frames.
    plug->Reset(96000.0, 256);
    EXPECT_EQ(plug->WorkBufferFrames(), 2048);
    HostDriver third(*plug, 256);
    third.NoteOn(0, 69);
    out = third.Render(48000);
    ASSERT_TRUE(gw_test::AllFinite(out));
    // A third rate and block, still 880 Hz.
    EXPECT_NEAR(gw_test::MeasureFrequency(out.left, 4096, 48000, 96000.0), 880.0, 0.25);
}

// A host block longer than the buses is rendered in pieces, with the MIDI offsets moved on, and
// sounds exactly like the same audio in blocks of the announced length.
TEST(GroxWenlo, OverlongHostBlockRendersLikeAnnouncedBlocks)
{
    auto whole = MakeReady(44100.0, 512);
    auto pieces = MakeReady(44100.0, 512);
    for (GroxWenlo* plug : {whole.get(), pieces.get()})
        gw_test::LoadTone(*plug);

    std::vector<double> left(2000), right(2000);
    double* outputs[2] = {left.data(), right.data()};
    // Events queued with offsets 700 and 1500 inside a single 2000-frame block, which is longer
    // than the 512 frames set by Reset.
    whole->ProcessMidiMessage(IMidiEvent{700, 0x90, 64, 100});
    whole->ProcessMidiMessage(IMidiEvent{1500, 0x80, 64, 0});
    {
        // RenderBlock is called directly here, with the test taking the instance lock itself for
        // the call.
        std::lock_guard guard(whole->GetInstanceLock());
        whole->RenderBlock(nullptr, outputs, 2000);
    }
    HostDriver host(*pieces, 512);
    host.NoteOn(700, 64);
    host.NoteOff(1500, 64);
    // The same events played through 512-frame blocks serve as the reference.
    const Stereo expected = host.Render(2000);
    EXPECT_GT(gw_test::Peak(left), 0.01);
    for (size_t i = 0; i < 2000; ++i) {
        // Exact equality: splitting the long block must change no sample.
        ASSERT_EQ(left[i], expected.left[i]) << i;
        ASSERT_EQ(right[i], expected.right[i]) << i;
    }
}

TEST(GroxWenlo, RenderAllocatesNothing)
{
    auto plug = MakeReady(44100.0, 512);
    gw_test::LoadTone(*plug);
    SetReal(*plug, ParamId::kModulationOnOff, 1.0);
    SetReal(*plug, ParamId::kRingModulationAmount, 0.5);
    SetReal(*plug, ParamId::kPhaserDepth, 0.5);
    SetReal(*plug, ParamId::kTempoDelayAmount, 0.5);
    SetReal(*plug, ParamId::kSaturation, 0.5);
    SetReal(*plug, ParamId::kDistortion, 0.5);
    SetReal(*plug, ParamId::kBassLayerAmount, 0.5);
    SetReal(*plug, ParamId::kBassLayerToFilter, 1.0);
    // Tempo sync of one beat. The sync path is then exercised in the allocation check.
    SetReal(*plug, ParamId::kOsc1LfoTempoSync, 5.0 / 9.0);
    // The scope page makes every render capture frames, so capture is inside the measured blocks
    // too.
    plug->SetCurrentPage(1);
    HostDriver host(*plug, 512);
    host.NoteOn(0, 50);
    host.Render(2048); // first use of anything built lazily

    std::vector<double> left(512), right(512);
    double* outputs[2] = {left.data(), right.data()};
    long count = 0;
    {
        // Counts allocations made while the scope exists. The count is read before the scope ends.
        gw_test::AllocationScope scope;
        for (int key = 30; key < 90; ++key)
            plug->ProcessMidiMessage(IMidiEvent{key, 0x90, static_cast<uint8_t>(key), 100});
        // Releases key 40, leaving 59 keys held.
        plug->ProcessMidiMessage(IMidiEvent{700, 0x80, 40, 0});
        // A pitch-bend event, so bend handling is measured as well.
        plug->ProcessMidiMessage(IMidiEvent{900, 0xE0, 0, 80});
        for (int b = 0; b < 8; ++b) {
            if (b == 3)
                plug->SetHostTempo(140.0); // a tempo refresh inside the render
            // A page change while rendering.
            if (b == 5)
                plug->SetCurrentPage(2);
            plug->ProcessBlock(nullptr, outputs, 512);
        }
        count = scope.Count();
    }
    EXPECT_EQ(count, 0);
    // Most of the 59 held keys are sounding, so the render really ran the voices.
    EXPECT_GT(plug->Voices().ActiveVoiceCount(), 50);
    // The tempo change inside the render reached the synced LFO: 140 / 60 / 20 of the 20 Hz scale.
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 140.0 / 60.0 / 20.0, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Parameter application: every id reaches the unit or voice field its mapping names.

struct FieldCase {
    // Parameter id under test.
    int id;
    double value; // real value
    // Checks the field or fields the id should move.
    std::function<void(GroxWenlo&)> check;
    // Label for the trace when a check fails.
    const char* what;
};

// Walks every slot up to kVoiceCount, idle ones included, so a setting must reach voices not yet
// playing. An ASSERT ends only this helper, not the test.
void ExpectEveryVoice(GroxWenlo& plug, const std::function<bool(const Vorelan::Note&)>& holds)
{
    for (int i = 0; i < VoiceManager::kVoiceCount; ++i)
        ASSERT_TRUE(holds(plug.Voices().Voice(i))) << "voice " << i;
}

std::vector<FieldCase> FieldCases()
{
    using Vorelan::Note;
    std::vector<FieldCase> cases;
    auto add = [&](int id, double value, const char* what, std::function<void(GroxWenlo&)> f) {
        cases.push_back({id, value, std::move(f), what});
    };
    for (int n = 0; n < 3; ++n) {
        // Each oscillator has a block of 21 ids. Within it are tune at +3, pitch at +7, the two
        // filter types at +11 and +12, and the LFO rate at +13.
        const int b = 21 * n;
        add(b + 3, 0.0, "tune 0: one semitone down", [n](GroxWenlo& p) {
            ExpectEveryVoice(p, [n](const Note& v) { return v.tuneFactor[n] == 1.0 / kSemitone; });
        });
        add(b + 3, 0.25, "tune 0.25", [n](GroxWenlo& p) {
            ExpectEveryVoice(p, [n](const Note& v) {
                return v.tuneFactor[n] == 1.0 / (1.0 + 0.5 * kSemitoneStep);
            });
        });
        add(b + 3, 1.0, "tune 1: one semitone up", [n](GroxWenlo& p) {
            ExpectEveryVoice(p, [n](const Note& v) { return v.tuneFactor[n] == kSemitone; });
        });
        // The middle setting must give exactly 1.0, with no rounding error, so an untouched pitch
        // is exact.
        add(b + 7, 0.5, "pitch 0.5 exactly 1", [n](GroxWenlo& p) {
            ExpectEveryVoice(p, [n](const Note& v) { return v.pitchFactor[n] == 1.0; });
        });
        add(b + 7, 0.0, "pitch 0: octave down", [n](GroxWenlo& p) {
            ExpectEveryVoice(
                p, [n](const Note& v) { return std::abs(v.pitchFactor[n] - 0.5) < 1e-14; });
        });
        add(b + 7, 1.0, "pitch 1: octave up", [n](GroxWenlo& p) {
            ExpectEveryVoice(
                p, [n](const Note& v) { return std::abs(v.pitchFactor[n] - 2.0) < 1e-14; });
        });
        add(b + 11, 0.5, "filter type left", [n](GroxWenlo& p) {
            ExpectEveryVoice(
                p, [n](const Note& v) { return v.oscFilter[n].GetLeftTypeValue() == 0.5; });
        });
        add(b + 12, 0.25, "filter type right", [n](GroxWenlo& p) {
            ExpectEveryVoice(
                p, [n](const Note& v) { return v.oscFilter[n].GetRightTypeValue() == 0.25; });
        });
        // The LFO keeps the normalised rate as its ratio, unconverted.
        add(b + 13, 0.3, "LFO rate", [n](GroxWenlo& p) {
            ExpectEveryVoice(p, [n](const Note& v) { return v.lfo[n].ratio == 0.3; });
        });
    }
    add(ParamId::kEnvAttack, 0.2, "volume attack", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) {
            // 0.2 times a scale of 1.0 times 44100 gives 8820 samples.
            return v.volumeEnvelope.GetAttackSamples() == 0.2 * 1.0 * 44100.0;
        });
    });
    add(ParamId::kFilterDuration, 0.4, "filter duration", [](GroxWenlo& p) {
        // A filter duration setting of 0.4 gives an envelope time scale of 2.0.
        ExpectEveryVoice(p, [](const Note& v) { return v.filterEnvelope.GetTimeScale() == 2.0; });
    });
    add(ParamId::kFilterSustain, 0.7, "filter sustain", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) { return v.filterEnvelope.GetSustain() == 0.7; });
    });
    add(ParamId::kAdsrShape, 0.5, "shape on both envelopes", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) {
            return v.volumeEnvelope.GetCurve() == 0.5 && v.filterEnvelope.GetCurve() == 0.5;
        });
    });
    // 0.75 is six semitones up: the factor kSemitone to the sixth power, kept in the transpose
    // slot.
    add(ParamId::kGlobalTranspose, 0.75, "transpose factor in slot 162", [](GroxWenlo& p) {
        EXPECT_NEAR(p.CurrentProgram()[ProgramValues::kTransposeSlot], std::pow(kSemitone, 6.0),
                    1e-14);
    });
    add(ParamId::kGlobalTranspose, 0.5, "transpose 0.5 exactly 1",
        [](GroxWenlo& p) { EXPECT_EQ(p.CurrentProgram()[ProgramValues::kTransposeSlot], 1.0); });
    // Setting and bend range in semitones: 0 gives 0, 0.2 gives 2, 0.5 gives 6, 1 gives 12.
    const std::pair<double, double> bendRanges[] = {
        {0.0, 0.0}, {0.2, 2.0}, {0.5, 6.0}, {1.0, 12.0}};
    for (auto [x, semitones] : bendRanges)
        add(ParamId::kPitchBendRange, x, "bend range", [semitones = semitones](GroxWenlo& p) {
            EXPECT_EQ(p.PitchEnv().bendRange, semitones);
        });
    // Only exactly 0 switches the pitch envelope off. The next case shows that 1e-9 already turns
    // it on.
    add(ParamId::kPitchOnOff, 0.0, "pitch envelope off only at exactly 0",
        [](GroxWenlo& p) { EXPECT_TRUE(p.PitchEnv().off); });
    add(ParamId::kPitchOnOff, 1e-9, "pitch envelope on",
        [](GroxWenlo& p) { EXPECT_FALSE(p.PitchEnv().off); });
    add(ParamId::kPitchAmount, 0.3, "pitch amount",
        [](GroxWenlo& p) { EXPECT_EQ(p.PitchEnv().amount, 0.3); });
    // A duration of 0.3 gives a decay of 0.6.
    add(ParamId::kPitchDuration, 0.3, "pitch duration",
        [](GroxWenlo& p) { EXPECT_EQ(p.PitchEnv().decay, 0.6); });
    // A power of 0 is raised to a floor of 0.002 in the envelope, while the program slot keeps the
    // 0 that was set.
    add(ParamId::kPitchPower, 0.0, "pitch power floor", [](GroxWenlo& p) {
        EXPECT_EQ(p.PitchEnv().power, 0.002);
        EXPECT_EQ(p.CurrentProgram()[ProgramValues::SlotOfId(ParamId::kPitchPower)], 0.0);
    });
    add(ParamId::kPitchDown, 0.4, "pitch down",
        [](GroxWenlo& p) { EXPECT_EQ(p.PitchEnv().drop, 0.4); });
    // The switch from one to two unison voices falls between 0.49 and 0.5.
    add(ParamId::kUnisonVoices, 0.49, "unison 1", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) { return v.unisonCount == 1; });
    });
    add(ParamId::kUnisonVoices, 0.5, "unison 2", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) { return v.unisonCount == 2; });
    });
    // Detune ladder: the first two unison voices get the full amount, then three quarters, a half
    // and a quarter of it.
    add(ParamId::kUnisonDetune, 0.4, "unison detune", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) {
            return v.unisonDetune[0] == 0.4 && v.unisonDetune[1] == 0.4 &&
                   v.unisonDetune[2] == 0.75 * 0.4 && v.unisonDetune[3] == 0.5 * 0.4 &&
                   v.unisonDetune[4] == 0.25 * 0.4;
        });
    });
    add(ParamId::kFmAmount, 0.6, "FM depth", [](GroxWenlo& p) {
        ExpectEveryVoice(p, [](const Note& v) { return v.fmModulator.depth == 0.6; });
    });
    add(ParamId::kDumpExpand, 0.3, "sweep position",
        [](GroxWenlo& p) { EXPECT_EQ(p.Sweep().GetPosition(), 0.3); });
    // Off bypasses the bit crusher, distortion, shaper and rate converter in both stages. The gate
    // is not among them.
    add(ParamId::kDistortionOnOff, 0.0, "distortion unit off, gate kept", [](GroxWenlo& p) {
        for (int s = 0; s < 2; ++s) {
            const Vorelan::DistortionStage& stage = p.Stage(s);
            EXPECT_TRUE(stage.bitCrash.bypass);
            EXPECT_TRUE(stage.distortion.bypass);
            EXPECT_TRUE(stage.dynShaper.GetBypass());
            EXPECT_TRUE(stage.smpRateConverter.GetBypass());
        }
    });
    add(ParamId::kDistortionOnOff, 1.0, "distortion unit on", [](GroxWenlo& p) {
        for (int s = 0; s < 2; ++s)
            EXPECT_FALSE(p.Stage(s).distortion.bypass || p.Stage(s).bitCrash.bypass);
    });
    add(ParamId::kDistortion, 0.7, "distortion amount in both stages", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).distortion.amount, 0.7);
        EXPECT_EQ(p.Stage(1).distortion.amount, 0.7);
    });
    // A type setting of 5 / 41 selects type 5 in both stages.
    add(ParamId::kDistortionType, 5.0 / 41.0, "distortion type", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).distortion.typeId, 5);
        EXPECT_EQ(p.Stage(1).distortion.typeId, 5);
    });
    add(ParamId::kDistortionLoudness, 1.0, "distortion mode", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).distortion.mode, 2);
        EXPECT_EQ(p.Stage(1).distortion.mode, 2);
    });
    // A shaper setting of 0.5 gives an amount of 0.25, the setting squared.
    add(ParamId::kDynShaper, 0.5, "shaper amount squared", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).dynShaper.amount, 0.25);
        EXPECT_EQ(p.Stage(1).dynShaper.amount, 0.25);
    });
    // 0.1 already counts as inverted.
    add(ParamId::kDynShaperInvert, 0.1, "shaper invert",
        [](GroxWenlo& p) { EXPECT_TRUE(p.Stage(1).dynShaper.invert); });
    add(ParamId::kDynShaperType, 1.0, "shaper waveform",
        [](GroxWenlo& p) { EXPECT_EQ(p.Stage(1).dynShaper.waveform, 2); });
    add(ParamId::kDynShaperMode, 2.0 / 3.0, "shaper mode",
        [](GroxWenlo& p) { EXPECT_EQ(p.Stage(1).dynShaper.mode, 2); });
    add(ParamId::kDynShaperPosNegBoth, 0.5, "shaper polarity",
        [](GroxWenlo& p) { EXPECT_EQ(p.Stage(0).dynShaper.polarity, 1); });
    // Setting and bit depth: 1 gives 64 bits, 0.5 gives 16.75, 0 gives 1. The amount is the
    // setting squared and the levels are 2 to the power of the bits.
    const std::pair<double, double> bitCases[] = {{1.0, 64.0}, {0.5, 16.75}, {0.0, 1.0}};
    for (auto [x, bits] : bitCases)
        add(ParamId::kQuantization, x, "bit depth", [x = x, bits = bits](GroxWenlo& p) {
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(p.Stage(s).bitCrash.bits, bits);
                EXPECT_EQ(p.Stage(s).bitCrash.amount, x * x);
                EXPECT_EQ(p.Stage(s).bitCrash.levels, std::pow(2.0, bits));
            }
        });
    // A rate setting of 0.5 gives a factor of 0.125, the setting cubed.
    add(ParamId::kSampleRate, 0.5, "rate reduction cubed", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).smpRateConverter.factor, 0.125);
        EXPECT_EQ(p.Stage(1).smpRateConverter.factor, 0.125);
    });
    // A gate setting of 0.5 gives a threshold of 0.0625, its fourth power, in both stages.
    add(ParamId::kGate, 0.5, "gate threshold", [](GroxWenlo& p) {
        EXPECT_EQ(p.Stage(0).gateCrack.threshold, 0.0625);
        EXPECT_EQ(p.Stage(1).gateCrack.threshold, 0.0625);
    });
    add(ParamId::kFilterOnOff, 0.0, "filter unit bypassed",
        [](GroxWenlo& p) { EXPECT_TRUE(p.EffectFilter().GetBypass()); });
    add(ParamId::kFilterMode1, 1.0, "filter A type",
        [](GroxWenlo& p) { EXPECT_EQ(p.EffectFilter().GetTypeA(), 3); });
    add(ParamId::kFilterMode2, 0.4, "filter B type",
        [](GroxWenlo& p) { EXPECT_EQ(p.EffectFilter().GetTypeB(), 2); });
    // Setting and transition length in samples: 0 gives 2048, while 0.5 and 1 both give 512.
    const std::pair<double, int> transitions[] = {{0.0, 2048}, {0.5, 512}, {1.0, 512}};
    for (auto [x, samples] : transitions)
        add(ParamId::kFilterTransition, x, "transition", [samples = samples](GroxWenlo& p) {
            EXPECT_EQ(p.EffectFilter().GetTransitionSamples(), samples);
        });
    add(ParamId::kModulationOnOff, 0.0, "modulation unit off", [](GroxWenlo& p) {
        EXPECT_TRUE(p.RingMod().GetBypass());
        EXPECT_TRUE(p.PhaserUnit().GetBypass());
    });
    // The carrier increment is in cycles per sample, so times 44100 it is Hz. Carriers 0 to 2
    // double each time: 1000, 2000, 4000 Hz.
    add(ParamId::kRingModulationFrequency, 0.25, "ring carriers 1000/2000/4000 Hz",
        [](GroxWenlo& p) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p.RingMod().GetCarrier(c).increment * 44100.0, 1000.0 * (1 << c), 1e-9);
        });
    // Waveform 0.25 sets carrier 0 to type 3 and carrier 1 to type 0.
    add(ParamId::kRingModulationWaveForm, 0.25, "ring waveform pulse", [](GroxWenlo& p) {
        EXPECT_EQ(p.RingMod().GetWaveform(), 1);
        EXPECT_EQ(p.RingMod().GetCarrier(0).type, 3);
        EXPECT_EQ(p.RingMod().GetCarrier(1).type, 0);
    });
    // Feedback is the setting scaled by 0.999.
    add(ParamId::kPhaserFeedback, 0.5, "phaser feedback",
        [](GroxWenlo& p) { EXPECT_EQ(p.PhaserUnit().GetFeedback(), 0.999 * 0.5); });
    // Full spread makes the left delay 1.125 and the right 0.875 of the same base length.
    add(ParamId::kTempoDelaySpread, 1.0, "delay spread", [](GroxWenlo& p) {
        EXPECT_NEAR(static_cast<double>(p.Delay().LeftLength()) / p.Delay().RightLength(),
                    1.125 / 0.875, 1e-3);
    });
    // The limiter switches on between 0.49 and 0.5.
    add(ParamId::kLimiterMode, 0.49, "limiter off",
        [](GroxWenlo& p) { EXPECT_EQ(p.Limiter().mode, 0); });
    add(ParamId::kLimiterMode, 0.5, "limiter on",
        [](GroxWenlo& p) { EXPECT_EQ(p.Limiter().mode, 1); });
    add(ParamId::kLimiterLevel, 0.4, "limiter level",
        [](GroxWenlo& p) { EXPECT_EQ(p.Limiter().threshold, 0.4); });
    return cases;
}

// Program 0 synchronises the three LFOs (and may the phaser): their rates would follow the tempo.
void FreeTheSyncedRates(GroxWenlo& plug)
{
    // A synced rate is replaced by the tempo's, so a rate set directly would not stay. Switching
    // sync off makes the rate cases stick.
    for (int id : {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync,
                   ParamId::kOsc3LfoTempoSync, ParamId::kPhaserTempoSync})
        SetReal(plug, id, 0.0);
}

TEST(GroxWenloParameters, EachIdMovesTheFieldItsMappingNames)
{
    auto plug = MakeReady();
    FreeTheSyncedRates(*plug);
    // All cases run in order on one instance. Each check follows its own setting, and later cases
    // inherit earlier settings.
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.what);
        SetReal(*plug, c.id, c.value);
        // The parameter must report the real value it was given, before the mapped field is
        // checked.
        EXPECT_EQ(Value(*plug, c.id), c.value);
        c.check(*plug);
    }
}

TEST(GroxWenloParameters, RingWaveformFromSawBackToSine2ResetsAllCarriers)
{
    auto plug = MakeReady();
    // 0.5 puts a saw, type 5, on carrier 0.
    SetReal(*plug, ParamId::kRingModulationWaveForm, 0.5); // saw on the first carrier
    EXPECT_EQ(plug->RingMod().GetCarrier(0).type, 5);
    SetReal(*plug, ParamId::kRingModulationWaveForm, 0.75); // sine2
    // Going to sine2 must set all three carriers back to type 0, not only carrier 0.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(plug->RingMod().GetCarrier(c).type, 0);
}

// Every id stores its real value in its own program slot (slot order is not id order), and
// the reserved and out-of-range ids leave the block alone.
TEST(GroxWenloParameters, EveryIdWritesItsOwnSlot)
{
    auto plug = MakeReady();
    FreeTheSyncedRates(*plug);
    for (int id = 0; id < ProgramValues::kIdsWithSlot; ++id) {
        // Link ids 14, 35, 56, sync ids 15, 36, 57 and id 139 also move other slots, so the
        // one-slot rule below does not apply to them.
        if (id == 14 || id == 35 || id == 56 || id == 15 || id == 36 || id == 57 || id == 139)
            continue; // these also move other parameters; see the link and sync tests
        const double x = id == 80 ? 1.0 : 0.37;
        // A full copy, so the loop below can compare every slot against the state before this one
        // id was set.
        const ProgramValues before = plug->CurrentProgram();
        SetReal(*plug, id, x);
        const ProgramValues& after = plug->CurrentProgram();
        const int slot = ProgramValues::SlotOfId(id);
        EXPECT_EQ(after[slot], x) << "id " << id;
        for (int other = 0; other < ProgramValues::kSlotCount; ++other) {
            // Id 85 also rewrites the transpose factor slot, so that slot is exempt when 85 is
            // set.
            if (other != slot && !(id == 85 && other == ProgramValues::kTransposeSlot)) {
                ASSERT_EQ(after[other], before[other]) << "id " << id << " moved slot " << other;
            }
        }
    }
    const ProgramValues before = plug->CurrentProgram();
    // Reserved ids 140, 150, 158 and out-of-range -1 and 159 must change no slot.
    for (int id : {140, 150, 158, -1, 159})
        plug->SetParamFromGui(id, 0.5);
    for (int slot = 0; slot < ProgramValues::kSlotCount; ++slot)
        EXPECT_EQ(plug->CurrentProgram()[slot], before[slot]);
}

TEST(GroxWenloParameters, LinkedLfoRatePropagatesAndLinksBehaveAsRadioButtons)
{
    auto plug = MakeReady();
    RecordingHost host;
    plug->SetHost(&host);
    // Sync off on all three LFOs, so their rates stay where they are set.
    for (int id : {15, 36, 57})
        SetReal(*plug, id, 0.0);

    // No link: each rate on its own.
    SetReal(*plug, ParamId::kOscModFrequency2, 0.7);
    // Without a link the other rates keep program 0's 0.1.
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency1), 0.1);
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency3), 0.1);

    // With link 1 on, setting any one rate copies it to all three, and to each voice's LFO ratios.
    SetReal(*plug, ParamId::kOsc1LfoLinkAll, 1.0);
    SetReal(*plug, ParamId::kOscModFrequency1, 0.3);
    for (int id :
         {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2, ParamId::kOscModFrequency3})
        EXPECT_EQ(Value(*plug, id), 0.3) << id;
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(plug->Voices().Voice(7).lfo[n].ratio, 0.3);

    host.reports.clear();
    // Turning link 2 on clears link 1 in its parameter and its slot. The host gets exactly one
    // report for id 14, with value 0.
    SetReal(*plug, ParamId::kOsc2LfoLinkAll, 1.0); // link 2 on turns link 1 off and tells the host
    EXPECT_EQ(Value(*plug, ParamId::kOsc1LfoLinkAll), 0.0);
    EXPECT_EQ(plug->CurrentProgram()[ProgramValues::SlotOfId(ParamId::kOsc1LfoLinkAll)], 0.0);
    EXPECT_EQ(host.CountOf(14), 1);
    EXPECT_EQ(host.LastOf(14), 0.0);
    SetReal(*plug, ParamId::kOscModFrequency2, 0.45);
    for (int id :
         {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2, ParamId::kOscModFrequency3})
        EXPECT_EQ(Value(*plug, id), 0.45) << id;

    // With no link left, rate 3 changes alone and rate 1 keeps 0.45.
    SetReal(*plug, ParamId::kOsc2LfoLinkAll, 0.0); // off: changes nothing else
    SetReal(*plug, ParamId::kOscModFrequency3, 0.8);
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency1), 0.45);
    // The host is a local destroyed before the plug, so it is detached first.
    plug->SetHost(nullptr);
}

TEST(GroxWenloParameters, LfoTempoSyncFollowsTheHostTempo)
{
    auto plug = MakeReady();
    SetReal(*plug, ParamId::kOsc1LfoLinkAll, 0.0);
    plug->SetHostTempo(120.0);
    // 5 / 9 selects one beat. At 120 bpm that is 2 Hz, 0.1 of the 20 Hz scale, written to the rate
    // and to the voices.
    SetReal(*plug, ParamId::kOsc1LfoTempoSync, 5.0 / 9.0); // one beat: 2 Hz
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 0.1, 1e-12);
    EXPECT_NEAR(plug->Voices().Voice(0).lfo[0].ratio, 0.1, 1e-12);

    plug->SetHostTempo(300.0);
    // A sync value that would exceed 20 Hz at 300 bpm is capped at 1.0.
    SetReal(*plug, ParamId::kOsc2LfoTempoSync,
            1.0); // 16 beats per beat at 300 bpm: above 20 Hz, capped
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency2), 1.0);

    // 0.05 is below 1/18, so the sync index is 0 and the rate can be set freely.
    SetReal(*plug, ParamId::kOsc3LfoTempoSync, 0.05); // below 1/18: index 0, the rate is free
    SetReal(*plug, ParamId::kOscModFrequency3, 0.33);
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency3), 0.33);

    SetReal(*plug, ParamId::kPhaserTempoSync,
            5.0 / 9.0); // the phaser's sync sets its rate the same way
    // At 300 bpm one beat is 300 / 60 / 20 = 0.25 of the scale.
    EXPECT_NEAR(Value(*plug, ParamId::kPhaserRate), 300.0 / 60.0 / 20.0, 1e-12);
    SetReal(*plug, ParamId::kPhaserTempoSync, 0.0);
    SetReal(*plug, ParamId::kPhaserRate, 0.2);
    EXPECT_EQ(Value(*plug, ParamId::kPhaserRate), 0.2);
}

// While a unit is synchronised its rate is the tempo's, whoever sets it: the host's value is
// replaced at once and the host hears of the replacement, so nothing plays that a saved state
// would not bring back.
TEST(GroxWenloParameters, SyncedRateSetFromOutsideIsReplacedByTheTemposAndReported)
{
    auto plug = MakeReady();
    RecordingHost host;
    plug->SetHost(&host);
    plug->SetHostTempo(120.0);
    SetReal(*plug, ParamId::kOsc1LfoLinkAll, 0.0);
    SetReal(*plug, ParamId::kOsc1LfoTempoSync, 5.0 / 9.0); // one beat: 0.1 of the 20 Hz scale
    // The phaser's sync of 3 / 9 is a quarter beat: 0.025 of the scale at 120 bpm.
    SetReal(*plug, ParamId::kPhaserTempoSync, 3.0 / 9.0);  // a quarter beat: 0.025
    host.reports.clear();
    for (const auto& [rate, synced] : {std::pair{int{ParamId::kOscModFrequency1}, 0.1},
                                       std::pair{int{ParamId::kPhaserRate}, 0.025}}) {
        SCOPED_TRACE(rate);
        // The host's 0.27 is replaced by the synced value in the parameter and the slot, and the
        // last report to the host carries the synced value.
        plug->SetParamFromHost(rate, 0.27);
        EXPECT_NEAR(Value(*plug, rate), synced, 1e-12);
        EXPECT_NEAR(plug->CurrentProgram()[ProgramValues::SlotOfId(rate)], synced, 1e-12);
        EXPECT_NEAR(host.LastOf(rate), synced, 1e-12);
    }
    // The voices play the synced rate, not the host's.
    EXPECT_NEAR(plug->Voices().Voice(0).lfo[0].ratio, 0.1, 1e-12);

    // Free again, the host's value stands.
    SetReal(*plug, ParamId::kOsc1LfoTempoSync, 0.0);
    // With sync off, the host's 0.27 is kept.
    plug->SetParamFromHost(ParamId::kOscModFrequency1, 0.27);
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency1), 0.27);
    plug->SetHost(nullptr);
}

// A host that answers a report by writing back the value it held before (as Ardour's VST3 host
// does from inside performEdit).
class EchoingHost : public IPlugHost {
public:
    // Holds the plug so it can write back from inside the report.
    explicit EchoingHost(GroxWenlo& plug) : plug(plug) {}
    void InformHostOfParamChange(int index, double) override
    {
        // Only rate 1 is echoed. Reports for other ids are ignored.
        if (index != ParamId::kOscModFrequency1)
            return;
        if (++reports > 1000)
            return; // the answer below would otherwise recurse until the stack runs out
        // Writes the stale value from inside the report, so the plug must cope with being
        // re-entered.
        plug.SetParamFromHost(index, held);
    }
    GroxWenlo& plug;
    // The value this host writes back.
    double held = 0.27;
    // Counts echoed reports. The test bounds it to catch a report and write-back loop.
    int reports = 0;
};

TEST(GroxWenloParameters, SyncedRateHeldAgainstAHostThatWritesBackItsOldValue)
{
    auto plug = MakeReady();
    SetReal(*plug, ParamId::kOsc1LfoLinkAll, 0.0);
    EchoingHost host(*plug);
    plug->SetHost(&host);
    plug->SetHostTempo(120.0);
    SetReal(*plug, ParamId::kOsc1LfoTempoSync, 5.0 / 9.0); // one beat: 0.1 of the 20 Hz scale
    // At most four reports for the sync change: the echo must settle instead of looping.
    EXPECT_LE(host.reports, 4);
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 0.1, 1e-12);
    EXPECT_NEAR(plug->Voices().Voice(0).lfo[0].ratio, 0.1, 1e-12);
    host.reports = 0;
    // The host writing 0.27 again still leaves the synced 0.1 in place.
    plug->SetParamFromHost(ParamId::kOscModFrequency1, 0.27);
    EXPECT_LE(host.reports, 4);
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 0.1, 1e-12);
    plug->SetHost(nullptr);
}

TEST(GroxWenloParameters, HostTempoChangeRefreshesTheSyncOnceInTheBlockItIsSeen)
{
    auto plug = MakeReady();
    RecordingHost host;
    plug->SetHost(&host);
    HostDriver driver(*plug, 256);
    // Start-up reports are rendered away and cleared, so only the tempo change is counted.
    driver.Render(512);
    host.reports.clear();

    plug->SetHostTempo(140.0);
    driver.Render(256);
    // One report for each synced LFO rate, ids 13, 34 and 55, in the block that sees the tempo
    // change.
    EXPECT_EQ(host.CountOf(13), 1);
    EXPECT_EQ(host.CountOf(34), 1);
    EXPECT_EQ(host.CountOf(55), 1);
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 140.0 / 60.0 / 20.0, 1e-12);
    // The delay's beat length follows the tempo as well: 60 / 140 s.
    EXPECT_DOUBLE_EQ(plug->Delay().GetBeatLength(), 60.0 / 140.0);
    driver.Render(1024);
    // Later blocks at the same tempo send no further reports.
    EXPECT_EQ(host.CountOf(13), 1);

    // A synchronised phaser follows as well.
    SetReal(*plug, ParamId::kPhaserTempoSync, 5.0 / 9.0);
    plug->SetHostTempo(150.0);
    driver.Render(256);
    // The synced phaser follows: 150 / 60 / 20 = 0.125.
    EXPECT_NEAR(Value(*plug, ParamId::kPhaserRate), 150.0 / 60.0 / 20.0, 1e-12);

    // A synced LFO below index 1 keeps its rate through a refresh.
    SetReal(*plug, ParamId::kOsc2LfoTempoSync, 0.0);
    // Oscillator 2 is freed first, so its rate of 0.25 must survive the refresh, while rate 1
    // becomes 90 / 60 / 20 = 0.075.
    SetReal(*plug, ParamId::kOscModFrequency2, 0.25);
    plug->SetHostTempo(90.0);
    driver.Render(256);
    EXPECT_EQ(Value(*plug, ParamId::kOscModFrequency2), 0.25);
    EXPECT_NEAR(Value(*plug, ParamId::kOscModFrequency1), 90.0 / 60.0 / 20.0, 1e-12);
    plug->SetHost(nullptr);
}

// A drum note held past its decay (program 0: sustain 0) stops its voice once nothing of it can
// be heard; it stays while the filter envelope's signal drives the dynamic shaper. The key's
// note off and next note on work as before.
TEST(GroxWenloVoices, HeldDrumNoteStopsItsVoiceOnceItsSoundHasEnded)
{
    // With no filter-envelope signal to the shaper, and with some.
    for (const double toShaper : {0.0, 0.5}) {
        SCOPED_TRACE(toShaper);
        auto plug = MakeReady();
        plug->RecallPreset(0);
        SetReal(*plug, ParamId::kFilterEnvToDynShaper, toShaper);
        HostDriver driver(*plug, 256);
        driver.NoteOn(0, 48, 127);
        driver.Render(44100); // the kick has decayed to its sustain of 0 after 0.3 s
        // After a second, the voice is stopped only when no signal drives the shaper.
        EXPECT_EQ(plug->Voices().ActiveVoiceCount(), toShaper > 0.0 ? 1 : 0);
        driver.NoteOff(driver.Now(), 48);
        // Release and a new strike 10 samples later must give one sounding voice again.
        driver.NoteOn(driver.Now() + 10, 48, 127);
        driver.Render(256);
        EXPECT_EQ(plug->Voices().ActiveVoiceCount(), 1);
    }
}

TEST(GroxWenloParameters, RingModulatorKeySyncFollowsTheLastNote)
{
    auto plug = MakeReady();
    RecordingHost host;
    plug->SetHost(&host);
    // With no note played yet, key sync sets the ring frequency to 0.
    plug->TempoSyncFromGui(0, 4.0); // before any note
    EXPECT_EQ(Value(*plug, ParamId::kRingModulationFrequency), 0.0);

    // Transpose mode 0 so key 21 sounds at 55 Hz without program 0's transposition.
    SetReal(*plug, ParamId::kNoteTransposeMode, 0.0);
    HostDriver driver(*plug, 256);
    driver.NoteOn(0, 21); // 55 Hz (the note formula's factor 2 included)
    driver.Render(256);
    ASSERT_NEAR(plug->LastNoteFrequency(), 55.0, 1e-9);
    host.reports.clear();
    plug->TempoSyncFromGui(0, 4.0);
    // 0.055 is 55 / 1000. Carrier 0 then runs at 220 Hz, four times the note, just as 0.25 gave
    // 1000 Hz in the field cases.
    EXPECT_NEAR(Value(*plug, ParamId::kRingModulationFrequency), 0.055, 1e-12);
    EXPECT_NEAR(plug->RingMod().GetCarrier(0).increment * 44100.0, 220.0, 1e-9);
    // Exactly one report for id 123 tells the host the new value.
    EXPECT_EQ(host.CountOf(123), 1); // the host's value follows

    driver.NoteOn(driver.Now(), 107); // far above 1000 Hz
    driver.Render(256);
    plug->TempoSyncFromGui(0, 4.0);
    // A note above 1000 Hz caps the value at 1.0.
    EXPECT_EQ(Value(*plug, ParamId::kRingModulationFrequency), 1.0);
    plug->SetHost(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Editor requests and the oscilloscope

TEST(GroxWenloEditor, ScopeCapturesOneFrameInFortyFourSamplesAndFreezes)
{
    // Blocks of 440 samples, so the frame counts below come out whole.
    auto plug = MakeReady(44100.0, 440);
    HostDriver driver(*plug, 440);
    driver.NoteOn(0, 60);
    // On page 0 nothing is captured while the note plays.
    driver.Render(4400); // page 0: nothing captured
    EXPECT_EQ(plug->Scope().WriteCount(), 0);

    plug->SetCurrentPage(1); // the scope page marks every frame
    for (int slot = 0; slot < 1000; ++slot)
        ASSERT_TRUE(plug->Scope().Frame(slot).marker);
    driver.Render(4400);
    // 4400 samples at one frame in 44 samples give 100 frames.
    EXPECT_EQ(plug->Scope().WriteCount(), 100);
    // A written frame loses its marker.
    EXPECT_FALSE(plug->Scope().Frame(99).marker);

    // Frozen, the ring takes no frames.
    plug->SetScopeFreeze(true);
    driver.Render(4400);
    EXPECT_EQ(plug->Scope().WriteCount(), 100);
    plug->Reset(44100.0, 440); // a frozen ring survives a reset
    EXPECT_EQ(plug->Scope().WriteCount(), 100);
    plug->SetScopeFreeze(false);
    // Unfreezing moves the write count on to 120, and frame 119 is still marked.
    EXPECT_EQ(plug->Scope().WriteCount(), 120);
    EXPECT_TRUE(plug->Scope().Frame(119).marker);

    // The counter ran on while frozen: 13200 samples in, 30 more frames at zoom 1.
    driver.Render(1320);
    EXPECT_EQ(plug->Scope().WriteCount(), 150);
    // Zoom 4 takes one frame in 176 samples: 1760 samples give 10 frames, 150 to 160.
    plug->ZoomScope(false, 30.0); // zoom 4: one frame in 176 samples
    driver.Render(1760);
    EXPECT_EQ(plug->Scope().WriteCount(), 160);

    plug->SetCurrentPage(0);
    // Leaving the scope page keeps the frames already written.
    EXPECT_EQ(plug->Scope().WriteCount(), 160);
}

TEST(GroxWenloEditor, ZoomFactorAndPercentageAreLimitedEachOnItsOwn)
{
    auto plug = std::make_unique<GroxWenlo>();
    // Zooming in by 5 gives a factor of 0.5 and 150%. Zooming by 10 gives 0.1 and 250%. Each value
    // has its own limit.
    plug->ZoomScope(true, 5.0);
    EXPECT_DOUBLE_EQ(plug->ScopeZoom(), 0.5);
    EXPECT_EQ(plug->ScopeZoomPercent(), 150);
    plug->ZoomScope(true, 10.0);
    EXPECT_DOUBLE_EQ(plug->ScopeZoom(), 0.1);
    EXPECT_EQ(plug->ScopeZoomPercent(), 250);
    // Zoom 0.1 at 8 kHz computes a step of 0; the capture takes one frame per sample.
    plug->Reset(8000.0, 100);
    plug->SetCurrentPage(1);
    HostDriver driver(*plug, 100);
    driver.Render(300);
    // 300 samples give 300 frames, one per sample.
    EXPECT_EQ(plug->Scope().WriteCount(), 300);
}

TEST(GroxWenloEditor, AuditionPlaysKeyFortyEightInTheNextBlock)
{
    auto plug = MakeReady();
    HostDriver driver(*plug, 256);
    // The second argument 2 plays key 48 in the next block, on voice 0 at full velocity.
    plug->RequestAudition(48, 2);
    driver.Render(256);
    ASSERT_EQ(plug->Voices().ActiveVoiceCount(), 1);
    EXPECT_EQ(plug->Voices().Voice(0).GetNoteNumber(), 48);
    EXPECT_EQ(plug->Voices().Voice(0).GetVelocity(), 1.0);
    // The second argument 1 only releases. A second later no voice is left.
    plug->RequestAudition(48, 1); // release only
    driver.Render(44100);
    EXPECT_EQ(plug->Voices().ActiveVoiceCount(), 0);
}

TEST(GroxWenloEditor, CurveOperationPostedWhileProcessingIsAppliedEvenWhenBypassed)
{
    auto plug = MakeReady();
    SetReal(*plug, ParamId::kBypassFX, 1.0);
    HostDriver driver(*plug, 512);
    driver.Render(4096); // the bypass smoother has taken over
    // Processing is active, so the operation is posted and carried out during a render, not at
    // once.
    plug->ActivationChanged(true);
    const Vorelan::TransferCurve* curve = plug->Stage(0).distortion.CurrentCurve();
    ASSERT_NE(curve, nullptr);
    // The curve's base values before any operation.
    std::vector<double> before(curve->base.data, curve->base.data + curve->count);
    // Tries each code below kNoCurveOperation until one changes the curve.
    for (int code = 0; code < GroxWenlo::kNoCurveOperation; ++code) {
        plug->RequestCurveOperation(code);
        driver.Render(512);
        std::vector<double> after(curve->base.data, curve->base.data + curve->count);
        const Vorelan::TransferCurve* heard = plug->Stage(1).distortion.CurrentCurve();
        // Stage 1's curve must match stage 0's over 512 doubles after every render.
        ASSERT_EQ(std::memcmp(heard->base.data, curve->base.data, 512 * sizeof(double)), 0);
        if (after != before)
            return; // an operation changed the curve, in both stages, through the render
    }
    // No code changed the curve.
    FAIL() << "no curve operation changed the curve";
}

} // namespace
