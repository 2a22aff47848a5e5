#include "engine/modulation/PitchEnvelope.h"
#include "engine/oscillators/ClickSamples.h"
#include "engine/oscillators/WaveformProvider.h"
#include "engine/testing/ForEachSimdLevel.h"
#include "engine/voice/Note.h"
#include "engine/voice/VoiceProgramSlots.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

using Vorelan::Note;
using Vorelan::PitchEnvelope;
using Vorelan::StereoBuffer;
using Vorelan::WaveformProvider;
namespace VoiceSlot = Vorelan::VoiceSlot;

namespace {

constexpr double kSemitoneStep = 0.05946309435929531;

const WaveformProvider& Waves()
{
    static WaveformProvider* provider = [] {
        auto* p = new WaveformProvider(std::string());
        p->Init();
        p->BuildOscillators();
        return p;
    }();
    return *provider;
}

// One voice wired to a program block of its own, rendered the way the instrument does: per
// frame a tick while the voice is active, then one mix per block.
struct VoiceRig {
    static constexpr int kBlock = 256;

    std::array<double, VoiceSlot::kSlotCount> program{};
    double bend = 1.0;
    PitchEnvelope pitchEnvelope;
    std::atomic<double> tempo{120.0};
    std::unique_ptr<Note> voice = std::make_unique<Note>();
    StereoBuffer main{kBlock};
    std::vector<double> sub = std::vector<double>(kBlock);
    std::vector<double> left, right, subOut;

    explicit VoiceRig(double rate = 44100.0)
    {
        // One centred sine oscillator, filter open, envelopes at full level, no sub or click.
        for (int k = 0; k < 3; ++k) {
            Osc(k, VoiceSlot::kOscOnOff) = k == 0 ? 1.0 : 0.0;
            Osc(k, VoiceSlot::kOscPhase) = 0.5;
            Osc(k, VoiceSlot::kOscVolume) = 1.0;
            Osc(k, VoiceSlot::kOscPan) = 0.5;
            Osc(k, VoiceSlot::kOscFilterCutoff) = 1.0;
        }
        program[VoiceSlot::kEnvVelocity] = program[VoiceSlot::kEnvAmount] = 1.0;
        program[VoiceSlot::kFilterEnvVelocity] = program[VoiceSlot::kFilterEnvAmount] = 1.0;
        program[VoiceSlot::kTranspose] = 1.0;
        pitchEnvelope.off = true;
        voice->SetLinks({program.data(), &bend, &Waves(), &pitchEnvelope, &tempo});
        voice->SetSampleRate(rate);
        voice->EnsureBlockBuffers(kBlock);
        for (int osc = 1; osc <= 3; ++osc)
            voice->SelectWaveform(osc, 0.0); // sine
    }

    double& Osc(int k, int slot) { return program[slot + k * VoiceSlot::kOscStride]; }
    void SetMode(int mode) { program[VoiceSlot::kNoteMode] = mode / 9.0; }

    // One block; a note on at frame noteOnFrame when it is within the block.
    void RenderBlock(int frames = kBlock, int noteOnFrame = -1, int key = 69, int velocity = 127,
                     int noteOffFrame = -1)
    {
        main.Clear(frames);
        std::fill(sub.begin(), sub.end(), 0.0);
        for (int f = 0; f < frames; ++f) {
            if (f == noteOnFrame) {
                voice->SetPitch(key);
                voice->Trigger(velocity);
                voice->SetStartOffset(f);
            }
            if (f == noteOffFrame)
                voice->Release();
            if (voice->IsActive())
                voice->RenderSample();
        }
        if (voice->IsActive())
            voice->MixOscillators(main, sub.data(), nullptr, nullptr, nullptr, frames);
        left.insert(left.end(), main.left, main.left + frames);
        right.insert(right.end(), main.right, main.right + frames);
        subOut.insert(subOut.end(), sub.begin(), sub.begin() + frames);
    }

    void Play(int key, int frames, int velocity = 127)
    {
        RenderBlock(kBlock, 0, key, velocity);
        while (static_cast<int>(left.size()) < frames)
            RenderBlock();
    }

    // A throwaway note, so the volume and pan smoothers (kept across notes) reach their targets.
    void Settle()
    {
        Play(60, 8192);
        voice->Release();
        for (int n = 0; n < 100 && voice->IsActive(); ++n)
            RenderBlock();
        ASSERT_FALSE(voice->IsActive());
        left.clear();
        right.clear();
        subOut.clear();
    }
};

// Frequency from the upward zero crossings after `from`, interpolated between samples.
double MeasureHz(const std::vector<double>& x, double rate, size_t from)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = from + 1; n < x.size(); ++n)
        if (x[n - 1] < 0.0 && x[n] >= 0.0) {
            const double at = double(n - 1) + x[n - 1] / (x[n - 1] - x[n]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

double Rms(const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += x[n] * x[n];
    return std::sqrt(sum / double(to - from));
}

} // namespace

TEST(Note, PitchOfEachNoteMode)
{
    struct Case {
        int mode;
        int key;
        double hz;
    };
    const Case cases[] = {
        {0, 69, 880.0}, {0, 57, 440.0}, {1, 69, 440.0}, {2, 69, 1760.0}, {3, 36, 43.65},
        {3, 84, 43.65}, {4, 36, 46.25}, {4, 84, 46.25}, {5, 36, 49.0},   {5, 84, 49.0},
        {6, 36, 51.91}, {6, 84, 51.91}, {7, 36, 65.4},  {7, 84, 65.4},
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.SetMode(c.mode);
        rig.Play(c.key, 44100);
        EXPECT_DOUBLE_EQ(rig.voice->GetBaseFrequency(), c.hz) << "mode " << c.mode;
        EXPECT_NEAR(MeasureHz(rig.left, 44100.0, 2048), c.hz, c.hz * 2e-4)
            << "mode " << c.mode << " key " << c.key;
    }
}

TEST(Note, PitchAndTimesRightAtOtherSampleRates)
{
    for (double rate : {48000.0, 88200.0, 96000.0}) {
        VoiceRig rig(rate);
        rig.SetMode(0);
        rig.program[VoiceSlot::kSubAmount] = 1.0;
        rig.Play(69, static_cast<int>(rate / 2));
        EXPECT_NEAR(MeasureHz(rig.left, rate, 2048), 880.0, 0.2) << rate;
        EXPECT_NEAR(MeasureHz(rig.subOut, rate, 2048), 880.0, 0.2) << rate;
        // A table waveform plays through the cursors at the same pitch.
        rig.voice->SelectWaveform(1, 6.0 / 40.0);
        rig.RenderBlock();
        EXPECT_NEAR(rig.voice->GetCursor(0, 0).increment * rate, 880.0, 1e-9) << rate;
        // Envelope segments keep their length in seconds.
        rig.voice->volumeEnvelope.SetAttack(0.5);
        const double seconds = rig.voice->volumeEnvelope.GetAttackSamples() / rate;
        rig.voice->SetSampleRate(44100.0);
        EXPECT_NEAR(rig.voice->volumeEnvelope.GetAttackSamples() / 44100.0, seconds, 1e-12);
    }
}

TEST(Note, SampleRateChangeMidNoteKeepsPitch)
{
    VoiceRig rig;
    rig.SetMode(0);
    rig.Play(69, 4096);
    rig.voice->SetSampleRate(96000.0);
    rig.left.clear();
    while (rig.left.size() < 48000)
        rig.RenderBlock();
    EXPECT_NEAR(MeasureHz(rig.left, 96000.0, 2048), 880.0, 0.2);
}

TEST(Note, GlobalTransposeCountsTwiceForOscillatorsOnceForSub)
{
    VoiceRig rig;
    rig.SetMode(0);
    rig.program[VoiceSlot::kTranspose] = 2.0;
    rig.program[VoiceSlot::kSubAmount] = 1.0;
    rig.Play(45, 44100); // base 220 Hz
    EXPECT_NEAR(MeasureHz(rig.left, 44100.0, 2048), 880.0, 0.2);
    EXPECT_NEAR(MeasureHz(rig.subOut, 44100.0, 2048), 440.0, 0.1);
    EXPECT_DOUBLE_EQ(rig.voice->GetNoteFrequency(), 440.0);

    // Re-tuned from a new factor while the note sounds.
    rig.voice->ApplyTranspose(1.0);
    EXPECT_DOUBLE_EQ(rig.voice->GetNoteFrequency(), 220.0);
}

TEST(Note, ArpeggioStepLengthFollowsTempoAndRate)
{
    struct Case {
        double tempo;
        double rate;
        int64_t length;
    };
    const Case cases[] = {
        {120.0, 44100.0, 1378}, {120.0, 48000.0, 1500}, {90.0, 44100.0, 1837},
        {90.0, 48000.0, 2000},  {1e12, 44100.0, 1},     {1e-12, 44100.0, int64_t{1} << 30},
    };
    for (const Case& c : cases) {
        VoiceRig rig(c.rate);
        rig.SetMode(8);
        rig.tempo = c.tempo;
        rig.voice->SetPitch(60);
        EXPECT_EQ(rig.voice->GetArpeggioStepLength(), c.length) << c.tempo << " " << c.rate;
    }

    // No valid tempo: the last valid one, 120 before any.
    VoiceRig rig;
    rig.SetMode(8);
    for (double bad : {0.0, -90.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        rig.tempo = bad;
        rig.voice->SetPitch(60);
        EXPECT_EQ(rig.voice->GetArpeggioStepLength(), 1378) << bad;
    }
    rig.tempo = 90.0;
    rig.voice->SetPitch(60);
    rig.tempo = 0.0;
    rig.voice->SetPitch(60);
    EXPECT_EQ(rig.voice->GetArpeggioStepLength(), 1837);
}

TEST(Note, ArpeggioStepsThroughRootThirdAndFifth)
{
    const double third[2] = {std::pow(2.0, 4.0 / 12.0), std::pow(2.0, 3.0 / 12.0)};
    const double fifth = std::pow(2.0, 7.0 / 12.0);
    for (int mode : {8, 9}) {
        VoiceRig rig;
        rig.SetMode(mode);
        rig.voice->SetPitch(60);
        rig.voice->Trigger(127);
        const int64_t L = rig.voice->GetArpeggioStepLength();
        ASSERT_EQ(L, 1378);
        const double interval[3] = {1.0, third[mode - 8], fifth};
        // After t ticks: step 0 up to t = L (the trigger counts once), then one step every L.
        for (int64_t t = 0; t <= 4 * L + 1; ++t) {
            const int step = t <= L ? 0 : static_cast<int>(((t - 1) / L) % 3);
            ASSERT_EQ(rig.voice->GetArpeggioStepIndex(), step) << t;
            ASSERT_NEAR(rig.voice->GetArpeggioTarget(), interval[step], 1e-12) << t;
            if (t > 0 && t % L == 0) { // the glide has settled by a step's end
                EXPECT_NEAR(rig.voice->GetArpeggioFactor(), interval[step], 1e-12) << t;
            }
            const double before = rig.voice->GetArpeggioFactor();
            rig.voice->RenderSample();
            EXPECT_NEAR(rig.voice->GetArpeggioFactor(),
                        0.557694802 * rig.voice->GetArpeggioTarget() + 0.442305198 * before, 1e-15);
        }
    }
}

// Measured on the click layer, which no filter touches (the filter cutoff follows the
// velocity too).
TEST(Note, VoiceGainIsVelocitySquaredTimesEnvelope)
{
    auto level = [](int velocity) {
        VoiceRig rig;
        rig.Osc(0, VoiceSlot::kOscOnOff) = 0.0;
        rig.program[VoiceSlot::kSubClick] = 1.0;
        rig.Play(60, 4096, velocity);
        return Rms(rig.left, 0, 4096);
    };
    const double full = level(127);
    EXPECT_GT(full, 0.01);
    EXPECT_NEAR(level(64) / full, (64.0 / 127.0) * (64.0 / 127.0), 1e-12);
    EXPECT_NEAR(level(1) / full, 1.0 / (127.0 * 127.0), 1e-12);
    EXPECT_EQ(level(0), 0.0);
}

// Oscillator 2 (right, start phase 1.5) and oscillator 1 (left, start phase 0.5) play the same
// phase; only the second is ramped, as only the value 0.5 itself skips the ramp.
TEST(Note, StartRampScalesTheFirstSixteenFrames)
{
    const double ramp[16] = {0.0,   0.125, 0.241666666666667, 0.35,  0.45,  0.541666666666667,
                             0.625, 0.7,   0.766666666666667, 0.825, 0.875, 0.916666666666667,
                             0.95,  0.975, 0.991666666666667, 1.0};
    for (int offset : {0, 100}) {
        VoiceRig rig;
        rig.SetMode(0);
        rig.Osc(0, VoiceSlot::kOscPan) = 0.0; // left only
        rig.Osc(1, VoiceSlot::kOscOnOff) = 1.0;
        rig.Osc(1, VoiceSlot::kOscPan) = 1.0; // right only
        rig.Osc(1, VoiceSlot::kOscPhase) = 1.5;
        rig.Settle();
        rig.RenderBlock(VoiceRig::kBlock, offset, 57);
        for (int n = 0; n < offset; ++n)
            ASSERT_EQ(rig.right[n], 0.0);
        for (int n = 0; n < 64; ++n) {
            const double r = n < 16 ? ramp[n] : 1.0;
            EXPECT_NEAR(rig.right[offset + n], r * rig.left[offset + n], 1e-12)
                << "frame " << n << " offset " << offset;
        }
        EXPECT_GT(std::fabs(rig.left[offset + 10]), 1e-3);
    }
}

// The ramp keeps its length in time: at 88.2 kHz it spans 32 frames, each entry on an even
// frame and the odd frames halfway to the next.
TEST(Note, StartRampLastsItsTimeAtEveryRate)
{
    const double ramp[17] = {0.0,   0.125, 0.241666666666667, 0.35,  0.45,  0.541666666666667,
                             0.625, 0.7,   0.766666666666667, 0.825, 0.875, 0.916666666666667,
                             0.95,  0.975, 0.991666666666667, 1.0,   1.0};
    VoiceRig rig(88200.0);
    rig.SetMode(0);
    rig.Osc(0, VoiceSlot::kOscPan) = 0.0; // left only
    rig.Osc(1, VoiceSlot::kOscOnOff) = 1.0;
    rig.Osc(1, VoiceSlot::kOscPan) = 1.0; // right only
    rig.Osc(1, VoiceSlot::kOscPhase) = 1.5;
    rig.Settle();
    rig.RenderBlock(VoiceRig::kBlock, 0, 57);
    for (int n = 0; n < 64; ++n) {
        const int k = n / 2;
        const double r = k < 16 ? (n % 2 == 0 ? ramp[k] : 0.5 * (ramp[k] + ramp[k + 1])) : 1.0;
        EXPECT_NEAR(rig.right[n], r * rig.left[n], 1e-12) << "frame " << n;
    }
}

// Envelopes, LFOs and the start ramp start at the note's own frame: a note at frame k of a
// block sounds exactly like the same note at frame 0, k frames later.
TEST(Note, NoteStartingMidBlockStartsAtItsOwnFrame)
{
    auto render = [](int offset) {
        VoiceRig rig;
        rig.SetMode(0);
        rig.Osc(0, VoiceSlot::kOscPhase) = 0.3; // ramped
        rig.Osc(0, VoiceSlot::kOscLfoToVolume) = 1.0;
        rig.voice->lfo[0].SetRate(0.5); // 10 Hz
        rig.voice->volumeEnvelope.SetTimeScale(0.01);
        rig.voice->volumeEnvelope.SetAttack(0.2); // 10 ms
        rig.voice->volumeEnvelope.SetSustain(0.5);
        rig.voice->volumeEnvelope.SetDecay(0.2);
        rig.Settle();
        rig.RenderBlock(VoiceRig::kBlock, offset, 57);
        for (int b = 0; b < 8; ++b)
            rig.RenderBlock();
        return rig.left;
    };
    const std::vector<double> early = render(0);
    const int k = 77;
    const std::vector<double> late = render(k);
    for (int n = 0; n < k; ++n)
        ASSERT_EQ(late[n], 0.0) << n;
    double peak = 0.0;
    for (size_t n = k; n < late.size(); ++n) {
        ASSERT_NEAR(late[n], early[n - k], 1e-12) << n;
        peak = std::max(peak, std::fabs(late[n]));
    }
    EXPECT_GT(peak, 0.1);
}

TEST(Note, UnisonDetunesVoiceBBelowVoiceA)
{
    for (double detune : {0.0, 0.125, 0.5, 1.0}) {
        VoiceRig rig;
        rig.voice->unisonCount = 2;
        rig.voice->unisonDetune[0] = rig.voice->unisonDetune[1] = detune;
        rig.Play(57, 1024);
        const double a = rig.voice->GetShape(0, 0).increment;
        const double b = rig.voice->GetShape(0, 1).increment;
        EXPECT_NEAR(a / b, 1.0 + kSemitoneStep * detune, 1e-12) << detune;
        EXPECT_EQ(rig.voice->GetCursor(0, 1).increment, b);
    }
    // Detune 1 is one semitone exactly.
    EXPECT_NEAR(1.0 + kSemitoneStep, std::pow(2.0, 1.0 / 12.0), 1e-15);

    // Two averaged voices at detune 0 and phase 0 sound like one.
    auto sound = [](int count) {
        VoiceRig rig;
        rig.voice->unisonCount = static_cast<uint16_t>(count);
        rig.Settle();
        rig.Play(57, 2048);
        return rig.left;
    };
    const std::vector<double> one = sound(1), two = sound(2);
    for (size_t n = 0; n < one.size(); ++n)
        ASSERT_NEAR(two[n], one[n], 1e-12);
}

TEST(Note, ClickLayerBlendsNeighbouringClicks)
{
    struct Case {
        double click;
        int lower; // click position, 0 = silent
        double lowerWeight;
        int upper;
    };
    const Case cases[] = {{1.0, 9, 1.0, 9}, {0.5, 4, 0.5, 5}, {0.05, 0, 0.55, 1}};
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.Osc(0, VoiceSlot::kOscOnOff) = 0.0; // the click alone
        rig.program[VoiceSlot::kSubClick] = c.click;
        rig.Play(60, 9000);
        // The volume envelope's level is 0 in the note's first frame and 1 from then on.
        EXPECT_EQ(rig.left[0], 0.0);
        for (int n = 1; n < 9000; ++n) {
            auto at = [n](int position) {
                if (position == 0)
                    return 0.0;
                const std::vector<double>& s = Vorelan::ClickSamples::Get(position);
                return n < static_cast<int>(s.size()) ? s[n] : 0.0;
            };
            const double expected =
                c.lowerWeight * at(c.lower) + (1.0 - c.lowerWeight) * at(c.upper);
            ASSERT_NEAR(rig.left[n], expected, 1e-9) << c.click << " at " << n;
            ASSERT_EQ(rig.right[n], rig.left[n]);
        }
    }
}

// A source turned silent mid-note plays zeros, never its previous block again.
TEST(Note, SilentSourcesContributeZeros)
{
    VoiceRig rig;
    rig.program[VoiceSlot::kSubClick] = 1.0;
    rig.program[VoiceSlot::kSubAmount] = 1.0;
    rig.Play(60, 1024);
    rig.program[VoiceSlot::kSubClick] = 0.0;
    rig.program[VoiceSlot::kSubAmount] = 0.0;
    rig.Osc(0, VoiceSlot::kOscVolume) = 0.0;
    rig.left.clear();
    rig.subOut.clear();
    for (int b = 0; b < 16; ++b)
        rig.RenderBlock();
    for (double s : rig.subOut)
        ASSERT_EQ(s, 0.0);
    // Only the volume smoother's fall over the filter's decaying tail remains.
    EXPECT_LT(Rms(rig.left, 2048, rig.left.size()), 1e-9);
}

// The sub-oscillator's phase runs on while it is switched off: switched on again, it plays what
// it would have played had it sounded throughout.
TEST(Note, SubKeepsItsPhaseWhileSwitchedOff)
{
    VoiceRig throughout, paused;
    for (VoiceRig* rig : {&throughout, &paused}) {
        rig->program[VoiceSlot::kSubAmount] = 1.0;
        rig->Play(45, 1024);
    }
    paused.program[VoiceSlot::kSubAmount] = 0.0;
    for (int b = 0; b < 3; ++b) {
        throughout.RenderBlock();
        paused.RenderBlock();
    }
    paused.program[VoiceSlot::kSubAmount] = 1.0;
    const size_t from = paused.subOut.size();
    for (int b = 0; b < 2; ++b) {
        throughout.RenderBlock();
        paused.RenderBlock();
    }
    EXPECT_GT(Rms(paused.subOut, from, paused.subOut.size()), 0.1);
    for (size_t n = from; n < paused.subOut.size(); ++n)
        ASSERT_NEAR(paused.subOut[n], throughout.subOut[n], 1e-12) << n;
}

TEST(Note, NoiseSourcesDifferPerVoiceAndStayInRange)
{
    auto noise = [](uint32_t seed, double waveform) {
        VoiceRig rig;
        rig.voice->SeedNoise(seed);
        rig.voice->SelectWaveform(1, waveform);
        rig.Osc(0, VoiceSlot::kOscFilterCutoff) = 1.0;
        rig.Play(60, 2048);
        return rig.left;
    };
    for (double waveform : {8.0 / 40.0, 9.0 / 40.0}) {
        const std::vector<double> a = noise(0, waveform), b = noise(1, waveform),
                                  a2 = noise(0, waveform);
        EXPECT_EQ(a, a2) << waveform;
        EXPECT_NE(a, b) << waveform;
        EXPECT_GT(Rms(a, 256, a.size()), 0.01) << waveform;
        for (double s : a)
            ASSERT_TRUE(std::isfinite(s) && std::fabs(s) < 4.0);
    }
}

TEST(Note, ReleaseRunsBothEnvelopesOutAndFreesTheVoice)
{
    VoiceRig rig;
    rig.voice->filterEnvelope.SetTimeScale(0.01);
    rig.voice->filterEnvelope.SetRelease(0.5); // 25 ms
    // The filter envelope's signal drives the chain's dynamic shaper.
    rig.program[VoiceSlot::kFilterEnvToDynShaper] = 0.3;
    rig.Play(60, 1024);
    EXPECT_TRUE(rig.voice->IsActive());
    rig.voice->Release();
    EXPECT_TRUE(rig.voice->IsReleasePending());
    rig.RenderBlock();
    EXPECT_FALSE(rig.voice->IsReleasePending());
    EXPECT_EQ(rig.voice->filterEnvelope.GetStage(), Vorelan::AdsrEnvelope::kRelease);
    // The volume envelope alone does not free the voice while its filter envelope is heard.
    EXPECT_TRUE(rig.voice->volumeEnvelope.IsIdle());
    EXPECT_TRUE(rig.voice->IsActive());
    for (int b = 0; b < 40; ++b)
        rig.RenderBlock();
    EXPECT_FALSE(rig.voice->IsActive());
    // SetPitch acts only on an idle voice.
    rig.voice->SetPitch(72);
    rig.voice->Trigger(100);
    rig.voice->SetPitch(40);
    EXPECT_EQ(rig.voice->GetNoteNumber(), 72);
}

// A voice whose sound has ended goes idle in the mix that ends it: once its volume envelope has
// ended (the filter envelope's signal unused), or when it holds a sustain level of exactly 0.
TEST(Note, VoiceStopsOnceNothingOfItCanBeHeard)
{
    {
        VoiceRig rig;
        rig.voice->filterEnvelope.SetTimeScale(0.01);
        rig.voice->filterEnvelope.SetRelease(0.5); // outlasts the volume envelope
        rig.Play(60, 1024);
        rig.voice->Release();
        rig.RenderBlock();
        EXPECT_FALSE(rig.voice->IsActive());
    }
    {
        VoiceRig rig; // a drum held down: decay to a sustain of 0
        rig.voice->volumeEnvelope.SetSustain(0.0);
        rig.voice->volumeEnvelope.SetTimeScale(0.01);
        rig.voice->volumeEnvelope.SetDecay(0.2); // 10 ms
        rig.Play(60, 256);
        EXPECT_TRUE(rig.voice->IsActive()); // still decaying
        for (int b = 0; b < 8; ++b)
            rig.RenderBlock();
        EXPECT_FALSE(rig.voice->IsActive());
        EXPECT_EQ(rig.voice->volumeEnvelope.GetLevel(), 0.0);
    }
}

// The envelopes step in the block mix; a note off still takes effect at its own frame, so a
// note that begins and ends within one block sounds for exactly its length.
TEST(Note, NoteOffTakesEffectAtItsOwnFrame)
{
    // Release 0 takes the envelope's shortest release, from the level at the note off.
    const double shortest = Vorelan::AdsrEnvelope::kShortestReleaseSeconds * 44100.0;
    const double r = Vorelan::AdsrEnvelope::kShortestReleaseRatio;
    const double c = Vorelan::AdsrEnvelope::Coefficient(shortest, r);
    for (int on : {0, 40}) {
        VoiceRig rig;
        rig.Osc(0, VoiceSlot::kOscOnOff) = 0.0; // the click alone, gain = envelope level
        rig.program[VoiceSlot::kSubClick] = 1.0;
        const int off = on + 100;
        rig.RenderBlock(VoiceRig::kBlock, on, 60, 127, off);
        rig.RenderBlock();
        const std::vector<double>& click = Vorelan::ClickSamples::Get(9);
        double level = 1.0;
        for (int f = 0; f < 2 * VoiceRig::kBlock; ++f) {
            // Level 0 in the note's first frame, 1 up to the note off, then the release.
            if (f > off)
                level = std::max(0.0, c * level - r * (1.0 - c));
            const double expected = f > on ? click[static_cast<size_t>(f - on)] * level : 0.0;
            ASSERT_NEAR(rig.left[static_cast<size_t>(f)], expected, 1e-9)
                << "on " << on << " frame " << f;
        }
        EXPECT_FALSE(rig.voice->IsActive());
    }
}

TEST(Note, OutOfRangeInputsStayFiniteAndInBounds)
{
    VoiceRig rig;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    rig.voice->SelectWaveform(1, nan);
    rig.voice->SelectWaveform(2, 7.0); // beyond the last waveform
    rig.voice->SelectWaveform(0, 0.5); // no such oscillator
    rig.voice->unisonCount = 9;
    rig.Osc(1, VoiceSlot::kOscOnOff) = 1.0;
    rig.Osc(0, VoiceSlot::kOscPhase) = 0.49999999999999994; // wraps to a hair below 1
    rig.program[VoiceSlot::kNoteMode] = nan;
    rig.program[VoiceSlot::kSubClick] = 7.0;
    rig.Play(127, 2048);
    rig.RenderBlock(VoiceRig::kBlock, 300); // a start frame beyond the block
    for (size_t n = 0; n < rig.left.size(); ++n)
        ASSERT_TRUE(std::isfinite(rig.left[n]) && std::isfinite(rig.right[n])) << n;
    EXPECT_LT(rig.voice->GetShape(0, 0).phase, 1.0);

    // No block buffers yet, or no links: nothing is rendered or mixed.
    Note bare;
    bare.SetPitch(60);
    bare.Trigger(127);
    bare.RenderSample();
    StereoBuffer out(16);
    bare.MixOscillators(out, nullptr, nullptr, nullptr, nullptr, 16);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(out.left[n], 0.0);
}

TEST(Note, InitialiseAddsTheClicksOnce)
{
    Note voice;
    EXPECT_EQ(voice.GetClickLayer().Count(), 10);
    voice.Initialise();
    EXPECT_EQ(voice.GetClickLayer().Count(), 10);
    EXPECT_EQ(voice.GetLinks().program, nullptr);
}

TEST(Note, MixWritesEnvelopeSignalsAndLfoScope)
{
    VoiceRig rig;
    rig.voice->lfo[0].SetRate(0.5);
    rig.voice->Trigger(64); // velocity once in the signals, twice in the gain
    rig.voice->SetPitch(60);
    std::vector<double> volume(VoiceRig::kBlock, 0.25), filter(VoiceRig::kBlock);
    std::vector<double> scope(VoiceRig::kBlock * Note::kScopeStride, -9.0);
    for (int f = 0; f < VoiceRig::kBlock; ++f)
        rig.voice->RenderSample();
    rig.main.Clear(VoiceRig::kBlock);
    rig.voice->MixOscillators(rig.main, nullptr, volume.data(), filter.data(), scope.data(),
                              VoiceRig::kBlock);
    const double v = 64.0 / 127.0;
    EXPECT_EQ(volume[0], 0.25); // envelope level 0 in the first frame
    EXPECT_DOUBLE_EQ(volume[10], 0.25 + v);
    EXPECT_DOUBLE_EQ(filter[10], v);
    Vorelan::Modulator lfo;
    lfo.depth = 1.0;
    lfo.SetRate(0.5);
    for (int f = 0; f < VoiceRig::kBlock; ++f) {
        EXPECT_NEAR(scope[f * 5], lfo.NextValue(), 1e-14) << f; // rotated between exact sines
        EXPECT_EQ(scope[f * 5 + 1], 0.0);                       // oscillator 2 is off
        EXPECT_EQ(scope[f * 5 + 3], -9.0);                      // slots 3 and 4 are not the voice's
    }
}

namespace {

// A run renders what as many single frames render: every source kind and shape, one and two
// unison voices, FM, arpeggio, a moving pitch envelope and bend, the sub on the full pitch
// product, the click, a note starting mid-block, runs of every length and frames rendered past
// the block buffers before a mix. A single frame takes its FM and sub sines exact, a run only
// every kSineRun frames (rotated between): within maxError of the peak.
struct RunCase {
    const char* name;
    int waveform[3]; // per oscillator, 0..40
    int unison;
    double fm;
    int mode;
    bool subToFm;
    double click;
    int key;
};

void ExpectRunsMatchSingleFrames(const RunCase& c, double maxError)
{
    VoiceRig single, runs;
    for (VoiceRig* rig : {&single, &runs}) {
        for (int k = 0; k < 3; ++k) {
            rig->Osc(k, VoiceSlot::kOscOnOff) = 1.0;
            rig->Osc(k, VoiceSlot::kOscPhase) = 0.2 + 0.3 * k;
            rig->Osc(k, VoiceSlot::kOscVolume) = 0.6;
            rig->Osc(k, VoiceSlot::kOscLfoToTune) = 0.2 * k;
            rig->voice->SelectWaveform(k + 1, c.waveform[k] / 40.0);
            rig->voice->lfo[k].SetRate(0.3 + 0.2 * k);
        }
        rig->SetMode(c.mode);
        rig->program[VoiceSlot::kSubAmount] = 1.0;
        rig->program[VoiceSlot::kSubToFm] = c.subToFm ? 1.0 : 0.0;
        rig->program[VoiceSlot::kSubClick] = c.click;
        rig->voice->unisonCount = static_cast<uint16_t>(c.unison);
        rig->voice->unisonDetune[1] = 0.4;
        rig->voice->fmModulator.depth = c.fm;
        rig->pitchEnvelope.off = false;
        rig->pitchEnvelope.attack = 0.002;
        rig->pitchEnvelope.decay = 0.01;
        rig->pitchEnvelope.amount = 0.02;
        rig->pitchEnvelope.power = 0.3;
        rig->pitchEnvelope.drop = 0.1;
        rig->voice->SeedNoise(3);
    }
    const int kBlock = VoiceRig::kBlock;
    const int pieces[] = {1, 5, 64, 70, 116, 300};
    double peak = 0.0, worst = 0.0;
    for (int block = 0; block < 8; ++block) {
        // The last block renders past the buffers' end before its mix.
        const int frames = block == 7 ? kBlock + 44 : kBlock;
        const int on = block == 0 ? 37 : frames;
        std::vector<double> bends(static_cast<size_t>(frames));
        for (int f = 0; f < frames; ++f)
            bends[f] = 1.0 + 0.01 * std::sin(0.05 * (f + block * kBlock));
        for (VoiceRig* rig : {&single, &runs})
            if (on < frames) {
                rig->voice->SetPitch(c.key);
                rig->voice->Trigger(100);
                rig->voice->SetStartOffset(on);
            }
        const int from = on < frames ? on : 0;
        for (int f = from; f < frames; ++f) {
            single.bend = bends[f];
            single.voice->RenderSample();
        }
        for (int f = from, p = block; f < frames; ++p) {
            const int count = std::min(pieces[p % 6], frames - f);
            runs.voice->RenderRun(bends.data() + f, count);
            f += count;
        }
        for (VoiceRig* rig : {&single, &runs}) {
            rig->main.Clear(kBlock);
            std::fill(rig->sub.begin(), rig->sub.end(), 0.0);
            rig->voice->MixOscillators(rig->main, rig->sub.data(), nullptr, nullptr, nullptr,
                                       kBlock);
        }
        for (int f = 0; f < kBlock; ++f) {
            const double a[3] = {single.main.left[f], single.main.right[f], single.sub[f]};
            const double b[3] = {runs.main.left[f], runs.main.right[f], runs.sub[f]};
            for (int s = 0; s < 3; ++s) {
                peak = std::max(peak, std::fabs(a[s]));
                worst = std::max(worst, std::fabs(a[s] - b[s]));
            }
        }
    }
    EXPECT_GT(peak, 0.01) << c.name;
    EXPECT_LE(worst, maxError * peak) << c.name << ": " << worst / peak;
}

const RunCase kRunCases[] = {
    {"sine, sawtooth, rectangle; FM", {0, 1, 2}, 2, 0.3, 0, false, 0.6, 60},
    {"pulses and triangle; arpeggio, sub with FM", {3, 4, 5}, 1, 0.0, 8, true, 0.0, 48},
    {"tables and noise; FM, minor arpeggio", {14, 8, 9}, 2, 0.5, 9, true, 1.0, 72},
    {"shapes near Nyquist", {1, 5, 3}, 2, 0.2, 0, true, 0.3, 126},
    {"tables at a kick's pitch", {6, 22, 40}, 1, 0.1, 4, false, 0.0, 36},
};

} // namespace

// On each level the processor offers: the run and the mix are compiled for each.
TEST(Note, RunsRenderWhatSingleFramesRender)
{
    Vorelan::testing::ForEachSimdLevel([](Vorelan::SimdLevel) {
        for (const RunCase& c : kRunCases)
            ExpectRunsMatchSingleFrames(c, 1e-13);
    });
}

namespace {

// Whether the processor reports which register states are in use (XGETBV with ECX = 1).
bool InUseReported()
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0)
        return false;
    return __get_cpuid_count(0xD, 1, &a, &b, &c, &d) != 0 && (a & 4u) != 0;
#else
    return false;
#endif
}

// The processor's record of the vector registers' upper halves in use (XINUSE). Only XGETBV runs
// here: CPUID, in a virtual machine, can pass through the hypervisor, which may reload the state.
bool UpperHalvesInUse()
{
#if defined(__x86_64__)
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4u) != 0;
#else
    return false;
#endif
}

// A voice on a program block of its own, with the oscillators and filters of one case.
struct PairVoice {
    VoiceRig rig;
    explicit PairVoice(int oscillators, int filterType)
    {
        for (int k = 0; k < 3; ++k) {
            rig.Osc(k, VoiceSlot::kOscOnOff) = k < oscillators ? 1.0 : 0.0;
            rig.Osc(k, VoiceSlot::kOscPhase) = 0.1 + 0.25 * k;
            rig.Osc(k, VoiceSlot::kOscVolume) = 0.5;
            rig.Osc(k, VoiceSlot::kOscPan) = 0.2 + 0.3 * k;
            rig.Osc(k, VoiceSlot::kOscFilterCutoff) = 0.3 + 0.2 * k;
            rig.Osc(k, VoiceSlot::kOscFilterResonance) = 0.4;
            rig.Osc(k, VoiceSlot::kOscLfoToFilter) = 0.5;
            rig.Osc(k, VoiceSlot::kOscLfoToPan) = k == 1 ? 0.3 : 0.0;
            rig.Osc(k, VoiceSlot::kOscFilterBalance) = k == 2 ? 0.5 : 0.0;
            rig.voice->SelectWaveform(k + 1, (1 + k) / 40.0);
            rig.voice->lfo[k].SetRate(0.2 + 0.1 * k);
            rig.voice->oscFilter[k].SelectLeftType((filterType + k) % 5 / 4.0);
            rig.voice->oscFilter[k].SelectRightType((filterType + k + 1) % 5 / 4.0);
        }
        rig.program[VoiceSlot::kSubAmount] = 0.5;
        rig.program[VoiceSlot::kSubClick] = 0.3;
    }
};

} // namespace

// Two voices mixed together share their filters' pass; the buses, the envelope signals and the
// scope get what each voice's own mix gives, added in the same order, bit for bit: with their
// chunks lined up, with notes starting at different frames (no pairing there), through a note
// off and a choke, and with a block longer than one chunk.
TEST(Note, VoicesMixedInPairsSoundAsMixedAlone)
{
    struct Case {
        const char* name;
        int oscillatorsA, oscillatorsB, filterA, filterB;
        int startA, startB; // frames of the first block where the notes begin
    };
    const Case cases[] = {
        {"two and two oscillators, lined up", 2, 2, 0, 3, 0, 0},
        {"three and one, lined up", 3, 1, 4, 1, 0, 0},
        {"one and three, different starts", 1, 3, 2, 0, 5, 70},
    };
    Vorelan::testing::ForEachSimdLevel([&](Vorelan::SimdLevel) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PairVoice pairA(c.oscillatorsA, c.filterA), pairB(c.oscillatorsB, c.filterB);
            PairVoice aloneA(c.oscillatorsA, c.filterA), aloneB(c.oscillatorsB, c.filterB);
            constexpr int kFrames = VoiceRig::kBlock; // two chunks
            StereoBuffer pairBus{kFrames}, aloneBus{kFrames};
            std::vector<double> pairSignals(4 * kFrames), aloneSignals(4 * kFrames);
            std::vector<double> pairScope(Note::kScopeStride * kFrames);
            std::vector<double> aloneScope(Note::kScopeStride * kFrames);
            double peak = 0.0;
            for (int block = 0; block < 12; ++block) {
                for (PairVoice* v : {&pairA, &pairB, &aloneA, &aloneB}) {
                    Note& voice = *v->rig.voice;
                    const bool a = v == &pairA || v == &aloneA;
                    const int start = a ? c.startA : c.startB;
                    for (int f = 0; f < kFrames; ++f) {
                        if (block == 0 && f == start) {
                            voice.SetPitch(a ? 45 : 64);
                            voice.Trigger(100);
                            voice.SetStartOffset(f);
                        }
                        if (block == 6 && f == 40 && a)
                            voice.Release();
                        if (block == 8 && f == 200 && !a)
                            voice.Choke();
                        if (voice.IsActive())
                            voice.RenderSample();
                    }
                }
                pairBus.Clear(kFrames);
                aloneBus.Clear(kFrames);
                std::fill(pairSignals.begin(), pairSignals.end(), 0.0);
                std::fill(aloneSignals.begin(), aloneSignals.end(), 0.0);
                double* p = pairSignals.data();
                double* q = aloneSignals.data();
                if (pairA.rig.voice->IsActive() && pairB.rig.voice->IsActive())
                    Note::MixTwoVoices(*pairA.rig.voice, *pairB.rig.voice, pairBus, p, p + kFrames,
                                       p + 2 * kFrames, nullptr, pairScope.data(), kFrames);
                else
                    for (Note* voice : {pairA.rig.voice.get(), pairB.rig.voice.get()})
                        if (voice->IsActive())
                            voice->MixOscillators(pairBus, p, p + kFrames, p + 2 * kFrames,
                                                  voice == pairB.rig.voice.get() ? pairScope.data()
                                                                                 : nullptr,
                                                  kFrames);
                for (Note* voice : {aloneA.rig.voice.get(), aloneB.rig.voice.get()})
                    if (voice->IsActive())
                        voice->MixOscillators(
                            aloneBus, q, q + kFrames, q + 2 * kFrames,
                            voice == aloneB.rig.voice.get() ? aloneScope.data() : nullptr, kFrames);
                for (int f = 0; f < kFrames; ++f) {
                    peak = std::max(peak, std::fabs(aloneBus.left[f]));
                    ASSERT_EQ(pairBus.left[f], aloneBus.left[f]) << block << ":" << f;
                    ASSERT_EQ(pairBus.right[f], aloneBus.right[f]) << block << ":" << f;
                }
                ASSERT_EQ(pairSignals, aloneSignals) << block;
                ASSERT_EQ(pairScope, aloneScope) << block;
                EXPECT_EQ(pairA.rig.voice->IsActive(), aloneA.rig.voice->IsActive());
                EXPECT_EQ(pairB.rig.voice->IsActive(), aloneB.rig.voice->IsActive());
            }
            EXPECT_GT(peak, 0.01);
        }
    });
}

// A mix hands back to its caller with the vector registers' upper halves clear: left in use,
// they slow each later instruction of the older encoding, in the host as much as here.
TEST(Note, MixesLeaveTheUpperHalvesClear)
{
    if (Vorelan::DetectedSimdLevel() < Vorelan::SimdLevel::kAvx2Fma || !InUseReported())
        GTEST_SKIP() << "no AVX2 here, or no record of the registers in use";
    PairVoice a(2, 0), b(3, 2);
    StereoBuffer bus{VoiceRig::kBlock};
    std::vector<double> signals(3 * VoiceRig::kBlock);
    double* sub = signals.data();
    double* volume = sub + VoiceRig::kBlock;
    double* filter = volume + VoiceRig::kBlock;
    for (PairVoice* v : {&a, &b}) {
        v->rig.voice->SetPitch(50);
        v->rig.voice->Trigger(100);
    }
    for (int block = 0; block < 4; ++block) {
        for (PairVoice* v : {&a, &b})
            for (int f = 0; f < VoiceRig::kBlock; ++f)
                v->rig.voice->RenderSample();
        bus.Clear(VoiceRig::kBlock);
        Note::MixTwoVoices(*a.rig.voice, *b.rig.voice, bus, sub, volume, filter, nullptr, nullptr,
                           VoiceRig::kBlock);
        EXPECT_FALSE(UpperHalvesInUse()) << "pair, block " << block;
        a.rig.voice->MixOscillators(bus, sub, volume, filter, nullptr, VoiceRig::kBlock);
        EXPECT_FALSE(UpperHalvesInUse()) << "one voice, block " << block;
    }
}
