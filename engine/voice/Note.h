#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/DoubleArray.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/SineTurns.h"
#include "engine/core/StereoBuffer.h"
#include "engine/modulation/AdsrEnvelope.h"
#include "engine/modulation/FmModulator.h"
#include "engine/modulation/Modulator.h"
#include "engine/modulation/ModulatorLanes.h"
#include "engine/oscillators/MultiSampler.h"
#include "engine/oscillators/PinkNoise.h"
#include "engine/oscillators/PolyBLEP.h"
#include "engine/oscillators/WavetableCursor.h"
#include "engine/voice/OscFilterUnit.h"
#include "engine/voice/VoiceLinks.h"
#include "platform/crt/CrtRandom.h"

#include <cstdint>

namespace Vorelan {

// One synthesiser voice: three oscillators of up to two unison voices each (PolyBLEP shape,
// band-limited wavetable, white or pink noise), a sine sub-oscillator and a click layer. Per
// sample, RenderSample (or RenderRun over a run of samples) fills the voice's block buffers and
// recomputes every increment from the pitch envelope, transpose, bend, arpeggio, FM and the
// oscillator LFOs; once per block, MixOscillators runs each oscillator through its LFO,
// smoothers, saturation, filter, start ramp and pan, applies velocity and the two envelopes, and
// adds into the instrument's buses.
// Sound parameters are read from the program block once per run (they change only between
// render calls) and once per block in the mix.
//
// Lifecycle: constructed with the instrument; SetLinks and SeedNoise once; SetSampleRate and
// EnsureBlockBuffers from the sample-rate reset; SetPitch + Trigger at note on, Release at note
// off; RenderSample per sample (or RenderRun per run) and MixOscillators per block while
// active.
// Thread: everything under the instance lock; the render calls on the audio thread.
class Note : public AudioProcessingUnit {
public:
    static constexpr int kOscillators = 3;
    static constexpr int kRampSteps = 16;
    static constexpr int kChokeFrames = 64; // fade of a voice cut by a new note on its key, in
                                            // frames of 44.1 kHz
    static constexpr int kScopeStride = 5;  // doubles per LFO scope record
    // 2^(1/12) - 1: one semitone above 1 as a linear step.
    static constexpr double kSemitoneStep = 0.05946309435929531;
    static constexpr double kFmDepth = 0.7135571323115437; // FM factor = 1 + value * depth

    Note();
    ~Note() override = default;
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

    // The voice defaults: factors 1, phases and counters 0, envelopes idle, velocity 1,
    // 1 ms smoothers, LFO depth 1 and base 20 Hz, links cleared, and the nine click
    // samples after the silent one (only once). Allocates the first time; the constructor calls
    // it.
    void Initialise();

    // Thread: construction, under the instance lock.
    void SetLinks(const VoiceLinks& newLinks);
    const VoiceLinks& GetLinks() const noexcept { return links; }
    // Gives the voice's six noise generators seeds of their own; voices pass their index.
    void SeedNoise(uint32_t voiceIndex) noexcept;

    // Thread: sample-rate reset, under the instance lock. Every oscillator, cursor, LFO,
    // envelope and filter follows, keeping frequencies and times; non-positive or non-finite
    // rates are ignored.
    void SetSampleRate(double rate) override;

    // Thread: sample-rate reset, under the instance lock. Grows the five block buffers to
    // frames (zeroed) when larger than now; a smaller or equal request changes nothing.
    // Allocates.
    void EnsureBlockBuffers(int frames);

    // Thread: audio, under the instance lock (note on). Only while idle: base frequency from
    // the key and the note mode, start phases, oscillator increments, arpeggio state.
    void SetPitch(int note) noexcept;
    // Thread: audio (note on, right after SetPitch). velocity 0..127.
    void Trigger(int velocity) noexcept;
    // Thread: audio (note off). Every envelope that is not idle goes to its release at the
    // frame of the block the note off arrived in (applied by the block's mix, where the
    // envelopes step), so a note that starts and ends within one block still sounds.
    void Release() noexcept;
    bool IsReleasePending() const noexcept { return releaseFrame >= 0; }
    // Thread: audio (a new note on the same key). From the frame of the block the note on
    // arrived in, the voice fades out over kChokeFrames and then goes idle, so the key's new
    // note takes over without a click and without the old one lingering.
    void Choke() noexcept;
    // Thread: audio. Idle at once, envelopes at level 0 (a restart in place).
    void Stop() noexcept;
    // Thread: reset, under the instance lock. Stops the voice and returns everything that runs
    // on from note to note (noise generators, smoothers, filter states, the arpeggio glide) to
    // the state of a fresh voice with index voiceIndex.
    void ReturnToRest(uint32_t voiceIndex) noexcept;
    bool IsChoking() const noexcept { return chokeFrame >= 0 || chokeGain < 1.0; }
    // Frame of the current block at which the note began; negative counts as 0.
    void SetStartOffset(int32_t offset) noexcept { startOffset = offset > 0 ? offset : 0; }

    // Thread: parameter application, under the instance lock. oscillator 1..3; value is the
    // normalised waveform parameter (waveform floor(40 v + 0.5), 0..40).
    void SelectWaveform(int oscillator, double value) noexcept;
    // Thread: parameter application. Note frequency = base frequency * transposeFactor; the FM
    // modulator runs at the new note frequency.
    void ApplyTranspose(double transposeFactor) noexcept;

    // Thread: audio, once per frame while active. Reads the bend factor through the links.
    void RenderSample() noexcept;
    // Thread: audio, while active: count frames in a row, frame i with the bend factor
    // bendFactors[i]; the same as count RenderSample calls that read those factors.
    void RenderRun(const double* bendFactors, int count) noexcept;
    // Thread: audio, once per block while active. Adds into main (both channels) and sub, and
    // into volumeSignal and filterSignal when given; overwrites the first three doubles of each
    // five-double scope record when given. Frames are clamped to the block buffers.
    // lanes: the filter pass's lane groups, kept by the caller (OscFilterUnit::ProcessUnits);
    // null builds them on the stack.
    void MixOscillators(StereoBuffer& main, double* sub, double* volumeSignal, double* filterSignal,
                        double* scope, int frames,
                        OscFilterUnit::PassLanes* lanes = nullptr) noexcept;
    // Thread: audio, once per block for two active voices: what a's MixOscillators and then b's
    // give, the same values added in the same order, with both voices' filters in one pass
    // where their frames line up (one or two oscillators each leave filter lanes unused alone).
    static void MixTwoVoices(Note& a, Note& b, StereoBuffer& main, double* sub,
                             double* volumeSignal, double* filterSignal, double* scopeA,
                             double* scopeB, int frames,
                             OscFilterUnit::PassLanes* lanes = nullptr) noexcept;

    // Active while either envelope is not idle; only an idle voice takes a new note.
    bool IsActive() const noexcept { return !volumeEnvelope.IsIdle() || !filterEnvelope.IsIdle(); }
    // True when nothing of the voice can be heard again before its next note; the block's mix
    // then makes the voice idle.
    bool HasFallenSilent() const noexcept;

    int32_t GetNoteNumber() const noexcept { return noteNumber; }
    double GetBaseFrequency() const noexcept { return baseFrequency; }
    double GetNoteFrequency() const noexcept { return noteFrequency; }
    double GetVelocity() const noexcept { return velocity; }
    int32_t GetStartOffset() const noexcept { return startOffset; }
    // Frames rendered since the last Trigger; 0 while the note has not sounded yet.
    uint32_t GetSamplesSinceTrigger() const noexcept { return samplesSinceTrigger; }
    // The next MixOscillators mixes every frame of the block, from its first (the scope's
    // records of all of them among what it writes).
    bool MixesFromBlockStart() const noexcept
    {
        return links.program != nullptr && startOffset <= 0;
    }
    int64_t GetArpeggioStepLength() const noexcept { return arpStepLength; }
    int GetArpeggioStepIndex() const noexcept { return arpStepIndex; }
    double GetArpeggioTarget() const noexcept { return arpTarget; }
    double GetArpeggioFactor() const noexcept { return arpSmoothed; }
    const MultiSampler& GetClickLayer() const noexcept { return clickLayer; }
    const PolyBLEP& GetShape(int oscillator, int unison) const noexcept
    {
        return shapes[oscillator][unison];
    }
    const WavetableCursor& GetCursor(int oscillator, int unison) const noexcept
    {
        return cursors[oscillator][unison];
    }

    // Written directly by the parameter application.
    double pitchFactor[kOscillators] = {1.0, 1.0, 1.0}; // "OscPitchN" as a frequency factor
    double tuneFactor[kOscillators] = {1.0, 1.0, 1.0};  // "OscFreqN", within one semitone
    uint16_t unisonCount = 1;                           // unison voices per oscillator, 1 or 2
    // x, x, 0.75x, 0.5x, 0.25x for "Unison Detune" x; the second detunes unison voice B.
    double unisonDetune[5] = {};
    AdsrEnvelope volumeEnvelope{"Volume Envelope"};
    AdsrEnvelope filterEnvelope{"Filter Envelope"};
    Modulator lfo[kOscillators];           // per-oscillator LFOs (rate, signal type)
    FmModulator fmModulator;               // depth = "FmAmount", runs at the note frequency
    OscFilterUnit oscFilter[kOscillators]; // left and right filter types

private:
    ModulatorLanes lfoLanes; // the LFOs side by side, their turns kept between chunks
    enum NoiseKind : int32_t { kNoNoise = 0, kWhiteNoise = 1, kPinkNoise = 2 };

    // What a run of frames reads from the program block and the voice's settings, taken once:
    // parameters change only between render calls, and the LFO values only in the block mix.
    struct RunPlan {
        enum Source : int8_t {
            kOff = 0,    // switched off: no sample, buffer left alone
            kSilent = 1, // switched on at volume 0: zeros
            kWhite = 2,
            kPink = 3,
            kShape = 4,  // PolyBLEP unison voices
            kCursor = 5, // wavetable cursors
        };
        bool renders = false; // not bypassed, linked, with block buffers
        bool phases = false;  // a program block to step the phases with
        Source source[kOscillators] = {};
        int unison = 1;                    // unison voices sounding, 1 or 2
        double hzScale[kOscillators] = {}; // note frequency * pitch * tune * LFO-to-tune factor
        bool sub = false;                  // sub amount above 0
        double click = 0.0;                // click blend value
        double transpose = 1.0;            // T
        bool arpeggio = false;             // note modes 8 and 9
        bool subToFm = false;              // the sub follows the full pitch product
        double detune = 1.0;               // unison voice B factor
    };

    // A run renders in chunks of at most kChunkFrames, stage by stage: the control values of
    // every frame first, then each oscillator over the chunk, then the sub and the click.
    static constexpr int kChunkFrames = 128;
    // Per frame of a chunk, from the control pass.
    struct ChunkControl {
        double pitch[kChunkFrames];   // pitch product P: envelope, transpose, bend, arpeggio, FM
        double subStep[kChunkFrames]; // sub-oscillator phase step, cycles
        double seconds[kChunkFrames]; // time since the note started
    };
    // count frames, at most kChunkFrames, none of them past the end of the block buffers'
    // frame counter.
    void RenderChunk(const RunPlan& plan, const double* bendFactors, int count) noexcept;
    void ControlPass(const RunPlan& plan, const double* bendFactors, ChunkControl& control,
                     int count) noexcept;
    // The sub-oscillator's sine is exact at every kSineRun-th frame and turned between while
    // its step holds; the turns of the last step are kept.
    static constexpr int kSineRun = SineTurns::kTurns;
    SineTurns subTurns;
    // Oscillator k's samples of the chunk into out, its phases, cursors or noise stepped; each
    // frame after the first with the increments from the pitch product of the frame before.
    // last: unison voices A's and B's increments from the chunk's last pitch product.
    void RenderOscillatorChunk(int k, const RunPlan& plan, const double* pitch, double* out,
                               double* last, int count) noexcept;

    // The run's chunks and the block's mix are written once, always inlined, and compiled
    // twice: into RenderRun and MixOscillators for the x86-64 baseline, and into the Avx2 forms,
    // picked at run time, for AVX2 without fused multiply-adds. There the compiler's vector loops
    // take four frames instead of two, and every value stays the same.
    void RenderChunks(const RunPlan& plan, const double* bendFactors, int count) noexcept;
    void RenderChunksAvx2(const RunPlan& plan, const double* bendFactors, int count) noexcept;
    bool MixChunks(StereoBuffer& main, double* sub, double* volumeSignal, double* filterSignal,
                   double* scope, int frames, OscFilterUnit::PassLanes* lanes) noexcept;
    bool MixChunksAvx2(StereoBuffer& main, double* sub, double* volumeSignal, double* filterSignal,
                       double* scope, int frames, OscFilterUnit::PassLanes* lanes) noexcept;
    static int MixPairChunks(Note& a, Note& b, StereoBuffer& main, double* sub,
                             double* volumeSignal, double* filterSignal, double* scopeA,
                             double* scopeB, int frames, OscFilterUnit::PassLanes* lanes) noexcept;
    static int MixPairChunksAvx2(Note& a, Note& b, StereoBuffer& main, double* sub,
                                 double* volumeSignal, double* filterSignal, double* scopeA,
                                 double* scopeB, int frames,
                                 OscFilterUnit::PassLanes* lanes) noexcept;

    // The block's mix in stages, so that two voices can share the filter pass: BeginMix reads
    // the block's settings (false without a program block); per chunk MixFront runs the
    // envelopes, LFOs, smoothers and filter feed, the filters run, and MixBack adds into the
    // buses; EndMix applies what falls beyond the frames mixed.
    static constexpr int kMixChunk = 128; // long enough that each pass's set-up costs little
    // The program block's slots for one playing oscillator, read once a block.
    struct OscillatorSlots {
        int k;
        double volume, sat, pan, lfoToPan, cutoff, lfoToFilter, resonance, lfoToVolume;
        bool fullGainFromStart; // "OscPhase" 0.5: no start ramp
    };
    struct MixSettings {
        OscillatorSlots playing[kOscillators];
        int playingCount = 0;
        int first = 0;  // the note's first frame in the block
        int frames = 0; // frames mixed, clamped to the buffers
        double envVelocity = 0.0, envAmount = 0.0, filterEnvVelocity = 0.0, filterEnvAmount = 0.0;
        double ramp = 1.0; // start-ramp gain of the last frame mixed
    };
    // One chunk's values between the stages, per frame.
    struct MixChunk {
        double envelopeV[kMixChunk];               // velocity * volume envelope term
        double envelopeG[kMixChunk];               // velocity * filter envelope term
        double ramps[kMixChunk];                   // start-ramp gain
        bool ramping = false;                      // the ramps apply
        double lfoValues[kOscillators][kMixChunk]; // the LFOs' values, per oscillator
        double volumes[kOscillators][kMixChunk];   // smoothed volume, per playing oscillator
        double pans[kOscillators][kMixChunk];      // smoothed pan
        double cutoffs[kOscillators][kMixChunk];   // filter cutoff, 0..1
    };
    // The filters of a chunk's pass, of one voice or two (OscFilterUnit::ProcessUnits): each
    // voice's MixFront adds its playing oscillators' in order.
    struct FilterPass {
        static constexpr int kMost = 2 * kOscillators;
        int count = 0;
        OscFilterUnit* units[kMost];
        const double* inputs[kMost];
        const double* cutoffs[kMost];
        double resonances[kMost];
        double* outputs[kMost];
    };
    bool BeginMix(MixSettings& mix, const StereoBuffer& main, int frames) noexcept;
    void MixFront(MixSettings& mix, MixChunk& chunk, FilterPass& pass, bool withScope, int c0,
                  int count) noexcept;
    void MixBack(const MixSettings& mix, const MixChunk& chunk, StereoBuffer& main, double* sub,
                 double* volumeSignal, double* filterSignal, double* scope, int c0,
                 int count) noexcept;
    void EndMix() noexcept;
    // The chunks of a begun mix, one voice alone. MixChunks and MixPairChunks return which
    // voices began (true; bit 0 for a, bit 1 for b), whose EndMix then follows.
    void MixBegun(MixSettings& mix, StereoBuffer& main, double* sub, double* volumeSignal,
                  double* filterSignal, double* scope, OscFilterUnit::PassLanes* lanes) noexcept;

    double Slot(int slot) const noexcept { return links.program[slot]; }
    double OscSlot(int oscillator, int slot) const noexcept;
    // Reads the run's constants; updates the cached detune factor.
    RunPlan PlanRun() noexcept;
    // bend: the pitch-bend frequency factor this frame reads.
    void UpdatePhases(const RunPlan& plan, double pitchEnvelopeFactor, double bend) noexcept;
    // The bend factor the links point at; 1 without one.
    double LinkedBend() const noexcept
    {
        return links.pitchBendFactor != nullptr ? *links.pitchBendFactor : 1.0;
    }
    double NextArpeggioFactor() noexcept;
    double HostTempo() noexcept;
    void PointCursors(int oscillator) noexcept;
    void ClearBlockBuffers() noexcept;

    VoiceLinks links;                      // instrument data the voice reads; not owned
    double subPhase = 0.0;                 // sub-oscillator phase, cycles [0, 1)
    int32_t noteNumber = -1;               // MIDI key of the current or last note
    int32_t startOffset = 0;               // frame of the current block where the note began
    uint32_t samplesSinceTrigger = 0;      // ticks since the note on
    uint32_t rampStep = 0;                 // next start-ramp entry, 0..16
    double rampFraction = 0.0;             // 0..1 of the way from that entry to the next
    double rampAdvance = 1.0;              // entries per frame: 44100 / sample rate
    double chokeStep = 1.0 / kChokeFrames; // choke gain lost per frame: kChokeFrames at 44.1 kHz
    int32_t frameIndex = 0;                // frame within the block since the note's first frame
    int32_t releaseFrame = -1;  // frame of the block where a note off takes effect; -1 none
    int32_t chokeFrame = -1;    // frame of the block where a choke starts; -1 none
    double chokeGain = 1.0;     // 1 until choked, then falls to 0 over kChokeFrames
    double velocity = 1.0;      // key velocity / 127
    double noteFrequency = 0.0; // F = base frequency * T, Hz
    double baseFrequency = 0.0; // Hz, from the key and the note mode
    double baseIncrement = 0.0; // base frequency / sample rate, cycles per sample
    double inverseSampleRate = 1.0 / 44100.0;     // seconds per sample
    double detuneSetting = 0.0;                   // unisonDetune[1] that detuneFactor is for
    double detuneFactor = 1.0;                    // 1 / (1 + kSemitoneStep * detuneSetting)
    int32_t blockLength = 0;                      // frames the block buffers hold
    DoubleArray oscBuffer[kOscillators];          // per-oscillator samples of the block
    DoubleArray subBuffer;                        // sub-oscillator samples of the block
    DoubleArray clickBuffer;                      // click-layer samples of the block
    OnePoleSmoother volumeSmoother[kOscillators]; // 1 ms
    OnePoleSmoother panSmoother[kOscillators];
    OnePoleSmoother satSmoother[kOscillators];
    PolyBLEP shapes[kOscillators][2];         // unison voices A and B
    WavetableCursor cursors[kOscillators][2]; // unison voices A and B
    uint8_t shapeFlag[kOscillators] = {};     // 1 plays the PolyBLEP shape, 0 the cursor
    int32_t noiseKind[kOscillators] = {};     // NoiseKind
    int32_t waveform[kOscillators] = {};      // selected waveform 0..40
    crt::CrtRandom whiteNoise[kOscillators];  // white noise generators, own state each
    PinkNoise pinkNoise[kOscillators];
    double noiseStep = 1.0;               // 44100 / sample rate, at most 1
    double noiseClock[kOscillators] = {}; // draws a new noise value on reaching 1
    double noiseHeld[kOscillators] = {};  // the noise value being held
    // The last 32 noise draws, written twice (at p and p + 32) so that the 32 from the oldest on
    // lie side by side for the band-limited read at rates above 44.1 kHz.
    static constexpr int kNoiseHistory = 32;
    double noiseHistory[kOscillators][2 * kNoiseHistory] = {};
    int noiseNewest[kOscillators] = {};  // index p of the newest draw, 0..31
    bool noisePrimed[kOscillators] = {}; // the history holds draws, not the zeros of a reset
    MultiSampler clickLayer;             // silent sampler, then the nine clicks

    // Arpeggio (note modes 8 and 9): root, third, fifth, one step every 0.0625 beat.
    double majorIntervals[3] = {};            // 1, 2^(4/12), 2^(7/12)
    double minorIntervals[3] = {};            // 1, 2^(3/12), 2^(7/12)
    const double* intervals = majorIntervals; // table of the current note
    int32_t noteMode = 8;                     // floor(9 * "NoteTransposeMode" + 0.5), 0..9
    int arpStepIndex = 0;                     // 0..2 into intervals
    int64_t arpStepLength = 1;                // samples per step, at least 1
    int64_t arpNextStep = 1;                  // counter value after which the next step starts
    int64_t arpCounter = 0;                   // phase updates since the note's pitch was set
    double arpTarget = 1.0;                   // interval of the current step
    double arpKeep = 0.442305198;             // glide: smoothed = keep * smoothed + new * target
    double arpNew = 0.557694802;
    double arpSmoothed = 1.0;        // carried over from the previous note
    double arpStepFraction = 0.0625; // beats per step
    double lastTempo = 120.0;        // beats per minute, last valid host tempo
};

} // namespace Vorelan
