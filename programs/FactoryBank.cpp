/*
 * Builds the factory program bank: one setter per menu position writes a SynthProgram's normalised
 * values and name, and a per-position decibel trim then scales its output volume. Each setter
 * begins with Clean, either directly or through a shared base such as StartKick,
 * StartHardcoreKick, AlphaSaw or Vibes1, and then overrides values with Set, later writes winning.
 * Constexpr helpers turn choice indexes, semitones, cents and hertz into stored 0..1 values.
 * BuildFactoryPrograms runs every setter in menu order over one reused program, patches the
 * hardcore section entry, copies each result into the bank and trims the copy.
 */
#include "programs/FactoryBank.h"

#include "engine/oscillators/WaveformNumber.h"

#include "engine/core/ParamId.h"
#include "engine/core/ProgramValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace Vorelan {

namespace {

// One stored value: the parameter, named so that a misspelt name does not build, and its value
// as the block holds it (normalised 0..1; kBassLayerAmount real, 0..1.259).
struct IdValue {
    ParamId::Id id;
    double value;
};

// Stores values straight into their slots: no clamping, as a factory program is data the
// tests check for range.
void Set(SynthProgram& p, std::initializer_list<IdValue> changes)
{
    // Writes the pairs in list order, so if an id appeared twice the later value would win. In the
    // same way, a program's own Set, called after its base setter, overwrites whatever the base
    // stored for the same ids. SlotOfId turns the enum id into the slot of the value block.
    for (const IdValue& change : changes)
        p.values[ProgramValues::SlotOfId(change.id)] = change.value;
}

// Every program not built on a base program starts from the defaults.
void Clean(SynthProgram& p)
{
    // SetDefaults rewrites the whole value block, so no value from a program built earlier
    // survives. The name is not touched here; every setter writes its own name after its values.
    p.values.SetDefaults();
}

// Choice values are stored as index / (count - 1).
// 41 waveforms.
constexpr double Wave(int index)
{
    // No range check: an index outside 0..40 gives a value below 0 or above 1, which Set then
    // stores as it is. Index 20 gives 0.5 and index 40 gives 1.0.
    return index / 40.0;
}
// 42 distortion types.
constexpr double DistType(int index)
{
    // kHardcoreFuzz1, 20, is stored as 20/41, about 0.488; index 41, the last type, would give
    // 1.0.
    return index / 41.0;
}
// 10 note modes.
constexpr double NoteMode(int index)
{
    // kKickG1, 5, is stored as 5/9, about 0.556; kArpMinor, 9, gives 1.0.
    return index / 9.0;
}
// LFO and phaser tempo sync: off, 1/16x .. 16x.
constexpr double LfoSync(int index)
{
    // Ten steps, index 0 being off and each later step doubling from 1/16x: index 3 is 1/4x, 5 is
    // 1x and 6 is 2x. LfoSync(kSyncOne) stores 5/9, about 0.556, and LfoSync(2) stores 2/9, the
    // 1/8x step.
    return index / 9.0;
}
// 5 LFO signal types.
constexpr double LfoShape(int index)
{
    // kLfoAbsolute, 3, gives 0.75; kLfoInverted, 4, gives 1.0.
    return index / 4.0;
}
// 5 oscillator filter types.
constexpr double OscFilter(int index)
{
    // OscFilter(kBwLowPass) is 4/4 = 1.0; index 2 has no name below.
    return index / 4.0;
}
// 4 filter 1 types.
constexpr double FilterA(int index)
{
    // FilterA(kRbjHighPass) is 1/3 and FilterA(kRbjBandPass) is 2/3.
    return index / 3.0;
}
// 6 filter 2 types.
constexpr double FilterB(int index)
{
    // Only indexes 0..3 are named below; FilterB(kChebyLowPass24) is 3/5 = 0.6.
    return index / 5.0;
}
// Pitch-bend range: 0, 2, .. 12 semitones.
constexpr double BendRange(int index)
{
    // Seven steps of 2 semitones each: BendRange(6) stores 1.0 for a 12-semitone bend, and
    // BendRange(2) stores 1/3 for 4 semitones.
    return index / 6.0;
}

// "OscPitch": +-12 semitones over 0..1, 0.5 = none.
constexpr double Semitones(double s)
{
    // Semitones(12) is 1.0 and Semitones(-12) is 0.0, the two ends of the range. Semitones(7) is
    // about 0.792, Semitones(4) about 0.667 and Semitones(-5) about 0.292; a shift beyond ±12
    // would leave 0..1 and be stored unclamped.
    return 0.5 + s / 24.0;
}
// "OscFreq": +-1 semitone over 0..1, nearly linear in cents.
constexpr double Cents(double c)
{
    // Cents(15) is 0.575 and Cents(-8) is 0.46; a whole semitone, Cents(±100), reaches 1.0 or 0.0.
    return 0.5 + c / 200.0;
}
// LFO and phaser rates: 0..20 Hz over 0..1.
constexpr double Hz(double hz)
{
    // Hz(0.5) is 0.025, the literal some programs write directly for the phaser rate, and Hz(12.0)
    // is 0.6; a rate above 20 Hz would leave the range.
    return hz / 20.0;
}

// Distortion type numbers.
enum : int {
    // Only the types the programs use are named: 1, 3, 4 and 41 are valid DistType indexes with no
    // name here. DistType just divides by 41, so a wrong number here selects a neighbouring type
    // without any error.
    kLinear = 0,
    kSoftKneeCompressor = 2,
    kWarmSaturation = 5,
    kClassicSaturation = 6,
    kHardOverload = 7,
    kVlSigmoid1 = 8,
    kVlSigmoid2 = 9,
    kVlSigmoid3 = 10,
    kTyphoonFuzz = 11,
    kTarnoFuzz = 12,
    kRqvFuzz1 = 13,
    kRqvFuzz2 = 14,
    kSoftTubeDistort = 15,
    kTubeDistort = 16,
    kTransistor1 = 17,
    kFullClip = 18,
    kFuzzDrive1 = 19,
    kHardcoreFuzz1 = 20,
    kHardcoreFuzz2 = 21,
    kHardcoreFuzz3 = 22,
    kHardcoreFuzz4 = 23,
    kIndustrialFuzz1 = 24,
    kVorelanDrive1 = 25,
    kVorelanDrive2 = 26,
    kVorelanDrive3 = 27,
    kVorelanDrive4 = 28,
    kSkarnvoltFuzz1 = 29,
    kSkarnvoltFuzz2 = 30,
    kSkarnvoltFuzz3 = 31,
    kInvertAndDrive = 32,
    kBigBadDrive = 33,
    kBigFatDrive = 34,
    kViciousViper = 35,
    kAssKicking = 36,
    kTigersBlood = 37,
    kMadDog = 38,
    kPublicEnemy = 39,
    kRqvThrashcore = 40,
};

// Note modes.
enum : int {
    // NoteMode divides these by 9, so kKickG1 is stored as about 0.556 and kDrumBody as 7/9, about
    // 0.778. A wrong number here selects a different mode without any error.
    kStandardMidi = 0,
    kOctaveDown = 1,
    kOctaveUp = 2,
    kKickF1 = 3,      // 43.65 Hz whatever the key
    kKickFSharp1 = 4, // 46.25 Hz
    kKickG1 = 5,      // 49.0 Hz
    kKickGSharp1 = 6, // 51.91 Hz
    kDrumBody = 7,    // 65.4 Hz
    kArpMajor = 8,    // root, major third, fifth in 1/16 steps
    kArpMinor = 9,    // root, minor third, fifth
};

// Oscillator filter types, filter unit types and LFO choices.
enum : int { kPkLowPass = 0, kPkHighPass = 1, kBwHighPass = 3, kBwLowPass = 4 };
enum : int { kRbjLowPass = 0, kRbjHighPass = 1, kRbjBandPass = 2, kRbjBandStop = 3 };
enum : int { kChebyHighPass12 = 0, kChebyHighPass24 = 1, kChebyLowPass12 = 2, kChebyLowPass24 = 3 };
enum : int { kLfoSine = 0, kLfoPositive = 1, kLfoNegative = 2, kLfoAbsolute = 3, kLfoInverted = 4 };
// These are LfoSync indexes counting from 0 = off and 1 = 1/16x: 3 is 1/4x, 4 is 1/2x, 5 is 1x, 6
// is 2x and 7 is 4x.
enum : int { kSyncQuarter = 3, kSyncHalf = 4, kSyncOne = 5, kSyncTwo = 6, kSyncFour = 7 };

// The limiter levels of the loud kicks, 3 dB and 6 dB below full scale.
const double kLimiterMinus3Db = std::pow(10.0, -3.0 / 20.0);
const double kLimiterMinus6Db = std::pow(10.0, -6.0 / 20.0);

// Filter unit settings that leave the spectrum alone: the low-pass at its top cutoff with a Q
// near 0.7 instead of the default 1/16, which rolls off from about 1.3 kHz.
constexpr double kOpenFilterResonance = 0.44;

// ---------------------------------------------------------------------------------------------
// Kick and bass drums. A kick is one sine (or a few layers) at one of the fixed kick pitches,
// swept down from a multiple of that pitch by the pitch envelope, with an instant attack, no
// sustain and the oscillator filter closing along with the volume.

// The body that most kicks share; each kick then sets its pitch, sweep, decay and drive.
void StartKick(SynthProgram& p)
{
    // Decays are left to the callers, which write EnvDecay next, and all but SnareDrum also write
    // FilterDecay.
    Clean(p);
    // Zero attack on both envelopes and zero volume sustain make each hit a pure decay after the
    // strike. Both releases are a short 0.03, and the filter envelope sustains at 0.05 rather than
    // 0.
    Set(p, {
               {ParamId::kOscVolume1, 0.8},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.03},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.05},
               {ParamId::kFilterRelease, 0.03},
               {ParamId::kAdsrShape, 0.6},
           });
}

void BasicBassDrum1(SynthProgram& p)
{
    // Built from Clean rather than StartKick, so it writes the whole envelope itself: decay 0.25
    // on both envelopes, 0.25 s at the default duration, with no sustain and 0.005 releases. All
    // three LFO syncs get kSyncOne, stored as 5/9. The sweep starts at 1 + 20 × 0.2 = 5 times the
    // pitch and lasts 2 × 0.25 = 0.5 s; the note mode stays at its default.
    Clean(p);
    Set(p, {
               {ParamId::kOscVolume1, 0.75},
               {ParamId::kOsc1LfoTempoSync, LfoSync(kSyncOne)},
               {ParamId::kOsc2LfoTempoSync, LfoSync(kSyncOne)},
               {ParamId::kOsc3LfoTempoSync, LfoSync(kSyncOne)},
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
               {ParamId::kLimiterMode, 0.0},
           });
    p.name = "Basic Bass Drum 1";
}

void BasicBassDrum2Soft(SynthProgram& p)
{
    StartKick(p);
    // Softer than the StartKick body: volume 0.7 instead of 0.8, and a sweep from 1 + 20 × 0.1 = 3
    // times the pitch over 2 × 0.3 = 0.6 s. The volume release of 0.05 overrides StartKick's 0.03,
    // while the filter release keeps 0.03.
    Set(p, {
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvRelease, 0.05},
               {ParamId::kFilterDecay, 0.35},
               {ParamId::kAdsrShape, 0.4},
               {ParamId::kPitchAmount, 0.1},
               {ParamId::kPitchDuration, 0.3},
               {ParamId::kPitchPower, 0.5},
               {ParamId::kLimiterMode, 0.0},
           });
    p.name = "Basic Bass Drum 2 (soft)";
}

void BasicBassDrum3Click(SynthProgram& p)
{
    StartKick(p);
    // The click layer at 0.55 is the highest in the bank. The sweep starts at 1 + 20 × 0.25 = 6
    // times the pitch and lasts 0.4 s; decay is 0.25 s at the default duration.
    Set(p, {
               {ParamId::kEnvDecay, 0.25},
               {ParamId::kFilterDecay, 0.2},
               {ParamId::kBassLayerClick, 0.55},
               {ParamId::kPitchAmount, 0.25},
               {ParamId::kPitchDuration, 0.2},
               {ParamId::kPitchPower, 0.8},
               {ParamId::kLimiterMode, 0.0},
           });
    p.name = "Basic Bass Drum 3 (click)";
}

void BasicKickDrum1(SynthProgram& p)
{
    StartKick(p);
    // kKickGSharp1 fixes the base at 51.91 Hz, so the sweep starts at 7 times that, about 363 Hz,
    // and falls over 2 × 0.12 = 0.24 s. OscSat1 0.2 adds saturation at the oscillator itself.
    Set(p, {
               {ParamId::kOscSat1, 0.2},
               {ParamId::kNoteTransposeMode, NoteMode(kKickGSharp1)},
               {ParamId::kEnvDecay, 0.18},
               {ParamId::kFilterDecay, 0.15},
               {ParamId::kBassLayerClick, 0.3},
               {ParamId::kPitchAmount, 0.3},
               {ParamId::kPitchDuration, 0.12},
               {ParamId::kPitchPower, 0.8},
           });
    p.name = "Basic Kick Drum 1";
}

void BasicKickDrum2(SynthProgram& p)
{
    StartKick(p);
    // A triangle on the drum-body pitch of 65.4 Hz, swept from 8 times it, about 523 Hz, over 0.2
    // s. Pitch power 1.0 is the highest used in the bank, and the filter decay of 0.12 is shorter
    // than the 0.22 volume decay.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscSat1, 0.3},
               {ParamId::kNoteTransposeMode, NoteMode(kDrumBody)},
               {ParamId::kEnvDecay, 0.22},
               {ParamId::kFilterDecay, 0.12},
               {ParamId::kBassLayerClick, 0.15},
               {ParamId::kPitchAmount, 0.35},
               {ParamId::kPitchDuration, 0.1},
               {ParamId::kPitchPower, 1.0},
           });
    p.name = "Basic Kick Drum 2";
}

void ElectronicKick(SynthProgram& p)
{
    Clean(p);
    // A triangle at kKickG1, swept from 9 × 49 = 441 Hz over 0.48 s, with a full 1 s decay at the
    // default duration. It names kHardcoreFuzz1 as its distortion type but writes no distortion
    // amount; BuildFactoryPrograms adds 0.4 when this setter fills the hardcore section entry.
    // kBassLayerAmount 0.25 is a real amount on the 0..1.259 scale.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscVolume1, 0.75},
               {ParamId::kOsc1LfoTempoSync, LfoSync(kSyncOne)},
               {ParamId::kOsc2LfoTempoSync, LfoSync(kSyncOne)},
               {ParamId::kOsc3LfoTempoSync, LfoSync(kSyncOne)},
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
               {ParamId::kNoteTransposeMode, NoteMode(kKickG1)},
               {ParamId::kPitchAmount, 0.4},
               {ParamId::kPitchDuration, 0.24},
               {ParamId::kPitchPower, 1.0},
               {ParamId::kDistortionType, DistType(kHardcoreFuzz1)},
           });
    p.name = "Electronic Kick";
}

void TightKick(SynthProgram& p)
{
    StartKick(p);
    // A short hit: 0.12 decay and a sweep from 10 × 49 = 490 Hz that falls in only 0.16 s. Warm
    // saturation at 0.2 sits on top of OscSat1 0.4.
    Set(p, {
               {ParamId::kOscSat1, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kKickG1)},
               {ParamId::kEnvDecay, 0.12},
               {ParamId::kFilterDecay, 0.1},
               {ParamId::kAdsrShape, 0.7},
               {ParamId::kBassLayerClick, 0.4},
               {ParamId::kPitchAmount, 0.45},
               {ParamId::kPitchDuration, 0.08},
               {ParamId::kPitchPower, 1.0},
               {ParamId::kDistortion, 0.2},
               {ParamId::kDistortionType, DistType(kWarmSaturation)},
           });
    p.name = "Tight Kick by QRT-512";
}

// The octave layer is a sine: a triangle's upper partials, swept to several kHz and driven,
// fold back into the top octave at 44.1 kHz and made the attack 5 dB brighter there than at
// higher rates; the sine keeps the laser sweep and the same spectrum within 1 dB.
void LaserKick(SynthProgram& p)
{
    StartKick(p);
    // The widest sweep among the kicks, from 1 + 20 × 0.8 = 17 times the base over 0.7 s, with a
    // slow 0.35 power curve. No note mode is written, so the base pitch comes from the default
    // mode. The second oscillator at Semitones(12) = 1.0 is the octave layer.
    Set(p, {
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSine)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kEnvDecay, 0.35},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.1},
               {ParamId::kPitchAmount, 0.8},
               {ParamId::kPitchDuration, 0.35},
               {ParamId::kPitchPower, 0.35},
               {ParamId::kDistortion, 0.2},
               {ParamId::kDistortionType, DistType(kVlSigmoid1)},
           });
    p.name = "Laser Kick";
}

void PulseBeat(SynthProgram& p)
{
    StartKick(p);
    // A pulse body whose own filter starts at cutoff 0.4. Its filter envelope falls to zero
    // sustain after a 0.08 decay, well inside the 0.25 volume decay, while a 0.4 bass layer (a
    // real amount) sits under it. The sweep runs from 7 × 49 = 343 Hz over 0.3 s.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterCutoff1, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kKickG1)},
               {ParamId::kEnvDecay, 0.25},
               {ParamId::kFilterDecay, 0.08},
               {ParamId::kFilterSustain, 0.0},
               {ParamId::kBassLayerAmount, 0.4},
               {ParamId::kPitchAmount, 0.3},
               {ParamId::kPitchDuration, 0.15},
               {ParamId::kPitchPower, 0.9},
           });
    p.name = "Pulse Beat";
}

void OldschoolBassDrum1(SynthProgram& p)
{
    StartKick(p);
    // No note mode is written, so the default mode sets the base. The sweep starts at 7 times the
    // base and lasts 0.2 s, under classic saturation at 0.3 and the limiter about 3 dB down at
    // 0.708.
    Set(p, {
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kBassLayerClick, 0.35},
               {ParamId::kPitchAmount, 0.3},
               {ParamId::kPitchDuration, 0.1},
               {ParamId::kPitchPower, 0.9},
               {ParamId::kDistortion, 0.3},
               {ParamId::kDistortionType, DistType(kClassicSaturation)},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Oldschool Bass Drum 1";
}

void OldschoolBassDrum2(SynthProgram& p)
{
    StartKick(p);
    // A triangle at kKickG1 with OscSat1 0.4, swept from 6 × 49 = 294 Hz over 0.3 s; decay 0.3
    // with filter decay 0.2.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscSat1, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kKickG1)},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kFilterDecay, 0.2},
               {ParamId::kBassLayerClick, 0.2},
               {ParamId::kPitchAmount, 0.25},
               {ParamId::kPitchDuration, 0.15},
               {ParamId::kPitchPower, 0.7},
           });
    p.name = "Oldschool Bass Drum 2";
}

void OldschoolBassDrum3(SynthProgram& p)
{
    StartKick(p);
    // The longest of the five Oldschool kicks: decay 0.9, filter decay 0.6 and filter sustain 0.1.
    // It sits on kKickF1, 43.65 Hz, and sweeps only from 4 times that, about 175 Hz, over 0.4 s,
    // with a 0.3 bass layer.
    Set(p, {
               {ParamId::kNoteTransposeMode, NoteMode(kKickF1)},
               {ParamId::kEnvDecay, 0.9},
               {ParamId::kFilterDecay, 0.6},
               {ParamId::kFilterSustain, 0.1},
               {ParamId::kAdsrShape, 0.3},
               {ParamId::kBassLayerAmount, 0.3},
               {ParamId::kBassLayerClick, 0.1},
               {ParamId::kPitchAmount, 0.15},
               {ParamId::kPitchDuration, 0.2},
               {ParamId::kPitchPower, 0.6},
           });
    p.name = "Oldschool Bass Drum 3";
}

void OldschoolBassDrum4(SynthProgram& p)
{
    StartKick(p);
    // kKickGSharp1 swept from 8 × 51.91 Hz, about 415 Hz, in 0.24 s at full power. Warm saturation
    // at 0.5 is the most drive among the five Oldschool kicks.
    Set(p, {
               {ParamId::kNoteTransposeMode, NoteMode(kKickGSharp1)},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kFilterDecay, 0.35},
               {ParamId::kBassLayerClick, 0.25},
               {ParamId::kPitchAmount, 0.35},
               {ParamId::kPitchDuration, 0.12},
               {ParamId::kPitchPower, 1.0},
               {ParamId::kDistortion, 0.5},
               {ParamId::kDistortionType, DistType(kWarmSaturation)},
           });
    p.name = "Oldschool Bass Drum 4";
}

void OldschoolBassDrum5(SynthProgram& p)
{
    StartKick(p);
    // Hard overload at 0.35 on a sweep from 9 × 49 = 441 Hz lasting 0.2 s; decay 0.45 with filter
    // decay 0.3.
    Set(p, {
               {ParamId::kNoteTransposeMode, NoteMode(kKickG1)},
               {ParamId::kEnvDecay, 0.45},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kBassLayerClick, 0.15},
               {ParamId::kPitchAmount, 0.4},
               {ParamId::kPitchDuration, 0.1},
               {ParamId::kPitchPower, 0.85},
               {ParamId::kDistortion, 0.35},
               {ParamId::kDistortionType, DistType(kHardOverload)},
           });
    p.name = "Oldschool Bass Drum 5";
}

// Hardcore kicks: the same body driven through the distortion stage, with a long distorted
// tail, the bass band lifted and the output limiter set to hold the level.
struct HardcoreKick {
    int noteMode;         // one of the fixed kick pitches
    double decay;         // EnvDecay, 1 = 1 s at the default duration
    // Worked example: amount 0.35 on kKickG1, 49 Hz, starts the sweep at 8 × 49 = 392 Hz, and
    // pitchDuration 0.2 brings it down over 0.4 s.
    double pitchAmount;   // sweep start = 1 + 20 x amount times the pitch
    double pitchDuration; // sweep length = 2 x duration seconds
    double pitchPower;    // sweep curve, higher = faster fall
    int distortionType;   // the name's drive
    double distortion;    // Distortion amount
    double loudness;      // DistortionLoudness: 0.5 gain mode, 1 gain and sine fold
};

void StartHardcoreKick(SynthProgram& p, const HardcoreKick& k)
{
    StartKick(p);
    // Writes the struct's fields into their parameters and ties the filter decay to the volume
    // decay at 0.6 of it, so decay 0.6 gives a filter decay of 0.36. kBassAmount 0.6 is shared by
    // every hardcore kick; BassMegastructure raises it to 0.65 afterwards. Attack, sustain and
    // release stay as StartKick set them unless a kick writes them after this call, as
    // LowQBassDrum2, DarkcoreBassDrum2 and MorvaskKickDrum2 do.
    Set(p, {
               {ParamId::kNoteTransposeMode, NoteMode(k.noteMode)},
               {ParamId::kEnvDecay, k.decay},
               {ParamId::kFilterDecay, 0.6 * k.decay},
               {ParamId::kPitchAmount, k.pitchAmount},
               {ParamId::kPitchDuration, k.pitchDuration},
               {ParamId::kPitchPower, k.pitchPower},
               {ParamId::kDistortionType, DistType(k.distortionType)},
               {ParamId::kDistortion, k.distortion},
               {ParamId::kDistortionLoudness, k.loudness},
               {ParamId::kBassAmount, 0.6},
           });
}

void MainstreamBassDrum1(SynthProgram& p)
{
    // kKickG1 swept from 8 × 49 = 392 Hz over 0.4 s. Decay is 0.6 with filter decay 0.36, and
    // kHardcoreFuzz2 runs at 0.7 in gain mode.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.35, 0.2, 0.9, kHardcoreFuzz2, 0.7, 0.5});
    Set(p, {{ParamId::kFilterEnvToDistortion, 1.0}, {ParamId::kBassLayerClick, 0.15}});
    p.name = "Mainstream Bass Drum 1";
}

void MainstreamBassDrum2(SynthProgram& p)
{
    // kKickFSharp1, 46.25 Hz, swept from 9 times it, about 416 Hz, over 0.36 s. Decay 0.7 and
    // filter decay 0.42 sit under soft tube distortion at 0.8, with OscSat1 0.4 added at the
    // oscillator.
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.18, 1.0, kSoftTubeDistort, 0.8, 0.5});
    Set(p, {{ParamId::kOscSat1, 0.4}, {ParamId::kFilterEnvToDistortion, 1.0}});
    p.name = "Mainstream Bass Drum 2";
}

void MainstreamBassDrum3(SynthProgram& p)
{
    // kKickGSharp1 swept from 7 × 51.91 Hz, about 363 Hz, over 0.44 s at power 0.8. Decay 0.55
    // gives a filter decay of 0.33, and MidAmount 0.55 joins the shared bass lift.
    StartHardcoreKick(p, {kKickGSharp1, 0.55, 0.3, 0.22, 0.8, kTubeDistort, 0.75, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.2}, {ParamId::kMidAmount, 0.55}});
    p.name = "Mainstream Bass Drum 3";
}

void NextMilleniumKick(SynthProgram& p)
{
    // Full loudness, 1.0, runs the sigmoid in gain and sine-fold mode. The sweep starts at 11 × 49
    // = 539 Hz and lasts 0.3 s; decay 0.5 gives a filter decay of 0.3.
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.15, 1.0, kVlSigmoid3, 0.9, 1.0});
    Set(p, {{ParamId::kPitchDown, 0.1}, {ParamId::kHighAmount, 0.55}});
    p.name = "Next-Millenium Kick";
}

void DarkcoreBassDrum1(SynthProgram& p)
{
    // kKickF1, 43.65 Hz, is the lowest of the fixed kick pitches. The sweep runs from 7 times it,
    // about 306 Hz, over 0.5 s at a slow 0.7 power; decay 0.8 with filter decay 0.48.
    StartHardcoreKick(p, {kKickF1, 0.8, 0.3, 0.25, 0.7, kSkarnvoltFuzz1, 0.8, 0.5});
    Set(p, {{ParamId::kHighAmount, 0.35}, {ParamId::kDumpExpand, 0.4}});
    p.name = "Darkcore Bass Drum 1";
}

void DarkcoreBassDrum2(SynthProgram& p)
{
    // Longer and slower than Darkcore Bass Drum 1. Decay 0.9 with filter decay 0.54, a sweep from
    // 6 × 43.65 Hz, about 262 Hz, over 0.6 s, and full loudness for the sine fold.
    StartHardcoreKick(p, {kKickF1, 0.9, 0.25, 0.3, 0.6, kSkarnvoltFuzz1, 0.85, 1.0});
    // The filter closes over some 20 ms after a note-off, so the folded tail's edges fade with
    // the sound instead of jumping about in its last milliseconds.
    Set(p, {
               {ParamId::kHighAmount, 0.4},
               {ParamId::kDumpExpand, 0.35},
               {ParamId::kFilterRelease, 0.3},
           });
    p.name = "Darkcore Bass Drum 2";
}

void RawstyleKick(SynthProgram& p)
{
    // kHardcoreFuzz4 at full amount and full loudness. The sweep falls from 10 × 49 = 490 Hz over
    // 0.24 s, decay 0.65 with filter decay 0.39, and the limiter is pulled to about 0.708.
    StartHardcoreKick(p, {kKickG1, 0.65, 0.45, 0.12, 1.0, kHardcoreFuzz4, 1.0, 1.0});
    Set(p, {{ParamId::kBassLayerClick, 0.2}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Rawstyle Kick";
}

void RqvBassDrum(SynthProgram& p)
{
    // The shared body alone: no Set follows, so the limiter level and everything outside the
    // struct keep their StartKick or default values. kKickFSharp1 is swept from about 416 Hz over
    // 0.4 s, decay 0.6.
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.4, 0.2, 0.9, kRqvFuzz1, 0.8, 0.5});
    p.name = "RQV Bass Drum";
}

void RqvKickDrum(SynthProgram& p)
{
    // The sweep falls from 11 × 49 = 539 Hz over 0.24 s. Decay 0.45 with filter decay 0.27, and a
    // 0.3 click on top of the kRqvFuzz2 drive.
    StartHardcoreKick(p, {kKickG1, 0.45, 0.5, 0.12, 1.0, kRqvFuzz2, 0.85, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.3}});
    p.name = "RQV Kick Drum";
}

void PlexiDrum(SynthProgram& p)
{
    // Full clip at only 0.6, with OscSat1 0.6 at the oscillator. kKickGSharp1 is swept from 8 ×
    // 51.91 Hz, about 415 Hz, over 0.3 s, with MidAmount 0.6.
    StartHardcoreKick(p, {kKickGSharp1, 0.5, 0.35, 0.15, 0.9, kFullClip, 0.6, 0.5});
    Set(p, {{ParamId::kOscSat1, 0.6}, {ParamId::kMidAmount, 0.6}});
    p.name = "Plexi-Drum";
}

void IndustrialBassDrum(SynthProgram& p)
{
    // Quantization 0.6 gives 63 × 0.36 + 1, about 23.7 bits by the rule given with
    // kEightBitQuantization, so the crush is mild. The sweep runs from about 416 Hz over 0.4 s,
    // decay 0.7.
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kIndustrialFuzz1, 0.9, 0.5});
    Set(p, {{ParamId::kQuantization, 0.6}, {ParamId::kMidAmount, 0.6}});
    p.name = "Industrial Bass Drum";
}

void LowQBassDrum1(SynthProgram& p)
{
    // A kLowQNoise1 layer at 0.1 on the second oscillator sits beside a body swept from 9 × 49 =
    // 441 Hz over 0.36 s. Decay 0.6 under fuzz drive at 0.8.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.4, 0.18, 0.9, kFuzzDrive1, 0.8, 0.5});
    Set(p, {
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kLowQNoise1)},
               {ParamId::kOscVolume2, 0.1},
           });
    p.name = "Low Q Bass Drum 1";
}

void LowQBassDrum2(SynthProgram& p)
{
    // kKickFSharp1 is swept from about 416 Hz over 0.4 s, decay 0.75 with filter decay 0.45. A
    // kLowQNoise3 layer runs at 0.12, and both releases are lengthened from StartKick's 0.03 to
    // 0.2.
    StartHardcoreKick(p, {kKickFSharp1, 0.75, 0.4, 0.2, 0.85, kHardcoreFuzz1, 0.9, 0.5});
    Set(p, {
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kLowQNoise3)},
               {ParamId::kOscVolume2, 0.12},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterRelease, 0.2},
           });
    p.name = "Low Q Bass Drum 2";
}

void ReBorn(SynthProgram& p)
{
    // kVorelanDrive2 at 0.85 with full loudness. The sweep runs from 490 Hz over 0.32 s, decay 0.6
    // with filter decay 0.36, and the limiter sits near 0.708.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.16, 1.0, kVorelanDrive2, 0.85, 1.0});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Re-Born";
}

void TarnoDoomcoreKick(SynthProgram& p)
{
    // The longest hardcore decay, 1.0, which is 1 s at the default duration, on kKickF1 with a 0.6
    // filter decay. The sweep starts at 7 × 43.65 Hz, about 306 Hz, and lasts 0.6 s.
    StartHardcoreKick(p, {kKickF1, 1.0, 0.3, 0.3, 0.7, kTarnoFuzz, 0.9, 0.5});
    Set(p, {
               {ParamId::kPitchDown, 0.05},
               // The sweep low-pass trims only the top octave: set lower, its 44.1 kHz design
               // bends into its Nyquist zero there and leaves 44.1 kHz 3 dB duller than 96 kHz.
               {ParamId::kDumpExpand, 0.42},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Tarno Doomcore-Kick";
}

void DeepUndergroundBeat(SynthProgram& p)
{
    // kKickF1 swept from about 306 Hz over 0.44 s, decay 0.85 with filter decay 0.51, under
    // kSkarnvoltFuzz3 at 0.7. A 0.4 bass layer, HighAmount 0.3 and the limiter near 0.708 follow.
    StartHardcoreKick(p, {kKickF1, 0.85, 0.3, 0.22, 0.8, kSkarnvoltFuzz3, 0.7, 0.5});
    Set(p, {
               {ParamId::kBassLayerAmount, 0.4},
               {ParamId::kHighAmount, 0.3},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Deep-Underground-Beat";
}

void BassMegastructure(SynthProgram& p)
{
    // kKickFSharp1 swept from 8 × 46.25 = 370 Hz over 0.5 s, decay 0.9. The Set below raises the
    // shared kBassAmount from 0.6 to 0.65 and adds a 0.5 bass layer.
    StartHardcoreKick(p, {kKickFSharp1, 0.9, 0.35, 0.25, 0.8, kBigFatDrive, 0.85, 0.5});
    Set(p, {
               {ParamId::kBassLayerAmount, 0.5},
               {ParamId::kBassAmount, 0.65},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Bass-Megastructure";
}

void TerrorcoreBeat1(SynthProgram& p)
{
    // kKickGSharp1 swept from 13 × 51.91 Hz, about 675 Hz, in 0.2 s, with a short 0.4 decay. The
    // drive runs at full amount and loudness, with the limiter 6 dB down at about 0.501.
    StartHardcoreKick(p, {kKickGSharp1, 0.4, 0.6, 0.1, 1.0, kTigersBlood, 1.0, 1.0});
    Set(p, {{ParamId::kBassLayerClick, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Terrorcore Beat 1";
}

void TerrorcoreBeat2(SynthProgram& p)
{
    // The sweep runs from 12 × 49 = 588 Hz over 0.2 s, decay 0.35. Quantization 0.5 gives 63 ×
    // 0.25 + 1, about 16.8 bits, and the limiter sits near 0.501.
    StartHardcoreKick(p, {kKickG1, 0.35, 0.55, 0.1, 1.0, kViciousViper, 1.0, 1.0});
    Set(p, {{ParamId::kQuantization, 0.5}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Terrorcore Beat 2";
}

void KillerBeat(SynthProgram& p)
{
    // kTarnoFuzz at 0.9 in gain mode, swept from 539 Hz over 0.28 s, decay 0.5. OscSat1 0.3 is
    // added and the limiter is 6 dB down.
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.14, 1.0, kTarnoFuzz, 0.9, 0.5});
    Set(p, {{ParamId::kOscSat1, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Killer Beat";
}

void DirtyBeat(SynthProgram& p)
{
    // Two crushers follow the fuzz drive: Quantization 0.45, about 13.8 bits by the 63 x² + 1
    // rule, and SampleRate 0.8. The sweep falls from about 416 Hz over 0.3 s.
    StartHardcoreKick(p, {kKickFSharp1, 0.55, 0.4, 0.15, 0.9, kFuzzDrive1, 0.85, 0.5});
    Set(p, {
               {ParamId::kQuantization, 0.45},
               {ParamId::kSampleRate, 0.8},
               {ParamId::kLimiterLevel, kLimiterMinus6Db},
           });
    p.name = "Dirty Beat";
}

void FrenchcoreKick(SynthProgram& p)
{
    // kKickGSharp1 swept from 12 × 51.91 Hz, about 623 Hz, over 0.4 s. Decay 0.8 with filter decay
    // 0.48 sits under kVorelanDrive4 at 0.9 and full loudness.
    StartHardcoreKick(p, {kKickGSharp1, 0.8, 0.55, 0.2, 1.0, kVorelanDrive4, 0.9, 1.0});
    Set(p, {
               {ParamId::kPitchDown, 0.05},
               {ParamId::kFilterEnvToDistortion, 1.0},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Frenchcore Kick";
}

void SpeedcoreKick1(SynthProgram& p)
{
    // A very short hit: decay 0.18 with filter decay 0.108, and a sweep from about 675 Hz gone in
    // 0.12 s. The drive runs at full amount in gain mode, with a 0.4 click.
    StartHardcoreKick(p, {kKickGSharp1, 0.18, 0.6, 0.06, 1.0, kViciousViper, 1.0, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.4}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Speedcore Kick 1";
}

void SpeedcoreKick2(SynthProgram& p)
{
    // The only hardcore kick on kDrumBody, 65.4 Hz. It sweeps from 15 times that, 981 Hz, over
    // just 0.1 s; its decay of 0.15 is the shortest among the hardcore kicks, with filter decay
    // 0.09.
    StartHardcoreKick(p, {kDrumBody, 0.15, 0.7, 0.05, 1.0, kTigersBlood, 1.0, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Speedcore Kick 2";
}

void BounceKick1(SynthProgram& p)
{
    // A short 0.3 decay with filter decay 0.18, swept from 490 Hz over 0.2 s on a slow 0.7 curve.
    // PitchDown 0.15 is the largest value among the kicks.
    StartHardcoreKick(p, {kKickG1, 0.3, 0.45, 0.1, 0.7, kHardOverload, 0.7, 0.5});
    Set(p, {{ParamId::kPitchDown, 0.15}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Bounce Kick 1";
}

void BounceKick2(SynthProgram& p)
{
    // kKickGSharp1 swept from 9 × 51.91 Hz, about 467 Hz, over 0.24 s. kInvertAndDrive runs at
    // 0.7, decay 0.3 and PitchDown 0.1.
    StartHardcoreKick(p, {kKickGSharp1, 0.3, 0.4, 0.12, 0.8, kInvertAndDrive, 0.7, 0.5});
    Set(p, {{ParamId::kPitchDown, 0.1}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Bounce Kick 2";
}

void NoiseCoreKick(SynthProgram& p)
{
    // A white-noise layer at 0.25 on the second oscillator sits beside a body swept from 539 Hz
    // over 0.28 s. The fuzz runs at full amount and loudness, with the limiter near 0.501.
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.14, 1.0, kTyphoonFuzz, 1.0, 1.0});
    Set(p, {
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWhiteNoize)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kLimiterLevel, kLimiterMinus6Db},
           });
    p.name = "NoiseCore Kick";
}

// 8-bit samples: 63 x^2 + 1 bits, so 1/3 gives 8 bits.
constexpr double kEightBitQuantization = 1.0 / 3.0;

void Amiga8BitPowerkick1(SynthProgram& p)
{
    // kEightBitQuantization gives 8 bits and SampleRate 0.72 lowers the rate. Full clip at 0.7
    // drives a sweep from 490 Hz over 0.3 s.
    StartHardcoreKick(p, {kKickG1, 0.5, 0.45, 0.15, 1.0, kFullClip, 0.7, 0.5});
    Set(p, {
               {ParamId::kQuantization, kEightBitQuantization},
               {ParamId::kSampleRate, 0.72},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Amiga 8-bit Powerkick 1";
}

void Amiga8BitPowerkick2(SynthProgram& p)
{
    // The same 8-bit crush with SampleRate 0.6, lower than the 0.72 of the program before. Hard
    // overload at 0.8 on kKickFSharp1, swept from about 416 Hz over 0.36 s.
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.4, 0.18, 0.9, kHardOverload, 0.8, 0.5});
    Set(p, {
               {ParamId::kQuantization, kEightBitQuantization},
               {ParamId::kSampleRate, 0.6},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Amiga 8-bit Powerkick 2";
}

void MorvaskKickDrum1(SynthProgram& p)
{
    // kVorelanDrive1 at 0.8 in gain mode on a sweep from 490 Hz over 0.3 s. Decay 0.55 with filter
    // decay 0.33, and a 0.25 click.
    StartHardcoreKick(p, {kKickG1, 0.55, 0.45, 0.15, 1.0, kVorelanDrive1, 0.8, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.25}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Morvask Kick Drum 1";
}

void MorvaskKickDrum2(SynthProgram& p)
{
    // kBigBadDrive at 0.9 and full loudness on a sweep from about 416 Hz over 0.4 s. Both releases
    // go from StartKick's 0.03 to 0.15; the order of the pairs here does not matter, since every
    // id differs.
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kBigBadDrive, 0.9, 1.0});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus3Db},
            {ParamId::kEnvRelease, 0.15},
            {ParamId::kFilterRelease, 0.15}});
    p.name = "Morvask Kick Drum 2";
}

void OstinKickDrum1(SynthProgram& p)
{
    // kPublicEnemy at 0.85 in gain mode, swept from 539 Hz over 0.3 s, decay 0.6 with filter decay
    // 0.36.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.5, 0.15, 1.0, kPublicEnemy, 0.85, 0.5});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Ostin Kick Drum 1";
}

void OstinKickDrum2(SynthProgram& p)
{
    // The same type at full amount and loudness on kKickGSharp1, swept from about 467 Hz over 0.4
    // s, with a longer 0.75 decay.
    StartHardcoreKick(p, {kKickGSharp1, 0.75, 0.4, 0.2, 0.85, kPublicEnemy, 1.0, 1.0});
    Set(p, {{ParamId::kPitchDown, 0.05}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Ostin Kick Drum 2";
}

void DaGroxPusher(SynthProgram& p)
{
    // kKickF1 swept from 9 × 43.65 Hz, about 393 Hz, over 0.4 s. The drive runs at full amount and
    // loudness, with a 0.5 bass layer and the limiter near 0.501.
    StartHardcoreKick(p, {kKickF1, 0.8, 0.4, 0.2, 0.9, kVorelanDrive1, 1.0, 1.0});
    Set(p, {{ParamId::kBassLayerAmount, 0.5}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Da Grox Pusher";
}

void GabberKick1(SynthProgram& p)
{
    // kHardcoreFuzz1 at full amount and loudness on kKickFSharp1, swept from 10 × 46.25 = 462.5 Hz
    // over 0.36 s, decay 0.7.
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.45, 0.18, 1.0, kHardcoreFuzz1, 1.0, 1.0});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Gabber Kick 1";
}

void GabberKick2(SynthProgram& p)
{
    // kHardcoreFuzz2, likewise at full amount and loudness, on kKickG1, swept from 539 Hz over
    // 0.32 s. Decay 0.65 with filter decay 0.39, and a 0.2 click.
    StartHardcoreKick(p, {kKickG1, 0.65, 0.5, 0.16, 1.0, kHardcoreFuzz2, 1.0, 1.0});
    Set(p, {{ParamId::kBassLayerClick, 0.2}, {ParamId::kLimiterLevel, kLimiterMinus3Db}});
    p.name = "Gabber Kick 2";
}

void HighPerformanceBeat(SynthProgram& p)
{
    // kTransistor1 at 0.9 in gain mode. The sweep runs from 11 × 51.91 Hz, about 571 Hz, down in
    // 0.24 s, decay 0.45, with OscSat1 0.3.
    StartHardcoreKick(p, {kKickGSharp1, 0.45, 0.5, 0.12, 1.0, kTransistor1, 0.9, 0.5});
    Set(p, {{ParamId::kOscSat1, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "High Performance Beat";
}

void VorelanKickDrum1(SynthProgram& p)
{
    // This and the next three kicks take kVorelanDrive1 to 4 in order, all with the limiter near
    // 0.501. This one sweeps from 490 Hz over 0.32 s, decay 0.6, in gain mode.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.16, 1.0, kVorelanDrive1, 0.9, 0.5});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 1";
}

void VorelanKickDrum2(SynthProgram& p)
{
    // Drive 2 with full loudness on kKickFSharp1, swept from about 416 Hz over 0.4 s, decay 0.65.
    StartHardcoreKick(p, {kKickFSharp1, 0.65, 0.4, 0.2, 0.9, kVorelanDrive2, 0.9, 1.0});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 2";
}

void VorelanKickDrum3(SynthProgram& p)
{
    // Drive 3 at full amount in gain mode, swept from about 571 Hz over 0.24 s. Its 0.5 decay is
    // the shortest of the four, with a 0.25 click.
    StartHardcoreKick(p, {kKickGSharp1, 0.5, 0.5, 0.12, 1.0, kVorelanDrive3, 1.0, 0.5});
    Set(p, {{ParamId::kBassLayerClick, 0.25}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 3";
}

void VorelanKickDrum4(SynthProgram& p)
{
    // Drive 4 on kKickF1, swept from 8 × 43.65 Hz, about 349 Hz, over 0.44 s. Decay 0.75 with a
    // 0.3 bass layer.
    StartHardcoreKick(p, {kKickF1, 0.75, 0.35, 0.22, 0.85, kVorelanDrive4, 1.0, 1.0});
    Set(p, {{ParamId::kBassLayerAmount, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 4";
}

void GroxWenloKick(SynthProgram& p)
{
    // kIndustrialFuzz1 at full amount and loudness, swept from 539 Hz over 0.32 s. Decay 0.7 with
    // filter decay 0.42, plus OscSat1 0.3 and a 0.2 click.
    StartHardcoreKick(p, {kKickG1, 0.7, 0.5, 0.16, 1.0, kIndustrialFuzz1, 1.0, 1.0});
    Set(p, {
               {ParamId::kOscSat1, 0.3},
               {ParamId::kBassLayerClick, 0.2},
               {ParamId::kLimiterLevel, kLimiterMinus6Db},
           });
    p.name = "Grox-Wenlo Kick";
}

void DarkMatterDetector(SynthProgram& p)
{
    // kKickF1 swept from about 349 Hz over 0.5 s, decay 0.85. It is the only kick that sets
    // kModulationOnOff and ring modulation: amount 0.25 at frequency 0.02.
    StartHardcoreKick(p, {kKickF1, 0.85, 0.35, 0.25, 0.8, kRqvFuzz1, 0.9, 1.0});
    Set(p, {
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kRingModulationAmount, 0.25},
               {ParamId::kRingModulationFrequency, 0.02},
               {ParamId::kHighAmount, 0.4},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Dark Matter Detector";
}

void IndustrialCrunch(SynthProgram& p)
{
    // Quantization 0.42, about 12.1 bits by the 63 x² + 1 rule, follows kIndustrialFuzz1 at full
    // amount. kKickFSharp1 is swept from 462.5 Hz over 0.32 s.
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.45, 0.16, 1.0, kIndustrialFuzz1, 1.0, 0.5});
    Set(p, {
               {ParamId::kQuantization, 0.42},
               {ParamId::kMidAmount, 0.6},
               {ParamId::kLimiterLevel, kLimiterMinus3Db},
           });
    p.name = "Industrial Crunch";
}

void KVortanBassDrum1(SynthProgram& p)
{
    // kHardcoreFuzz4 at 0.9 in gain mode on a sweep from 490 Hz over 0.3 s, decay 0.6.
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.15, 1.0, kHardcoreFuzz4, 0.9, 0.5});
    Set(p, {{ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "K.Vortan Bass Drum 1";
}

void KVortanBassDrum2(SynthProgram& p)
{
    // kViciousViper at 0.9 and full loudness on a sweep from about 416 Hz over 0.4 s. Decay 0.7
    // with a 0.3 bass layer.
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kViciousViper, 0.9, 1.0});
    Set(p, {{ParamId::kBassLayerAmount, 0.3}, {ParamId::kLimiterLevel, kLimiterMinus6Db}});
    p.name = "K.Vortan Bass Drum 2";
}

// ---------------------------------------------------------------------------------------------
// Drums and effects.

void DrumAndFxSection(SynthProgram& p)
{
    // A tuned tom: triangle body with a short downward sweep.
    StartKick(p);
    // On kDrumBody, 65.4 Hz, Semitones(7) raises the triangle by a fifth to about 98 Hz. The sweep
    // is small, from 1 + 20 × 0.08 = 2.6 times the pitch over 0.3 s, and filter sustain is 0.15
    // against StartKick's 0.05.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscPitch1, Semitones(7)},
               {ParamId::kOscSat1, 0.2},
               {ParamId::kNoteTransposeMode, NoteMode(kDrumBody)},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.15},
               {ParamId::kPitchAmount, 0.08},
               {ParamId::kPitchDuration, 0.15},
               {ParamId::kPitchPower, 0.6},
           });
    p.name = "#DRUM AND FX SECTION#";
}

void DrumBody(SynthProgram& p)
{
    StartKick(p);
    // A triangle on kDrumBody, with the second oscillator an octave up (Semitones(12) = 1.0) at
    // 0.15. The sweep starts at 4 times the pitch and lasts 0.2 s; decay 0.3, filter decay 0.25,
    // filter sustain 0.2.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.15},
               {ParamId::kNoteTransposeMode, NoteMode(kDrumBody)},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kFilterDecay, 0.25},
               {ParamId::kFilterSustain, 0.2},
               {ParamId::kBassLayerClick, 0.1},
               {ParamId::kPitchAmount, 0.15},
               {ParamId::kPitchDuration, 0.1},
               {ParamId::kPitchPower, 0.6},
           });
    p.name = "Drum Body by QRT-512";
}

// Cymbals and hats: noise through the oscillators' Butterworth high-pass (balance 1), the
// filter envelope held open so that the cutoff follows only the velocity.
void StartNoiseHit(SynthProgram& p, double decay, double release)
{
    Clean(p);
    // kOscFilterType1 is written as the plain balance 1.0, not through OscFilter. Decay is in
    // envelope units, so ClosedHihat's 0.05 is 50 ms at the default duration. With the pitch
    // envelope and filter unit switched off, only the noise, its oscillator filter and the
    // envelopes shape the hit.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kWhiteNoize)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterCutoff1, 0.45},
               {ParamId::kOscFilterResonance1, 0.2},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, decay},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, release},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kAdsrShape, 0.7},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterOnOff, 0.0},
           });
}

void RideCymbal(SynthProgram& p)
{
    StartNoiseHit(p, 0.6, 0.3);
    // The base's white noise is replaced by kNoize an octave up, and white noise is added on the
    // second oscillator through its own filter. EnvDuration 0.4, at 2 s per unit as the pad
    // section notes, stretches the 0.6 decay to about 1.2 s. Ring modulation runs at 0.5 with
    // frequency 0.8.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kNoize)},
               {ParamId::kOscPitch1, Semitones(12)},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWhiteNoize)},
               {ParamId::kOscVolume1, 1.0},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscFilterType2, 1.0},
               {ParamId::kOscFilterCutoff2, 0.6},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kRingModulationAmount, 0.5},
               {ParamId::kRingModulationFrequency, 0.8},
           });
    p.name = "Ride Cymbal by Jorin_Tell";
}

void ClosedHihat(SynthProgram& p)
{
    // The base alone: a 0.05 decay, 50 ms at the default duration, and a 0.04 release.
    StartNoiseHit(p, 0.05, 0.04);
    p.name = "Closed Hihat by BertoQ";
}

void OpenHihat(SynthProgram& p)
{
    StartNoiseHit(p, 0.35, 0.25);
    // Seven times the closed hat's decay, 0.35 s at the default duration. kNoize an octave up at
    // 0.2 goes through the second oscillator's filter at cutoff 0.5.
    Set(p, {
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kNoize)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscFilterType2, 1.0},
               {ParamId::kOscFilterCutoff2, 0.5},
           });
    p.name = "Open Hihat by QRT-512";
}

void SnareDrum(SynthProgram& p)
{
    // Triangle body an octave above the drum-body pitch, snapped down by the pitch envelope,
    // under high-passed white and pink noise.
    StartKick(p);
    // Built on StartKick, but with FilterSustain 1.0 and the filter unit off, so only the
    // oscillator filters shape the tone. White noise goes through the second oscillator's filter
    // at cutoff 0.15. The sweep is small and fast: 3 times the pitch over 0.06 s.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscPitch1, Semitones(12)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWhiteNoize)},
               {ParamId::kOscVolume2, 0.7},
               {ParamId::kOscFilterType2, 1.0},
               {ParamId::kOscFilterCutoff2, 0.15},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kPinkNoize)},
               {ParamId::kOscVolume3, 0.3},
               {ParamId::kNoteTransposeMode, NoteMode(kDrumBody)},
               {ParamId::kEnvDecay, 0.18},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kPitchAmount, 0.1},
               {ParamId::kPitchDuration, 0.03},
               {ParamId::kPitchPower, 1.0},
               {ParamId::kDistortion, 0.3},
               {ParamId::kDistortionType, DistType(kWarmSaturation)},
               {ParamId::kFilterOnOff, 0.0},
           });
    p.name = "Snare-Drum";
}

void ACoderAteMyPigeon(SynthProgram& p)
{
    // A warbling chirp: fast vibrato, a falling pitch and crushed echoes.
    Clean(p);
    // Two LFOs at different rates: 12 Hz frequency modulation at full depth on the first
    // oscillator, and 7 Hz volume modulation on the kBrickBreaker layer an octave up. Quantization
    // 0.4 gives about 11 bits by the 63 x² + 1 rule.
    Set(p, {
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOscModFrequency1, Hz(12.0)},
               {ParamId::kOscFreqModAmount1, 1.0},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kBrickBreaker)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscModFrequency2, Hz(7.0)},
               {ParamId::kOscLfoVolumeAmount2, 0.8},
               {ParamId::kEnvAttack, 0.01},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.4},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveUp)},
               {ParamId::kPitchAmount, 0.05},
               {ParamId::kPitchDuration, 0.05},
               {ParamId::kPitchPower, 0.3},
               {ParamId::kPitchDown, 0.3},
               {ParamId::kQuantization, 0.4},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.3},
               {ParamId::kTempoDelayFeedback, 0.4},
           });
    p.name = "A Coder Ate My Pigeon";
}

void SilverSubmarine(SynthProgram& p)
{
    // A sonar ping: a sine with a long ringing decay, echoed and slowly phased.
    Clean(p);
    // EnvDuration 0.4 makes the 0.8 decay about 1.6 s and the 0.5 release about 1 s, at 2 s per
    // unit. The phaser at Hz(0.2) = 0.01 moves slowly under an echo with 0.55 feedback and 0.8
    // spread.
    Set(p, {
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.1},
               {ParamId::kOscModFrequency2, Hz(3.0)},
               {ParamId::kOscLfoVolumeAmount2, 0.5},
               {ParamId::kEnvAttack, 0.002},
               {ParamId::kEnvDecay, 0.8},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kFilterDuration, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.5},
               {ParamId::kPhaserFeedback, 0.4},
               {ParamId::kPhaserRate, Hz(0.2)},
               {ParamId::kTempoDelayAmount, 0.4},
               {ParamId::kTempoDelayFeedback, 0.55},
               {ParamId::kTempoDelayDump, 0.4},
               {ParamId::kTempoDelaySpread, 0.8},
           });
    p.name = "Silver Submarine";
}

void LaserFx(SynthProgram& p)
{
    Clean(p);
    // A saw plus a pulse a fifth up (Semitones(7)). The pitch envelope starts at 1 + 20 × 0.6 = 13
    // times the pitch and falls over 0.8 s on a slow 0.3 curve. A 2 Hz phaser and a short echo
    // follow.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscPitch2, Semitones(7)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchAmount, 0.6},
               {ParamId::kPitchDuration, 0.4},
               {ParamId::kPitchPower, 0.3},
               {ParamId::kPitchDown, 0.5},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.6},
               {ParamId::kPhaserFeedback, 0.5},
               {ParamId::kPhaserRate, Hz(2.0)},
               {ParamId::kTempoDelayAmount, 0.3},
               {ParamId::kTempoDelayFeedback, 0.4},
           });
    p.name = "Laser FX";
}

void OceanWaves(SynthProgram& p)
{
    // Pink and white noise swelling and drifting across the stereo field, the surf brightening
    // at each crest.
    Clean(p);
    // Two slow LFOs, 0.1 Hz and 0.14 Hz, never line up. The first, in absolute shape (0.75), moves
    // the pink noise's volume and filter; the second pans the white noise. A 0.5 attack at
    // EnvDuration 0.8 with full sustain holds the sound while the key is down.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPinkNoize)},
               {ParamId::kOscVolume1, 1.0},
               {ParamId::kOscFilterCutoff1, 0.55},
               {ParamId::kOscModFrequency1, Hz(0.1)},
               {ParamId::kOsc1LfoMode, LfoShape(kLfoAbsolute)},
               {ParamId::kOscLfoVolumeAmount1, 0.4},
               {ParamId::kOscFiltModAmount1, 0.8},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWhiteNoize)},
               {ParamId::kOscVolume2, 0.6},
               {ParamId::kOscFilterCutoff2, 0.45},
               {ParamId::kOscModFrequency2, Hz(0.14)},
               {ParamId::kOscLfoPanAmount2, 0.8},
               {ParamId::kOscFiltModAmount2, 0.6},
               {ParamId::kEnvAttack, 0.5},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 1.0},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.8},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kVolume, 1.0},
           });
    p.name = "Ocean-Waves by VelkorZT";
}

// ---------------------------------------------------------------------------------------------
// Basses: standard MIDI pitch (the "Octave Down" mode) with the oscillators a further octave
// down, so key 48 sounds at 65 Hz.

void BassSection(SynthProgram& p)
{
    Clean(p);
    // Saw and pulse both at Semitones(-12) = 0.0, the bottom of the pitch range; this is the
    // further octave down the section comment describes. The filter envelope decays over 0.25 to a
    // 0.3 sustain, and the pitch envelope is off.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOscFilterResonance1, 0.2},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kOscFilterCutoff2, 0.5},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.7},
               {ParamId::kEnvRelease, 0.08},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.25},
               {ParamId::kFilterSustain, 0.3},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
           });
    p.name = "#BASS SECTION#";
}

void RawBassground(SynthProgram& p)
{
    Clean(p);
    // Two saws an octave down, the second 15 cents sharp (Cents(15) = 0.575), so they beat against
    // each other. Fuzz drive runs at 0.5 and the bass lift at 0.6.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterCutoff1, 0.7},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscFreq2, Cents(15)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscFilterCutoff2, 0.7},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.4},
               {ParamId::kFilterRelease, 0.15},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.5},
               {ParamId::kDistortionType, DistType(kFuzzDrive1)},
               {ParamId::kBassAmount, 0.6},
           });
    p.name = "Raw Bassground";
}

void ShadowOutOfBass(SynthProgram& p)
{
    // Dark sine and triangle under a slowly breathing low-pass.
    Clean(p);
    // The first oscillator keeps its default waveform. The triangle's own low-pass at cutoff 0.3
    // is swept by a 0.3 Hz LFO at depth 0.6, with OscSat1... rather OscSat2 at 0.4 on the
    // triangle.
    Set(p, {
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscSat2, 0.4},
               {ParamId::kOscFilterCutoff2, 0.3},
               {ParamId::kOscModFrequency2, Hz(0.3)},
               {ParamId::kOscFiltModAmount2, 0.6},
               {ParamId::kEnvAttack, 0.02},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.7},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDumpExpand, 0.4},
           });
    p.name = "The shadow out of bass";
}

void UndergroundDubBass(SynthProgram& p)
{
    // Sine and triangle with a tempo-locked wobble on the resonant low-pass (two per beat).
    Clean(p);
    // Hz(4.0) stores 0.2, and kSyncTwo locks the LFO to 2x the beat, which is 4 Hz at 120 BPM. The
    // LFO sweeps the saw's filter, cutoff 0.35 and resonance 0.4, at depth 0.8.
    Set(p, {
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscFilterCutoff2, 0.35},
               {ParamId::kOscFilterResonance2, 0.4},
               {ParamId::kOscModFrequency2, Hz(4.0)},
               {ParamId::kOsc2LfoTempoSync, LfoSync(kSyncTwo)},
               {ParamId::kOscFiltModAmount2, 0.8},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kTempoDelayFeedback, 0.3},
           });
    p.name = "Underground Dub Bass";
}

// A reese: two detuned saws, doubled by unison, under a slowly moving low-pass.
void StartReese(SynthProgram& p)
{
    Clean(p);
    // The saws are 30 cents apart (Cents(30) = 0.65) before unison adds its own detune. Only the
    // first saw's filter moves, at 0.25 Hz and depth 0.4. The two programs built on this add only
    // their name or a few values on top.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOscFilterCutoff1, 0.55},
               {ParamId::kOscFilterResonance1, 0.3},
               {ParamId::kOscModFrequency1, Hz(0.25)},
               {ParamId::kOscFiltModAmount1, 0.4},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscFreq2, Cents(30)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscFilterCutoff2, 0.55},
               {ParamId::kOscFilterResonance2, 0.3},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.12},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.15},
               {ParamId::kDistortion, 0.4},
               {ParamId::kDistortionType, DistType(kWarmSaturation)},
           });
}

void SorceryOfDnbBass(SynthProgram& p)
{
    // The reese base as it stands; only the name is added.
    StartReese(p);
    p.name = "The Sorcery of D&B Bass";
}

void DeadlySpellDnbBass(SynthProgram& p)
{
    StartReese(p);
    // Widens the saw detune to 45 cents (Cents(45) = 0.725) and adds a pulse an octave down under
    // a dark cutoff of 0.3. Warm saturation is swapped for soft tube at 0.6, and a 0.2 Hz phaser
    // is switched on.
    Set(p, {
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kPulse)},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscVolume3, 0.3},
               {ParamId::kOscFilterCutoff3, 0.3},
               {ParamId::kOscFreq2, Cents(45)},
               {ParamId::kDistortion, 0.6},
               {ParamId::kDistortionType, DistType(kSoftTubeDistort)},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.6},
               {ParamId::kPhaserFeedback, 0.5},
               {ParamId::kPhaserRate, Hz(0.2)},
           });
    p.name = "Deadly Spell D&B Bass";
}

void HolyGrox(SynthProgram& p)
{
    // Saw and Wave-Scape over a sine sub at the fundamental, driven. The sources sit low enough
    // that the output limiter, at full level, shapes the chord's peaks only lightly: limited
    // hard, the chord's uneven peaks would lean its mean to one side.
    Clean(p);
    // kBassLayerAmount 0.36 is a real amount on the 0..1.259 scale, not normalised. kVorelanDrive1
    // at 0.45 and the bass lift at 0.6 follow.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.3},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWaveScape)},
               {ParamId::kOscVolume2, 0.24},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.25},
               {ParamId::kFilterRelease, 0.25},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.5},
               {ParamId::kBassLayerAmount, 0.36},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.45},
               {ParamId::kDistortionType, DistType(kVorelanDrive1)},
               {ParamId::kBassAmount, 0.6},
               {ParamId::kLimiterLevel, 1.0},
           });
    p.name = "The Holy Grox";
}

void FusionBass1(SynthProgram& p)
{
    // Frequency-modulated sine pluck.
    Clean(p);
    // Both oscillators are an octave down. The volume decays over 0.35 to a 0.4 sustain and the
    // filter over 0.2 to 0.5; FmAmount is 0.35.
    Set(p, {
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.8},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.35},
               {ParamId::kEnvSustain, 0.4},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.2},
               {ParamId::kFilterSustain, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFmAmount, 0.35},
           });
    p.name = "Fusion Bass 1";
}

void FusionBass2(SynthProgram& p)
{
    Clean(p);
    // kTriangle and kWaveGarden an octave down over a 0.4 bass layer. kBassLayerToFm is written as
    // 0.0, and FmAmount is 0.2 against Fusion Bass 1's 0.35.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kWaveGarden)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kOscFilterCutoff2, 0.6},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.45},
               {ParamId::kEnvSustain, 0.5},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.4},
               {ParamId::kBassLayerAmount, 0.4},
               {ParamId::kBassLayerToFm, 0.0},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFmAmount, 0.2},
           });
    p.name = "Fusion Bass 2";
}

void AcidTubeBass(SynthProgram& p)
{
    // A saw through the resonant four-pole low-pass, snapped shut by a short filter envelope,
    // into a tube drive.
    Clean(p);
    // Resonance 0.65 is the highest oscillator-filter resonance in the bank. The filter envelope
    // falls to a 0.1 sustain after a 0.2 decay, and both releases are 0.06.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOscFilterCutoff1, 0.5},
               {ParamId::kOscFilterResonance1, 0.65},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.06},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.2},
               {ParamId::kFilterSustain, 0.1},
               {ParamId::kFilterRelease, 0.06},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.5},
               {ParamId::kDistortionType, DistType(kTubeDistort)},
           });
    p.name = "Acid Tube Bass by QRT-512";
}

// ---------------------------------------------------------------------------------------------
// String instruments.

void StringSection(SynthProgram& p)
{
    // A string ensemble: two saws a few cents apart, spread left and right, bowed in slowly.
    Clean(p);
    // Two saws panned 0.3 and 0.7, the second 8 cents flat (Cents(-8) = 0.46). Each has its own
    // vibrato, at 5 Hz and 5.6 Hz, so they drift apart. Volume attack is 0.25 and filter attack
    // 0.2.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOscPan1, 0.3},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.08},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscFreq2, Cents(-8)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscPan2, 0.7},
               {ParamId::kOscModFrequency2, Hz(5.6)},
               {ParamId::kOscFreqModAmount2, 0.08},
               {ParamId::kEnvAttack, 0.25},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.4},
               {ParamId::kFilterAttack, 0.2},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kFilterRelease, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "#STRING INSTRUMENTS#";
}

void Guitar(SynthProgram& p)
{
    // Plucked: a bright attack that darkens and dies away while the key is held.
    Clean(p);
    // Zero sustain with a 0.8 decay makes the note fade under a held key, with EnvDuration set to
    // 0.3. The filter falls to 0.1 sustain after a 0.25 decay, and AdsrShape 0.7 sets the curve.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscSat1, 0.3},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kQuadPulse)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.8},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kEnvDuration, 0.3},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.25},
               {ParamId::kFilterSustain, 0.1},
               {ParamId::kFilterRelease, 0.15},
               {ParamId::kAdsrShape, 0.7},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.2},
               {ParamId::kDistortionType, DistType(kClassicSaturation)},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Guitar by VelkorZT";
}

void ErichZannsViolin(SynthProgram& p)
{
    // A bowed saw with a wide, uneasy vibrato, a second slightly sharp voice and echoes.
    Clean(p);
    // Sets kOscFilterType1 to 1.0 together with kOscFilterType1Right = OscFilter(kBwLowPass), as
    // VirtualCello, VirtualBanjo, VirtualHarmonica and ExothermicHardstyleLead also do. The
    // vibratos run at 5.6 Hz depth 0.18 and 4.3 Hz depth 0.25, and the second voice is 12 cents
    // sharp.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterType1Right, OscFilter(kBwLowPass)},
               {ParamId::kOscFilterCutoff1, 0.7},
               {ParamId::kOscFilterResonance1, 0.3},
               {ParamId::kOscModFrequency1, Hz(5.6)},
               {ParamId::kOscFreqModAmount1, 0.18},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscFreq2, Cents(12)},
               {ParamId::kOscVolume2, 0.35},
               {ParamId::kOscModFrequency2, Hz(4.3)},
               {ParamId::kOscFreqModAmount2, 0.25},
               {ParamId::kEnvAttack, 0.12},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.25},
               {ParamId::kFilterAttack, 0.1},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.3},
               {ParamId::kPhaserFeedback, 0.3},
               {ParamId::kPhaserRate, Hz(0.3)},
               {ParamId::kTempoDelayAmount, 0.2},
               {ParamId::kTempoDelayFeedback, 0.35},
           });
    p.name = "Erich Zann's Violin";
}

void VirtualCello(SynthProgram& p)
{
    Clean(p);
    // A saw an octave down, with a pulse an octave down at 0.2 under a dark 0.4 cutoff. Volume
    // attack 0.15, filter attack 0.12, and a 5 Hz vibrato at depth 0.12.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterType1Right, OscFilter(kBwLowPass)},
               {ParamId::kOscFilterCutoff1, 0.55},
               {ParamId::kOscFilterResonance1, 0.2},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.12},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscFilterCutoff2, 0.4},
               {ParamId::kEnvAttack, 0.15},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.3},
               {ParamId::kFilterAttack, 0.12},
               {ParamId::kFilterSustain, 0.75},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
           });
    p.name = "Virtual Cello";
}

void VirtualBanjo(SynthProgram& p)
{
    Clean(p);
    // A pluck: zero sustain on both envelopes, volume decay 0.25, filter decay 0.12 and AdsrShape
    // 0.3. A saw an octave up at 0.25 sits over the pulse.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterType1Right, OscFilter(kBwLowPass)},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.25},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.12},
               {ParamId::kFilterSustain, 0.0},
               {ParamId::kAdsrShape, 0.3},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Virtual Banjo";
}

// ---------------------------------------------------------------------------------------------
// Wind instruments: soft attacks, breath noise and a gentle vibrato.

void WindSection(SynthProgram& p)
{
    // A clarinet: the hollow pulse, a little breath.
    Clean(p);
    // Pink noise at 0.08 is the breath. The 5 Hz vibrato at depth 0.05 is the smallest
    // frequency-modulation depth in the wind section.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.05},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPinkNoize)},
               {ParamId::kOscVolume2, 0.08},
               {ParamId::kEnvAttack, 0.06},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.12},
               {ParamId::kFilterAttack, 0.05},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
           });
    p.name = "#WIND INSTRUMENTS#";
}

void ChineseFlute(SynthProgram& p)
{
    Clean(p);
    // Both tonal oscillators share a 5.4 Hz vibrato at depth 0.2. The third carries pink noise
    // through its filter, balance 1.0 at cutoff 0.2, and the filter envelope sustains fully open.
    Set(p, {
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscModFrequency1, Hz(5.4)},
               {ParamId::kOscFreqModAmount1, 0.2},
               {ParamId::kOscLfoVolumeAmount1, 0.1},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kOscModFrequency2, Hz(5.4)},
               {ParamId::kOscFreqModAmount2, 0.2},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kPinkNoize)},
               {ParamId::kOscVolume3, 0.12},
               {ParamId::kOscFilterType3, 1.0},
               {ParamId::kOscFilterCutoff3, 0.2},
               {ParamId::kEnvAttack, 0.08},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kTempoDelayFeedback, 0.3},
           });
    p.name = "Chinese Flute by Soomra";
}

void VirtualHorn(SynthProgram& p)
{
    // Brass: the filter opens after the tone starts, then settles.
    Clean(p);
    // Volume attack 0.07 against filter attack 0.12, the filter then decaying over 0.4 to a 0.45
    // sustain. The saws are 6 cents apart (Cents(-6) = 0.47), with warm saturation at 0.25.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.55},
               {ParamId::kOscFilterCutoff1, 0.75},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscFreq2, Cents(-6)},
               {ParamId::kOscVolume2, 0.45},
               {ParamId::kOscFilterCutoff2, 0.75},
               {ParamId::kEnvAttack, 0.07},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kFilterAttack, 0.12},
               {ParamId::kFilterDecay, 0.4},
               {ParamId::kFilterSustain, 0.45},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.25},
               {ParamId::kDistortionType, DistType(kWarmSaturation)},
           });
    p.name = "Virtual Horn";
}

void VirtualHarmonica(SynthProgram& p)
{
    // Reedy pulses with the hand's tremolo.
    Clean(p);
    // A 5 Hz LFO on the first pulse's volume at depth 0.25 gives the tremolo. The second pulse is
    // 5 cents sharp (Cents(5) = 0.525), and classic saturation runs at 0.15.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterType1Right, OscFilter(kBwLowPass)},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOscFilterResonance1, 0.35},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscLfoVolumeAmount1, 0.25},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscFreq2, Cents(5)},
               {ParamId::kOscVolume2, 0.35},
               {ParamId::kEnvAttack, 0.04},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.08},
               {ParamId::kFilterAttack, 0.02},
               {ParamId::kFilterSustain, 0.9},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.15},
               {ParamId::kDistortionType, DistType(kClassicSaturation)},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Virtual Harmonica";
}

void HarmonicaVelkorZt(SynthProgram& p)
{
    Clean(p);
    // kXTrapez and kTrapez 7 cents apart, with OscSat1 0.3 and a 5.5 Hz vibrato at depth 0.1.
    // Pitch is standard MIDI, unlike WindSection and VirtualHorn.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kXTrapez)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscSat1, 0.3},
               {ParamId::kOscModFrequency1, Hz(5.5)},
               {ParamId::kOscFreqModAmount1, 0.1},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTrapez)},
               {ParamId::kOscFreq2, Cents(7)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kEnvAttack, 0.03},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.05},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Harmonica by VelkorZT";
}

void DarkOrgan(SynthProgram& p)
{
    // Drawbars at 16', 8' and 4', held without decay, slightly overdriven and rotating.
    Clean(p);
    // The three footages come from the pitches: the first oscillator at Semitones(-12), the
    // triangle unshifted, the pulse at Semitones(12). Both 6 Hz LFOs move pan at 0.3, and sustain
    // 1.0 holds the level.
    Set(p, {
               {ParamId::kOscPitch1, Semitones(-12)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOscModFrequency1, Hz(6.0)},
               {ParamId::kOscLfoPanAmount1, 0.3},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kOscModFrequency2, Hz(6.0)},
               {ParamId::kOscLfoPanAmount2, 0.3},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kPulse)},
               {ParamId::kOscPitch3, Semitones(12)},
               {ParamId::kOscVolume3, 0.15},
               {ParamId::kEnvAttack, 0.01},
               {ParamId::kEnvDecay, 0.1},
               {ParamId::kEnvSustain, 1.0},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.9},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.2},
               {ParamId::kDistortionType, DistType(kTubeDistort)},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.3},
               {ParamId::kPhaserFeedback, 0.2},
               {ParamId::kPhaserRate, Hz(0.5)},
           });
    p.name = "Dark Organ by Tevlan Orsk";
}

// ---------------------------------------------------------------------------------------------
// Pads: the envelope time scale lengthened (EnvDuration 0.4 = 2 s per unit), slow attacks,
// long releases and slow LFOs on filter, pan and pitch.

void PadSection(SynthProgram& p)
{
    Clean(p);
    // At EnvDuration 0.4 the 0.3 attack lasts about 0.6 s and the 0.4 release about 0.8 s. Two
    // saws 10 cents apart are panned 0.35 and 0.65, and the third sits an octave down and 10 cents
    // flat. Filter LFOs run slowly at 0.3 and 0.4 Hz.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.4},
               {ParamId::kOscPan1, 0.35},
               {ParamId::kOscFilterCutoff1, 0.7},
               {ParamId::kOscModFrequency1, Hz(0.3)},
               {ParamId::kOscFiltModAmount1, 0.4},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscFreq2, Cents(10)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kOscPan2, 0.65},
               {ParamId::kOscFilterCutoff2, 0.7},
               {ParamId::kOscModFrequency2, Hz(0.4)},
               {ParamId::kOscFiltModAmount2, 0.4},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kSawtooth)},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscFreq3, Cents(-10)},
               {ParamId::kOscVolume3, 0.3},
               {ParamId::kEnvAttack, 0.3},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.4},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kFilterAttack, 0.3},
               {ParamId::kFilterSustain, 0.7},
               {ParamId::kFilterRelease, 0.4},
               {ParamId::kFilterDuration, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "#PAD SECTION#";
}

void SynthChoir(SynthProgram& p)
{
    // Voices: triangle and a quiet saw through a band-pass formant near 2 kHz, with a
    // singer's vibrato and a doubled voice.
    Clean(p);
    // The filter unit is set by hand: FilterType 0.5, mode 1 FilterA(kRbjBandPass) = 2/3, mode 2
    // FilterB(kChebyLowPass24) = 0.6, cutoff 0.68, and resonance 0.45 instead of
    // kOpenFilterResonance. The 0.35 attack takes about 0.7 s at EnvDuration 0.4.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kTriangle)},
               {ParamId::kOscVolume1, 1.0},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.1},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOscModFrequency2, Hz(4.6)},
               {ParamId::kOscFreqModAmount2, 0.1},
               {ParamId::kEnvAttack, 0.35},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.4},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 0.9},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.15},
               {ParamId::kFilterType, 0.5},
               {ParamId::kFilterCutoff, 0.68},
               {ParamId::kFilterResonance, 0.45},
               {ParamId::kFilterMode1, FilterA(kRbjBandPass)},
               {ParamId::kFilterMode2, FilterB(kChebyLowPass24)},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.4},
               {ParamId::kTempoDelaySpread, 0.8},
               {ParamId::kVolume, 1.0},
           });
    p.name = "Synth Choir by QRT-512";
}

void RelicPad(SynthProgram& p)
{
    Clean(p);
    // kWaveGarden with a 0.4 Hz filter LFO, and kShikoku an octave up panned by a 0.25 Hz LFO at
    // 0.7. A 0.15 Hz phaser runs under envelope and filter durations of 0.5.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kWaveGarden)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscModFrequency1, Hz(0.4)},
               {ParamId::kOscFiltModAmount1, 0.5},
               {ParamId::kOscFilterCutoff1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kShikoku)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kOscModFrequency2, Hz(0.25)},
               {ParamId::kOscLfoPanAmount2, 0.7},
               {ParamId::kEnvAttack, 0.45},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.5},
               {ParamId::kFilterAttack, 0.3},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kFilterDuration, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.5},
               {ParamId::kPhaserFeedback, 0.4},
               {ParamId::kPhaserRate, Hz(0.15)},
           });
    p.name = "Relic Pad";
}

void RawStructuredPad(SynthProgram& p)
{
    Clean(p);
    // The first LFO is locked to kSyncQuarter, a quarter cycle per beat, so Hz(0.5) is its rate at
    // 120 BPM. The pulse, 8 cents sharp, moves in volume at 1 Hz, depth 0.5, under soft tube at
    // 0.3.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.45},
               {ParamId::kOscFilterCutoff1, 0.55},
               {ParamId::kOscFilterResonance1, 0.3},
               {ParamId::kOscModFrequency1, Hz(0.5)},
               {ParamId::kOsc1LfoTempoSync, LfoSync(kSyncQuarter)},
               {ParamId::kOscFiltModAmount1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscFreq2, Cents(8)},
               {ParamId::kOscVolume2, 0.35},
               {ParamId::kOscModFrequency2, Hz(1.0)},
               {ParamId::kOscLfoVolumeAmount2, 0.5},
               {ParamId::kEnvAttack, 0.25},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.4},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kFilterAttack, 0.2},
               {ParamId::kFilterSustain, 0.75},
               {ParamId::kFilterDuration, 0.4},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortion, 0.3},
               {ParamId::kDistortionType, DistType(kSoftTubeDistort)},
           });
    p.name = "Raw Structured Pad";
}

void SpaceCutPad(SynthProgram& p)
{
    Clean(p);
    // Phaser depth 0.8 with feedback 0.6 at 0.1 Hz is the deepest phaser among the pads. Envelope
    // and filter durations of 0.6 are the longest in the section.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kWaveScape)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscModFrequency1, Hz(0.2)},
               {ParamId::kOscLfoPanAmount1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSynapsis)},
               {ParamId::kOscFreq2, Cents(-10)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kOscFilterCutoff2, 0.5},
               {ParamId::kOscModFrequency2, Hz(0.3)},
               {ParamId::kOscFiltModAmount2, 0.5},
               {ParamId::kEnvAttack, 0.5},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.6},
               {ParamId::kFilterAttack, 0.2},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kFilterDuration, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.8},
               {ParamId::kPhaserFeedback, 0.6},
               {ParamId::kPhaserRate, Hz(0.1)},
               {ParamId::kTempoDelayAmount, 0.35},
               {ParamId::kTempoDelayFeedback, 0.5},
               {ParamId::kTempoDelaySpread, 0.9},
           });
    p.name = "Space-Cut Pad";
}

void ProphecyPad(SynthProgram& p)
{
    Clean(p);
    // The second oscillator sits an octave down at 0.63, with unison at detune 0.25. kVolume is
    // written as 0.9.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPyrokinesis)},
               {ParamId::kOscVolume1, 0.9},
               {ParamId::kOscModFrequency1, Hz(0.15)},
               {ParamId::kOscLfoPanAmount1, 0.5},
               {ParamId::kOscFilterCutoff1, 0.7},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kKic8462852)},
               {ParamId::kOscPitch2, Semitones(-12)},
               {ParamId::kOscVolume2, 0.63},
               {ParamId::kOscModFrequency2, Hz(0.2)},
               {ParamId::kOscFiltModAmount2, 0.5},
               {ParamId::kEnvAttack, 0.4},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.6},
               {ParamId::kEnvDuration, 0.5},
               {ParamId::kFilterAttack, 0.35},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kFilterDuration, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.25},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.45},
               {ParamId::kVolume, 0.9},
           });
    p.name = "Prophecy Pad";
}

void DeliriumPad(SynthProgram& p)
{
    // Drifting pitch, ring-modulated glints.
    Clean(p);
    // Only the left filter type is written for the first oscillator, while the balance
    // kOscFilterType1 keeps its default. The vibrato runs at 0.2 Hz depth 0.3, and ring modulation
    // at 0.3 with frequency 0.05.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kGeoChirp)},
               {ParamId::kOscVolume1, 1.0},
               // A Butterworth low-pass near 3 kHz darkens the chirp as the cascade low-pass at
               // its top cutoff did, and keeps its top octave alike at every rate.
               {ParamId::kOscFilterType1Left, OscFilter(kBwLowPass)},
               {ParamId::kOscFilterCutoff1, 0.3},
               {ParamId::kOscModFrequency1, Hz(0.2)},
               {ParamId::kOscFreqModAmount1, 0.3},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kDReceptor)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kOscFilterCutoff2, 0.5},
               {ParamId::kOscModFrequency2, Hz(0.33)},
               {ParamId::kOscLfoPanAmount2, 0.8},
               {ParamId::kEnvAttack, 0.5},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.5},
               {ParamId::kFilterAttack, 0.3},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kFilterDuration, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kRingModulationAmount, 0.3},
               {ParamId::kRingModulationFrequency, 0.05},
               {ParamId::kTempoDelayAmount, 0.3},
               {ParamId::kTempoDelayFeedback, 0.5},
           });
    p.name = "Delirium Pad";
}

// ---------------------------------------------------------------------------------------------
// Synthesizer sounds. Most build on the section entry's three sawtooths; leads add unison,
// drive and echoes.

void SynthSoundsSection(SynthProgram& p)
{
    Clean(p);
    // Three saws at 0.5, 0.25 and 0.25, with the distortion stage and pitch envelope switched off
    // and a mode-0 limiter at level 1.0. The programs built on it write kDistortionOnOff 1.0 when
    // they use that stage; StartRetro and GameNation1980 do so while writing only Quantization and
    // SampleRate there.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscWaveform3, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kOscVolume3, 0.25},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortionOnOff, 0.0},
               {ParamId::kLimiterMode, 0.0},
               {ParamId::kLimiterLevel, 1.0},
           });
    p.name = "#SYNTH SOUNDS#";
}

void AlphaSaw(SynthProgram& p)
{
    // The three saws detuned and spread, the third an octave down, sustained and open.
    SynthSoundsSection(p);
    // Saw 2 is 12 cents sharp and panned 0.3; saw 3 is an octave down, 12 cents flat and panned
    // 0.7. The limiter moves to mode 1 at 0.89, about 1 dB below full scale. Several later
    // programs start from this one, directly or through PhaseRunnerSaw, LiquidSawMotion,
    // SquareCoreLead or StartRetro.
    Set(p, {
               {ParamId::kOscVolume1, 0.45},
               {ParamId::kOscSat1, 0.1},
               {ParamId::kOscFreq2, Cents(12)},
               {ParamId::kOscPan2, 0.3},
               {ParamId::kOscFreq3, Cents(-12)},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscPan3, 0.7},
               {ParamId::kEnvAttack, 0.005},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.9},
               {ParamId::kFilterRelease, 0.15},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kLimiterMode, 1.0},
               {ParamId::kLimiterLevel, 0.89},
           });
    p.name = "Alpha Saw";
}

void PhaseRunnerSaw(SynthProgram& p)
{
    // Alpha Saw through a tempo-locked phaser, the upper saws wandering across the panorama.
    AlphaSaw(p);
    // Detune widens to ±18 cents (Cents(18) = 0.59), with pan LFOs at 0.7 and 0.6 Hz on saws 2 and
    // 3. ExothermicHardstyleLead, EndothermicHardcoreLead, TwinPulseLead and HighAboveTheSky all
    // start from here and inherit this phaser.
    Set(p, {
               {ParamId::kOscModFrequency1, Hz(0.5)},
               {ParamId::kOscFiltModAmount1, 0.3},
               {ParamId::kOscFreq2, Cents(18)},
               {ParamId::kOscModFrequency2, Hz(0.7)},
               {ParamId::kOscLfoPanAmount2, 0.4},
               {ParamId::kOscFreq3, Cents(-18)},
               {ParamId::kOscModFrequency3, Hz(0.6)},
               {ParamId::kOscLfoPanAmount3, 0.4},
               {ParamId::kEnvRelease, 0.25},
               {ParamId::kFilterSustain, 0.8},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.8},
               {ParamId::kPhaserFeedback, 0.6},
               {ParamId::kPhaserRate, 0.025}, // 0.5 Hz: a quarter cycle per beat at 120 BPM
               {ParamId::kPhaserTempoSync, LfoSync(kSyncQuarter)},
               {ParamId::kTempoDelayAmount, 0.2},
               {ParamId::kTempoDelayFeedback, 0.35},
               {ParamId::kTempoDelaySpread, 0.75},
           });
    p.name = "PhaseRunner Saw";
}

void LiquidSawMotion(SynthProgram& p)
{
    // Each saw's resonant low-pass swept by its own slow LFO; echoes spread wide.
    AlphaSaw(p);
    // Filter LFOs at 0.25, 0.33 and 0.2 Hz, the second in inverted shape (LfoShape(kLfoInverted) =
    // 1.0), so the three sweeps never line up. AlphaSaw's 0.89 limiter carries over.
    Set(p, {
               {ParamId::kOscFilterCutoff1, 0.8},
               {ParamId::kOscFilterResonance1, 0.3},
               {ParamId::kOscModFrequency1, Hz(0.25)},
               {ParamId::kOscFiltModAmount1, 0.5},
               {ParamId::kOscFilterCutoff2, 0.8},
               {ParamId::kOscFilterResonance2, 0.3},
               {ParamId::kOscModFrequency2, Hz(0.33)},
               {ParamId::kOsc2LfoMode, LfoShape(kLfoInverted)},
               {ParamId::kOscFiltModAmount2, 0.5},
               {ParamId::kOscLfoPanAmount2, 0.5},
               {ParamId::kOscFilterCutoff3, 0.8},
               {ParamId::kOscFilterResonance3, 0.3},
               {ParamId::kOscModFrequency3, Hz(0.2)},
               {ParamId::kOscFiltModAmount3, 0.5},
               {ParamId::kOscLfoPanAmount3, 0.5},
               {ParamId::kEnvAttack, 0.05},
               {ParamId::kEnvRelease, 0.3},
               {ParamId::kFilterAttack, 0.1},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.45},
               {ParamId::kTempoDelayDump, 0.6},
               {ParamId::kTempoDelaySpread, 0.8},
           });
    p.name = "Liquid Saw Motion";
}

void HyperSawNova(SynthProgram& p)
{
    AlphaSaw(p);
    // AlphaSaw plus unison at detune 0.3; nothing else changes.
    Set(p, {{ParamId::kUnisonVoices, 1.0}, {ParamId::kUnisonDetune, 0.3}});
    p.name = "HyperSaw Nova";
}

void ClassicHardcoreLead(SynthProgram& p)
{
    // Open, doubled saws an octave apart, fuzzed, with a vibrato and a full-octave bend.
    LiquidSawMotion(p);
    // Built on LiquidSawMotion but undoing its filter motion: cutoffs to 1.0 and all three
    // FiltModAmount values to 0. The first LFO becomes a 5.5 Hz vibrato at depth 0.08. Saw 2 goes
    // to Semitones(12), while saw 3 stays an octave down from AlphaSaw, and BendRange(6) gives 12
    // semitones.
    Set(p, {
               {ParamId::kOscFilterCutoff1, 1.0},
               {ParamId::kOscModFrequency1, Hz(5.5)},
               {ParamId::kOscFreqModAmount1, 0.08},
               {ParamId::kOscFiltModAmount1, 0.0},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscFilterCutoff2, 1.0},
               {ParamId::kOscFiltModAmount2, 0.0},
               {ParamId::kOscFilterCutoff3, 1.0},
               {ParamId::kOscFiltModAmount3, 0.0},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.2},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.45},
               {ParamId::kDistortionType, DistType(kHardcoreFuzz1)},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kVolume, 0.65},
           });
    p.name = "Classic Hardcore Lead";
}

void CyberRealizm(SynthProgram& p)
{
    // Liquid Saw Motion turned metallic: odd waves, ring modulation, crushed and phased.
    LiquidSawMotion(p);
    // Saws 2 and 3 become kSynapsis and kSReceptor, every oscillator filter resonance goes to 0.5,
    // and the ring modulation gets waveform 0.25. SampleRate 0.85 joins Quantization 0.4 in the
    // crush.
    Set(p, {
               {ParamId::kOscFilterResonance1, 0.5},
               {ParamId::kOscModFrequency1, 0.2}, // 4 Hz, re-derived from the tempo when applied
               {ParamId::kOsc1LfoTempoSync, LfoSync(kSyncTwo)},
               {ParamId::kOscWaveform2, Wave(kSynapsis)},
               {ParamId::kOscFilterResonance2, 0.5},
               {ParamId::kOscWaveform3, Wave(kSReceptor)},
               {ParamId::kOscVolume3, 0.15},
               {ParamId::kOscFilterResonance3, 0.5},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.6},
               {ParamId::kFilterDecay, 0.2},
               {ParamId::kFilterSustain, 0.5},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.1},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.35},
               {ParamId::kDistortionType, DistType(kVlSigmoid2)},
               {ParamId::kQuantization, 0.4}, // 11 bits
               {ParamId::kSampleRate, 0.85},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kRingModulationAmount, 0.35},
               {ParamId::kRingModulationFrequency, 0.3},
               {ParamId::kRingModulationWaveForm, 0.25},
               {ParamId::kPhaserDepth, 0.5},
               {ParamId::kPhaserFeedback, 0.5},
               {ParamId::kPhaserRate, Hz(1.0)},
               {ParamId::kTempoDelayFeedback, 0.55},
           });
    p.name = "Cyber Realizm";
}

void ExothermicHardstyleLead(SynthProgram& p)
{
    // Wide unison saws scooped in by a short pitch drop and folded through the drive.
    PhaseRunnerSaw(p);
    // The pitch envelope, switched off in the synth base, comes back as a small scoop: 1 + 20 ×
    // 0.02 = 1.4 times the pitch, about 5.8 semitones, falling over 0.06 s. Unison detune 0.35 is
    // the widest in the bank. kVorelanDrive2 runs at 0.55 with full loudness, and kVolume drops to
    // 0.6.
    Set(p, {
               {ParamId::kOscFilterType1, 1.0},
               {ParamId::kOscFilterType1Right, OscFilter(kBwLowPass)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvSustain, 0.9},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kPitchOnOff, 1.0},
               {ParamId::kPitchAmount, 0.02},
               {ParamId::kPitchDuration, 0.03},
               {ParamId::kPitchPower, 0.5},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.35},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.55},
               {ParamId::kDistortionType, DistType(kVorelanDrive2)},
               {ParamId::kDistortionLoudness, 1.0},
               {ParamId::kPhaserDepth, 0.4},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kVolume, 0.6},
           });
    p.name = "Exothermic Hardstyle Lead";
}

void EndothermicHardcoreLead(SynthProgram& p)
{
    // The colder twin: a pulse under the saws, a slow deep phaser, darker and softer drive.
    PhaseRunnerSaw(p);
    // LfoSync(2) stores 2/9, the 1/8x step. A pulse replaces saw 3 at 0.35, soft tube at 0.4
    // switches the distortion stage on, and feedback 0.75 deepens the inherited 0.8-depth phaser.
    Set(p, {
               {ParamId::kOscFilterResonance1, 0.4},
               {ParamId::kOscFilterResonance2, 0.4},
               {ParamId::kOscWaveform3, Wave(kPulse)},
               {ParamId::kOscVolume3, 0.35},
               {ParamId::kEnvRelease, 0.35},
               {ParamId::kFilterSustain, 0.55},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.2},
               {ParamId::kHighAmount, 0.4},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.4},
               {ParamId::kDistortionType, DistType(kSoftTubeDistort)},
               {ParamId::kPhaserFeedback, 0.75},
               {ParamId::kPhaserRate, 0.0125}, // 0.25 Hz: an eighth cycle per beat at 120 BPM
               {ParamId::kPhaserTempoSync, LfoSync(2)},
               {ParamId::kVolume, 0.65},
           });
    p.name = "Endothermic Hardcore Lead";
}

void SquareCoreLead(SynthProgram& p)
{
    // Only the three waveforms change; AlphaSaw's detune, pans and 0.89 limiter carry over. The
    // two Chip-Tune-Wenlo programs add an arpeggio mode on top of this.
    AlphaSaw(p);
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscWaveform3, Wave(kPulse)},
           });
    p.name = "SquareCore Lead";
}

void TwinPulseLead(SynthProgram& p)
{
    PhaseRunnerSaw(p);
    // Switches the third oscillator off again (0.0 after the base's 1.0) and centres the
    // 6-cent-sharp kQuadPulse at pan 0.5. The pulse gets a 5 Hz vibrato at depth 0.06.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.06},
               {ParamId::kOscWaveform2, Wave(kQuadPulse)},
               {ParamId::kOscFreq2, Cents(6)},
               {ParamId::kOscPan2, 0.5},
               {ParamId::kOsc3OnOff, 0.0},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kPhaserDepth, 0.5},
               {ParamId::kTempoDelayAmount, 0.25},
           });
    p.name = "TwinPulse Lead";
}

void ChipTuneWenloD16(SynthProgram& p)
{
    // NoteMode(kArpMajor) stores 8/9 over SquareCore Lead.
    SquareCoreLead(p);
    Set(p, {{ParamId::kNoteTransposeMode, NoteMode(kArpMajor)}});
    p.name = "Chip-Tune-Wenlo D-16";
}

void ChipTuneWenloM16(SynthProgram& p)
{
    // NoteMode(kArpMinor) stores 9/9 = 1.0.
    SquareCoreLead(p);
    Set(p, {{ParamId::kNoteTransposeMode, NoteMode(kArpMinor)}});
    p.name = "Chip-Tune-Wenlo M-16";
}

// Alpha Saw turned into an 8-bit chip voice running one of the two arpeggios.
void StartRetro(SynthProgram& p, int arpeggio)
{
    // arpeggio is a note-mode index, kArpMajor or kArpMinor from the callers, stored through
    // NoteMode. kEightBitQuantization and SampleRate 0.75 come with kDistortionOnOff 1.0 and no
    // distortion amount. Detune resets to Cents(0) = 0.5, and both upper pulses are centred.
    AlphaSaw(p);
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscSat1, 0.0},
               {ParamId::kOscWaveform2, Wave(kQuadPulse)},
               {ParamId::kOscFreq2, Cents(0)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscPan2, 0.5},
               {ParamId::kOscWaveform3, Wave(kOctPulse)},
               {ParamId::kOscFreq3, Cents(0)},
               {ParamId::kOscVolume3, 0.2},
               {ParamId::kOscPan3, 0.5},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.25},
               {ParamId::kEnvSustain, 0.6},
               {ParamId::kEnvRelease, 0.08},
               {ParamId::kFilterDecay, 0.1},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kNoteTransposeMode, NoteMode(arpeggio)},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kQuantization, kEightBitQuantization},
               {ParamId::kSampleRate, 0.75},
               {ParamId::kTempoDelayAmount, 0.2},
               {ParamId::kTempoDelayFeedback, 0.3},
           });
}

void EightBitRetroMajor(SynthProgram& p)
{
    // The major arpeggio on the retro base.
    StartRetro(p, kArpMajor);
    p.name = "8-bit Retro (major)";
}

void EightBitRetroMinor(SynthProgram& p)
{
    // The minor arpeggio on the retro base.
    StartRetro(p, kArpMinor);
    p.name = "8-bit Retro (minor)";
}

void GameNation1980(SynthProgram& p)
{
    // A home-computer lead: octave pulse with vibrato over a triangle bass, 5-bit and low rate,
    // a blip of pitch at each note.
    SynthSoundsSection(p);
    // Quantization 0.25 gives 63 × 0.0625 + 1, about 4.9 bits, and SampleRate 0.55 is the lowest
    // rate in the bank. The pitch blip starts at 1 + 20 × 0.01 = 1.2 times the pitch and lasts
    // 0.04 s. The limiter is mode 1 at 0.79, about 2 dB down.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.45},
               {ParamId::kOscModFrequency1, Hz(6.0)},
               {ParamId::kOscFreqModAmount1, 0.15},
               {ParamId::kOscWaveform2, Wave(kQuadPulse)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscPan2, 0.35},
               {ParamId::kOscModFrequency2, Hz(6.0)},
               {ParamId::kOscFreqModAmount2, 0.15},
               {ParamId::kOscWaveform3, Wave(kTriangle)},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscVolume3, 0.35},
               {ParamId::kOscPan3, 0.65},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.2},
               {ParamId::kEnvSustain, 0.7},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kFilterRelease, 0.1},
               {ParamId::kAdsrShape, 0.1},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kPitchOnOff, 1.0},
               {ParamId::kPitchAmount, 0.01},
               {ParamId::kPitchDuration, 0.02},
               {ParamId::kPitchPower, 0.2},
               {ParamId::kMidAmount, 0.6},
               {ParamId::kHighAmount, 0.45},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kQuantization, 0.25},
               {ParamId::kSampleRate, 0.55},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.35},
               {ParamId::kTempoDelayDump, 0.8},
               {ParamId::kTempoDelaySpread, 0.6},
               {ParamId::kLimiterMode, 1.0},
               {ParamId::kLimiterLevel, 0.79},
               {ParamId::kVolume, 0.6},
           });
    p.name = "1980 Game-Nation";
}

void RudosHappyChord(SynthProgram& p)
{
    // The major arpeggio on saw and pulse, doubled and echoed.
    Clean(p);
    // Built from Clean, not on the synth base: kArpMajor on a saw with a pulse an octave up,
    // unison at 0.12 and a wide 0.8 echo spread.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.7},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.6},
               {ParamId::kNoteTransposeMode, NoteMode(kArpMajor)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.12},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.3},
               {ParamId::kTempoDelayFeedback, 0.4},
               {ParamId::kTempoDelaySpread, 0.8},
           });
    p.name = "Rudo's Happy Chord";
}

void PositiveDubMadness(SynthProgram& p)
{
    // A major-triad stab (root, third and fifth on the three oscillators) thrown into long,
    // darkening echoes, the lows cut by the filter unit's high-pass.
    Clean(p);
    // Semitones(4) = 0.667 and Semitones(7) = 0.792 place the three saws on root, third and fifth,
    // so one key plays the triad. FilterA(kRbjHighPass) = 1/3 sets filter mode 1. Echo feedback
    // 0.6 is the highest in the bank.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscPitch2, Semitones(4)},
               {ParamId::kOscVolume2, 0.5},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kSawtooth)},
               {ParamId::kOscPitch3, Semitones(7)},
               {ParamId::kOscVolume3, 0.5},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.2},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.15},
               {ParamId::kFilterSustain, 0.2},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterMode1, FilterA(kRbjHighPass)},
               {ParamId::kFilterCutoff, 0.3}, // high-pass at 100 Hz
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.4},
               {ParamId::kPhaserFeedback, 0.3},
               {ParamId::kPhaserRate, Hz(0.3)},
               {ParamId::kTempoDelayAmount, 0.5},
               {ParamId::kTempoDelayFeedback, 0.6},
               {ParamId::kTempoDelayDump, 0.35},
               {ParamId::kTempoDelaySpread, 0.75},
           });
    p.name = "Positive Dub Madness";
}

void HighAboveTheSky(SynthProgram& p)
{
    // A soaring lead: soft attack, octave triangle and Wave-Vibe shimmer, vibrato, long echoes.
    PhaseRunnerSaw(p);
    // Built on PhaseRunnerSaw, whose tempo-locked phaser rate carries over; only depth and
    // feedback change here. Envelope and filter durations are 0.3 with 0.6 releases. A triangle
    // sits an octave up and kWaveVibe is centred, and BendRange(2) gives 4 semitones.
    Set(p, {
               {ParamId::kOscModFrequency1, Hz(5.2)},
               {ParamId::kOscFreqModAmount1, 0.1},
               {ParamId::kOscFiltModAmount1, 0.0},
               {ParamId::kOscWaveform2, Wave(kTriangle)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.2},
               {ParamId::kOscModFrequency2, Hz(5.2)},
               {ParamId::kOscFreqModAmount2, 0.1},
               {ParamId::kOscLfoPanAmount2, 0.6},
               {ParamId::kOscWaveform3, Wave(kWaveVibe)},
               {ParamId::kOscPitch3, Semitones(0)},
               {ParamId::kOscVolume3, 0.2},
               {ParamId::kOscPan3, 0.5},
               {ParamId::kEnvAttack, 0.08},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.6},
               {ParamId::kEnvDuration, 0.3},
               {ParamId::kFilterAttack, 0.1},
               {ParamId::kFilterSustain, 0.95},
               {ParamId::kFilterRelease, 0.6},
               {ParamId::kFilterDuration, 0.3},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.1},
               {ParamId::kPitchBendRange, BendRange(2)},
               {ParamId::kHighAmount, 0.6},
               {ParamId::kPhaserDepth, 0.5},
               {ParamId::kPhaserFeedback, 0.4},
               {ParamId::kTempoDelayAmount, 0.35},
               {ParamId::kTempoDelayFeedback, 0.55},
               {ParamId::kTempoDelayDump, 0.7},
               {ParamId::kTempoDelaySpread, 0.9},
               {ParamId::kVolume, 0.65},
           });
    p.name = "High above the sky";
}

void DarkPhutureLead(SynthProgram& p)
{
    // A dark, snarling lead: resonant low-passes a fifth apart with slow LFOs, a Synapsis
    // layer, a breathing dynamic shaper after a fuzz, the top cut and the echoes dark.
    SynthSoundsSection(p);
    // Saw 2 becomes kSynapsis a fifth up (Semitones(7)) and 8 cents sharp; saw 3 goes an octave
    // down and 8 cents flat. Their low-passes sit at 0.55, 0.5 and 0.45 with slow LFOs.
    // kSkarnvoltFuzz1 at 0.4, the bass lift at 0.55 and a mode-1 limiter at 0.79 complete it.
    Set(p, {
               {ParamId::kOscVolume1, 0.45},
               {ParamId::kOscSat1, 0.3},
               {ParamId::kOscPan1, 0.45},
               {ParamId::kOscFilterCutoff1, 0.55},
               {ParamId::kOscFilterResonance1, 0.5},
               {ParamId::kOscModFrequency1, Hz(0.4)},
               {ParamId::kOscFiltModAmount1, 0.5},
               {ParamId::kOscWaveform2, Wave(kSynapsis)},
               {ParamId::kOscPitch2, Semitones(7)},
               {ParamId::kOscFreq2, Cents(8)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kOscSat2, 0.3},
               {ParamId::kOscPan2, 0.35},
               {ParamId::kOscFilterCutoff2, 0.5},
               {ParamId::kOscFilterResonance2, 0.4},
               {ParamId::kOscModFrequency2, Hz(0.3)},
               {ParamId::kOscFiltModAmount2, 0.4},
               {ParamId::kOscLfoPanAmount2, 0.3},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscFreq3, Cents(-8)},
               {ParamId::kOscVolume3, 0.35},
               {ParamId::kOscPan3, 0.65},
               {ParamId::kOscFilterCutoff3, 0.45},
               {ParamId::kOscFilterResonance3, 0.3},
               {ParamId::kOscModFrequency3, Hz(0.5)},
               {ParamId::kOscFreqModAmount3, 0.05},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.6},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterAttack, 0.02},
               {ParamId::kFilterDecay, 0.4},
               {ParamId::kFilterSustain, 0.5},
               {ParamId::kFilterRelease, 0.2},
               {ParamId::kAdsrShape, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.18},
               {ParamId::kBassAmount, 0.55},
               {ParamId::kHighAmount, 0.35},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.4},
               {ParamId::kDistortionType, DistType(kSkarnvoltFuzz1)},
               {ParamId::kDynShaper, 0.3},
               {ParamId::kDynShaperMode, 1.0 / 3.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.2},
               {ParamId::kTempoDelayFeedback, 0.4},
               {ParamId::kTempoDelayDump, 0.3},
               {ParamId::kTempoDelaySpread, 0.7},
               {ParamId::kLimiterMode, 1.0},
               {ParamId::kLimiterLevel, 0.79},
               {ParamId::kVolume, 0.65},
               {ParamId::kSaturation, 0.1},
           });
    p.name = "Dark Phuture Lead";
}

void EventHorizonLead(SynthProgram& p)
{
    // Wave-Scape and saws through a deep, feeding-back phaser locked to the beat.
    SynthSoundsSection(p);
    // Phaser depth 1.0 is the maximum and used only here, with feedback 0.75 and the literal rate
    // 0.025 (Hz(0.5)) locked to kSyncQuarter as in PhaseRunnerSaw. Saw 2 becomes kWaveScape 10
    // cents sharp, and saw 3 goes an octave up.
    Set(p, {
               {ParamId::kOscVolume1, 0.4},
               {ParamId::kOscSat1, 0.15},
               {ParamId::kOscPan1, 0.4},
               {ParamId::kOscFilterCutoff1, 0.9},
               {ParamId::kOscFilterResonance1, 0.25},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscFreqModAmount1, 0.06},
               {ParamId::kOscWaveform2, Wave(kWaveScape)},
               {ParamId::kOscFreq2, Cents(10)},
               {ParamId::kOscVolume2, 0.3},
               {ParamId::kOscPan2, 0.6},
               {ParamId::kOscFilterCutoff2, 0.9},
               {ParamId::kOscFilterResonance2, 0.25},
               {ParamId::kOscModFrequency2, Hz(0.2)},
               {ParamId::kOscLfoPanAmount2, 0.5},
               {ParamId::kOscPitch3, Semitones(12)},
               {ParamId::kOscFreq3, Cents(-10)},
               {ParamId::kOscVolume3, 0.15},
               {ParamId::kOscFilterCutoff3, 0.8},
               {ParamId::kOscFilterResonance3, 0.3},
               {ParamId::kOscModFrequency3, Hz(0.3)},
               {ParamId::kOscFiltModAmount3, 0.4},
               {ParamId::kOscLfoPanAmount3, 0.3},
               {ParamId::kEnvAttack, 0.01},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.3},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.4},
               {ParamId::kFilterSustain, 0.85},
               {ParamId::kFilterRelease, 0.3},
               {ParamId::kFilterEnvVelocity, 0.9},
               {ParamId::kAdsrShape, 0.4},
               {ParamId::kPitchBendRange, BendRange(2)},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.12},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.25},
               {ParamId::kDistortionType, DistType(kSoftTubeDistort)},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 1.0},
               {ParamId::kPhaserFeedback, 0.75},
               {ParamId::kPhaserRate, 0.025}, // 0.5 Hz: a quarter cycle per beat at 120 BPM
               {ParamId::kPhaserTempoSync, LfoSync(kSyncQuarter)},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.45},
               {ParamId::kTempoDelayDump, 0.6},
               {ParamId::kTempoDelaySpread, 0.85},
               {ParamId::kHighAmount, 0.55},
               {ParamId::kBassAmount, 0.45},
               {ParamId::kLimiterMode, 1.0},
               {ParamId::kLimiterLevel, 0.79},
               {ParamId::kVolume, 0.65},
               {ParamId::kSaturation, 0.1},
           });
    p.name = "Event Horizon Lead (phased)";
}

void HardDnbLead1(SynthProgram& p)
{
    // A reese turned lead: detuned saws and a square an octave down, unison, fuzz and a
    // resonant sweep at each note.
    SynthSoundsSection(p);
    // Saw 2 is 25 cents sharp (Cents(25) = 0.625), and saw 3 becomes a pulse an octave down.
    // Unison runs at 0.22 and kHardcoreFuzz2 at 0.5 in gain mode, with bass and mid lifts at 0.55
    // and a mode-1 limiter at 0.79.
    Set(p, {
               {ParamId::kOscVolume1, 0.4},
               {ParamId::kOscSat1, 0.2},
               {ParamId::kOscFilterCutoff1, 0.85},
               {ParamId::kOscFilterResonance1, 0.35},
               {ParamId::kOscModFrequency1, Hz(0.3)},
               {ParamId::kOscFiltModAmount1, 0.3},
               {ParamId::kOscFreq2, Cents(25)},
               {ParamId::kOscVolume2, 0.35},
               {ParamId::kOscPan2, 0.35},
               {ParamId::kOscModFrequency2, Hz(0.35)},
               {ParamId::kOscFiltModAmount2, 0.3},
               {ParamId::kOscFilterCutoff2, 0.85},
               {ParamId::kOscFilterResonance2, 0.35},
               {ParamId::kOscWaveform3, Wave(kPulse)},
               {ParamId::kOscPitch3, Semitones(-12)},
               {ParamId::kOscVolume3, 0.3},
               {ParamId::kOscPan3, 0.65},
               {ParamId::kOscFilterCutoff3, 0.6},
               {ParamId::kOscFilterResonance3, 0.2},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.4},
               {ParamId::kEnvSustain, 0.85},
               {ParamId::kEnvRelease, 0.15},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.25},
               {ParamId::kFilterSustain, 0.55},
               {ParamId::kFilterRelease, 0.15},
               {ParamId::kFilterEnvVelocity, 0.9},
               {ParamId::kAdsrShape, 0.5},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.22},
               {ParamId::kBassAmount, 0.55},
               {ParamId::kMidAmount, 0.55},
               {ParamId::kDistortionOnOff, 1.0},
               {ParamId::kDistortion, 0.5},
               {ParamId::kDistortionType, DistType(kHardcoreFuzz2)},
               {ParamId::kDistortionLoudness, 0.5},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.35},
               {ParamId::kPhaserFeedback, 0.4},
               {ParamId::kPhaserRate, Hz(0.25)},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kTempoDelayFeedback, 0.3},
               {ParamId::kTempoDelaySpread, 0.7},
               {ParamId::kLimiterMode, 1.0},
               {ParamId::kLimiterLevel, 0.79},
               {ParamId::kVolume, 0.6},
               {ParamId::kSaturation, 0.15},
           });
    p.name = "Hard-D&B-Lead 1";
}

void FilterSynth(SynthProgram& p)
{
    // Saw and pulse through the resonant four-pole low-pass, swept open by the filter envelope
    // and rocked by a slow LFO.
    Clean(p);
    // The filter envelope's 0.3 attack and 0.6 decay down to 0.3 make the sweep open after the
    // note starts. Both oscillator filters, at resonance 0.6, follow 0.5 Hz LFOs at depth 0.4.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.55},
               {ParamId::kOscFilterCutoff1, 0.75},
               {ParamId::kOscFilterResonance1, 0.6},
               {ParamId::kOscModFrequency1, Hz(0.5)},
               {ParamId::kOscFiltModAmount1, 0.4},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kPulse)},
               {ParamId::kOscFreq2, Cents(7)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kOscFilterCutoff2, 0.75},
               {ParamId::kOscFilterResonance2, 0.6},
               {ParamId::kOscModFrequency2, Hz(0.5)},
               {ParamId::kOscFiltModAmount2, 0.4},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterAttack, 0.3},
               {ParamId::kFilterDecay, 0.6},
               {ParamId::kFilterSustain, 0.3},
               {ParamId::kFilterRelease, 0.2},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Filter Synth";
}

void KVortanAYSynth(SynthProgram& p)
{
    // A three-voice sound chip: square, quarter pulse an octave up, quiet noise, 4-bit.
    Clean(p);
    // Quantization 0.22 gives 63 × 0.0484 + 1, about 4.05 bits, the strongest crush in the bank.
    // AdsrShape is 0.0, and the square has a 7 Hz vibrato at depth 0.12.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kPulse)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOscModFrequency1, Hz(7.0)},
               {ParamId::kOscFreqModAmount1, 0.12},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kQuadPulse)},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kWhiteNoize)},
               {ParamId::kOscVolume3, 0.05},
               // The chip's noise unfiltered: the Butterworth low-pass at its top lets it through
               // alike at every rate, where the cascade low-pass dulls it at higher rates.
               {ParamId::kOscFilterType3Left, OscFilter(kBwLowPass)},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.3},
               {ParamId::kEnvSustain, 0.6},
               {ParamId::kEnvRelease, 0.1},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kAdsrShape, 0.0},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kQuantization, 0.22},
               // No filter unit: open at its top cutoff at 44.1 kHz, it rings faintly near
               // 22 kHz after the note and so delays the fade of the sweep filter's ring.
               {ParamId::kFilterOnOff, 0.0},
           });
    p.name = "K.Vortan A-Y-Synth";
}

void BigPitcher(SynthProgram& p)
{
    // Every note dives in from an octave and a half above; the bend spans an octave.
    Clean(p);
    // BendRange(6) = 1.0 gives the octave bend. The pitch envelope uses amount 0.07, duration 0.12
    // and a slow 0.15 curve, under unison at 0.2 and tube distortion at 0.3.
    Set(p, {
               {ParamId::kOscWaveform1, Wave(kSawtooth)},
               {ParamId::kOscVolume1, 0.5},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscWaveform2, Wave(kSawtooth)},
               {ParamId::kOscFreq2, Cents(15)},
               {ParamId::kOscVolume2, 0.4},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.5},
               {ParamId::kEnvSustain, 0.8},
               {ParamId::kEnvRelease, 0.2},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterDecay, 0.3},
               {ParamId::kFilterSustain, 0.7},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchBendRange, BendRange(6)},
               {ParamId::kPitchAmount, 0.07},
               {ParamId::kPitchDuration, 0.12},
               {ParamId::kPitchPower, 0.15},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.2},
               {ParamId::kDistortion, 0.3},
               {ParamId::kDistortionType, DistType(kTubeDistort)},
               {ParamId::kFilterResonance, kOpenFilterResonance},
           });
    p.name = "Big Pitcher";
}

void Vibes1(SynthProgram& p)
{
    // A vibraphone: sine bar with a quiet second partial four times up, a struck attack and the
    // motor's tremolo.
    Clean(p);
    // Zero sustain with a 0.6 decay at EnvDuration 0.4 lets each note ring about 1.2 s. Both
    // oscillators share a 5 Hz tremolo at depth 0.3, and a 0.05 click marks the strike. Vibes 2
    // and Tubular Bells start from this.
    Set(p, {
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kOscModFrequency1, Hz(5.0)},
               {ParamId::kOscLfoVolumeAmount1, 0.3},
               {ParamId::kOsc2OnOff, 1.0},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscVolume2, 0.15},
               {ParamId::kOscModFrequency2, Hz(5.0)},
               {ParamId::kOscLfoVolumeAmount2, 0.3},
               {ParamId::kEnvAttack, 0.0},
               {ParamId::kEnvDecay, 0.6},
               {ParamId::kEnvSustain, 0.0},
               {ParamId::kEnvRelease, 0.5},
               {ParamId::kEnvDuration, 0.4},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kAdsrShape, 0.6},
               {ParamId::kBassLayerClick, 0.05},
               {ParamId::kNoteTransposeMode, NoteMode(kOctaveDown)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kFilterResonance, kOpenFilterResonance},
               {ParamId::kTempoDelayAmount, 0.15},
               {ParamId::kTempoDelayFeedback, 0.3},
           });
    p.name = "Vibes 1";
}

void Vibes2(SynthProgram& p)
{
    // Softer mallets, a triangle third partial, a faster tremolo, phased and echoed.
    Vibes1(p);
    // Decay rises to 0.8 and release to 0.7, about 1.6 s and 1.4 s at the inherited EnvDuration
    // 0.4. The tremolo becomes 6.5 Hz at depth 0.4, the second oscillator moves to Semitones(7),
    // the click is removed and a slight 0.03 unison is added.
    Set(p, {
               {ParamId::kOscVolume1, 0.6},
               {ParamId::kOscModFrequency1, Hz(6.5)},
               {ParamId::kOscLfoVolumeAmount1, 0.4},
               {ParamId::kOscPan1, 0.45},
               {ParamId::kOscPitch2, Semitones(7)},
               {ParamId::kOscVolume2, 0.1},
               {ParamId::kOscModFrequency2, Hz(6.5)},
               {ParamId::kOscLfoVolumeAmount2, 0.4},
               {ParamId::kOscPan2, 0.55},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscWaveform3, Wave(kTriangle)},
               {ParamId::kOscPitch3, Semitones(12)},
               {ParamId::kOscVolume3, 0.08},
               {ParamId::kEnvAttack, 0.005},
               {ParamId::kEnvDecay, 0.8},
               {ParamId::kEnvRelease, 0.7},
               {ParamId::kAdsrShape, 0.5},
               {ParamId::kBassLayerClick, 0.0},
               {ParamId::kUnisonVoices, 1.0},
               {ParamId::kUnisonDetune, 0.03},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kPhaserDepth, 0.3},
               {ParamId::kPhaserFeedback, 0.2},
               {ParamId::kPhaserRate, Hz(0.4)},
               {ParamId::kTempoDelayAmount, 0.25},
               {ParamId::kTempoDelayFeedback, 0.4},
           });
    p.name = "Vibes 2";
}

void TubularBells(SynthProgram& p)
{
    // Bells: a frequency-modulated sine with inharmonic ring-modulated partials and a long,
    // unsustained ring.
    Vibes1(p);
    // Clears Vibes 1's tremolo by setting both rates and volume amounts to 0. Oscillator 2 goes an
    // octave and 40 cents up (Cents(40) = 0.7) and oscillator 3 five semitones down
    // (Semitones(-5), about 0.292). Pitch returns to standard MIDI, and EnvDuration 0.6 lengthens
    // the 0.9 decay.
    Set(p, {
               {ParamId::kOscModFrequency1, 0.0},
               {ParamId::kOscLfoVolumeAmount1, 0.0},
               {ParamId::kOscPitch2, Semitones(12)},
               {ParamId::kOscFreq2, Cents(40)},
               {ParamId::kOscVolume2, 0.25},
               {ParamId::kOscModFrequency2, 0.0},
               {ParamId::kOscLfoVolumeAmount2, 0.0},
               {ParamId::kOsc3OnOff, 1.0},
               {ParamId::kOscPitch3, Semitones(-5)},
               {ParamId::kOscVolume3, 0.2},
               {ParamId::kEnvDecay, 0.9},
               {ParamId::kEnvRelease, 0.8},
               {ParamId::kEnvDuration, 0.6},
               {ParamId::kAdsrShape, 0.7},
               {ParamId::kBassLayerClick, 0.15},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kFmAmount, 0.25},
               {ParamId::kModulationOnOff, 1.0},
               {ParamId::kRingModulationAmount, 0.2},
               {ParamId::kRingModulationFrequency, 0.35},
               {ParamId::kTempoDelayAmount, 0.2},
               {ParamId::kTempoDelayFeedback, 0.45},
               {ParamId::kTempoDelayDump, 0.6},
               {ParamId::kTempoDelaySpread, 0.8},
               {ParamId::kHighAmount, 0.55},
           });
    p.name = "Tubular Bells";
}

void BasicSineWave(SynthProgram& p)
{
    Clean(p);
    // The default waveform at 0.7 with sustain 1.0 on both envelopes. The pitch envelope,
    // distortion stage and filter unit are all switched off.
    Set(p, {
               {ParamId::kOscVolume1, 0.7},
               {ParamId::kEnvAttack, 0.005},
               {ParamId::kEnvSustain, 1.0},
               {ParamId::kEnvRelease, 0.05},
               {ParamId::kFilterAttack, 0.0},
               {ParamId::kFilterSustain, 1.0},
               {ParamId::kNoteTransposeMode, NoteMode(kStandardMidi)},
               {ParamId::kPitchOnOff, 0.0},
               {ParamId::kDistortionOnOff, 0.0},
               {ParamId::kFilterOnOff, 0.0},
           });
    p.name = "Basic Sine wave";
}

// ---------------------------------------------------------------------------------------------

// Menu order. Position 14 runs program 5's setter; BuildFactoryPrograms then changes it.
constexpr std::array<FactoryProgramSetter, kFactoryProgramCount> kSetters = {
    BasicBassDrum1,          // 0
    BasicBassDrum2Soft,      // 1
    BasicBassDrum3Click,     // 2
    BasicKickDrum1,          // 3
    BasicKickDrum2,          // 4
    ElectronicKick,          // 5
    TightKick,               // 6
    LaserKick,               // 7
    PulseBeat,               // 8
    OldschoolBassDrum1,      // 9
    OldschoolBassDrum2,      // 10
    OldschoolBassDrum3,      // 11
    OldschoolBassDrum4,      // 12
    OldschoolBassDrum5,      // 13
    ElectronicKick,          // 14 "#HARDCORE BASS DRUMS#"
    MainstreamBassDrum1,     // 15
    MainstreamBassDrum2,     // 16
    MainstreamBassDrum3,     // 17
    NextMilleniumKick,       // 18
    DarkcoreBassDrum1,       // 19
    DarkcoreBassDrum2,       // 20
    RawstyleKick,            // 21
    RqvBassDrum,             // 22
    RqvKickDrum,             // 23
    PlexiDrum,               // 24
    IndustrialBassDrum,      // 25
    LowQBassDrum1,           // 26
    LowQBassDrum2,           // 27
    ReBorn,                  // 28
    TarnoDoomcoreKick,       // 29
    DeepUndergroundBeat,     // 30
    BassMegastructure,       // 31
    TerrorcoreBeat1,         // 32
    TerrorcoreBeat2,         // 33
    KillerBeat,              // 34
    DirtyBeat,               // 35
    FrenchcoreKick,          // 36
    SpeedcoreKick1,          // 37
    SpeedcoreKick2,          // 38
    BounceKick1,             // 39
    BounceKick2,             // 40
    NoiseCoreKick,           // 41
    Amiga8BitPowerkick1,     // 42
    Amiga8BitPowerkick2,     // 43
    MorvaskKickDrum1,        // 44
    MorvaskKickDrum2,        // 45
    OstinKickDrum1,          // 46
    OstinKickDrum2,          // 47
    DaGroxPusher,            // 48
    GabberKick1,             // 49
    GabberKick2,             // 50
    HighPerformanceBeat,     // 51
    VorelanKickDrum1,        // 52
    VorelanKickDrum2,        // 53
    VorelanKickDrum3,        // 54
    VorelanKickDrum4,        // 55
    GroxWenloKick,           // 56
    DarkMatterDetector,      // 57
    IndustrialCrunch,        // 58
    KVortanBassDrum1,        // 59
    KVortanBassDrum2,        // 60
    DrumAndFxSection,        // 61
    DrumBody,                // 62
    RideCymbal,              // 63
    ClosedHihat,             // 64
    OpenHihat,               // 65
    SnareDrum,               // 66
    ACoderAteMyPigeon,       // 67
    SilverSubmarine,         // 68
    LaserFx,                 // 69
    OceanWaves,              // 70
    BassSection,             // 71
    RawBassground,           // 72
    ShadowOutOfBass,         // 73
    UndergroundDubBass,      // 74
    SorceryOfDnbBass,        // 75
    DeadlySpellDnbBass,      // 76
    HolyGrox,                // 77
    FusionBass1,             // 78
    FusionBass2,             // 79
    AcidTubeBass,            // 80
    StringSection,           // 81
    Guitar,                  // 82
    ErichZannsViolin,        // 83
    VirtualCello,            // 84
    VirtualBanjo,            // 85
    WindSection,             // 86
    ChineseFlute,            // 87
    VirtualHorn,             // 88
    VirtualHarmonica,        // 89
    HarmonicaVelkorZt,       // 90
    DarkOrgan,               // 91
    PadSection,              // 92
    SynthChoir,              // 93
    RelicPad,                // 94
    RawStructuredPad,        // 95
    SpaceCutPad,             // 96
    ProphecyPad,             // 97
    DeliriumPad,             // 98
    SynthSoundsSection,      // 99
    AlphaSaw,                // 100
    PhaseRunnerSaw,          // 101
    LiquidSawMotion,         // 102
    HyperSawNova,            // 103
    ClassicHardcoreLead,     // 104
    CyberRealizm,            // 105
    ExothermicHardstyleLead, // 106
    EndothermicHardcoreLead, // 107
    SquareCoreLead,          // 108
    TwinPulseLead,           // 109
    ChipTuneWenloD16,        // 110
    ChipTuneWenloM16,        // 111
    EightBitRetroMajor,      // 112
    EightBitRetroMinor,      // 113
    GameNation1980,          // 114
    RudosHappyChord,         // 115
    PositiveDubMadness,      // 116
    HighAboveTheSky,         // 117
    DarkPhutureLead,         // 118
    EventHorizonLead,        // 119
    HardDnbLead1,            // 120
    FilterSynth,             // 121
    KVortanAYSynth,          // 122
    BigPitcher,              // 123
    Vibes1,                  // 124
    Vibes2,                  // 125
    TubularBells,            // 126
    BasicSineWave,           // 127
};

// Must equal the index of the duplicated ElectronicKick entry in kSetters. BuildFactoryPrograms
// compares the loop position with it to add the section entry's values and name.
constexpr int kHardcoreSectionPosition = 14;

// Output level of each factory program in dB, applied to its "Output Volume" (which acts after
// the limiter, so the sound itself stays as it is), so that the programs play at comparable
// loudness: each program's typical notes at 44.1 kHz (drums one 0.2 s hit at key 48, effects
// one 3 s note, the others keys 36, 48 and 60 for 1 s each), the RMS over the 10 ms windows
// within 30 dB of its loudest, brought into -28.2 .. -16.9 dBFS. The programs whose values are
// given from outside (0, 5, 14, 99, 103, 108, 110, 111) keep theirs: 0 dB. Program 63, the ride,
// plays its hit at -25.0 dBFS with its +3 dB, beside the hi-hats (64, 65) at -23.2 and -22.5.
// clang-format off
constexpr std::array<double, kFactoryProgramCount> kLevelTrimDb = {
    0.0, 0.0, -0.1, -1.3, -1.3, -3.5, -3.5, -3.0,  // 0-7
    -2.0, -4.2, -2.6, -4.9, -5.8, -4.7, -3.5, -9.4,  // 8-15
    -10.7, -10.6, -10.8, -10.8, -9.3, -10.2, -10.3, -9.9,  // 16-23
    -10.8, -9.9, -11.0, -9.2, -9.5, -9.7, -8.4, -9.9,  // 24-31
    -7.6, -7.5, -5.2, -7.1, -8.6, -6.5, -6.6, -9.5,  // 32-39
    -9.8, -6.4, -9.7, -9.9, -9.2, -10.1, -6.5, -9.3,  // 40-47
    -7.5, -9.9, -10.1, -7.1, -6.8, -7.0, -6.8, -7.0,  // 48-55
    -7.6, -9.2, -10.1, -7.1, -7.5, -2.4, 0.0, 3.0,  // 56-63
    0.0, 0.0, -1.1, 0.0, 0.0, 3.0, 3.0, -3.4,  // 64-71
    -9.7, -7.1, -4.5, -2.8, -7.5, -9.2, -0.3, 0.0,  // 72-79
    -3.2, 0.0, -3.2, -0.1, -2.8, -1.9, -3.7, -2.2,  // 80-87
    -2.7, -4.4, -3.4, -4.0, 0.0, 0.0, -3.0, -4.3,  // 88-95
    -1.5, 0.0, 1.7, 0.0, 0.0, 0.0, 0.0, 0.0,  // 96-103
    0.0, 0.0, -6.3, -2.2, 0.0, -1.1, 0.0, 0.0,  // 104-111
    0.0, 0.0, 0.0, 0.0, 2.4, 0.0, -3.5, 0.0,  // 112-119
    -4.1, -2.2, 0.0, -0.4, 0.0, 0.0, 0.0, -3.4,  // 120-127
};
// clang-format on

} // namespace

FactoryProgramSetter FactoryProgramSetterAt(int position) noexcept
{
    // Out-of-range positions give nullptr, so a caller must check the result before calling it.
    if (position < 0 || position >= kFactoryProgramCount)
        return nullptr;
    // This is the raw setter. At kHardcoreSectionPosition it is ElectronicKick, so calling it
    // alone gives the Electronic Kick values and name, without what BuildFactoryPrograms adds
    // there.
    return kSetters[static_cast<size_t>(position)];
}

void ApplyLevelTrim(SynthProgram& program, int position) noexcept
{
    // Out-of-range positions leave the program unchanged.
    if (position < 0 || position >= kFactoryProgramCount)
        return;
    // The table is indexed by the same positions as kSetters, so adding or moving a program means
    // editing both arrays in step.
    const double trimDb = kLevelTrimDb[static_cast<size_t>(position)];
    // A 0 dB entry returns early, leaving the volume exactly as the setter wrote it.
    if (trimDb == 0.0)
        return;
    double& volume = program.values[ProgramValues::SlotOfId(ParamId::kVolume)];
    // Converts decibels to a linear factor and caps the result at 1.0. -9.4 dB multiplies by about
    // 0.339, so 0.8 becomes about 0.271. +3 dB multiplies by about 1.413, so 0.5 becomes about
    // 0.706, while 0.8 would give 1.13 and is held at 1.0.
    volume = std::min(1.0, volume * std::pow(10.0, trimDb / 20.0));
}

std::vector<SynthProgram> BuildFactoryPrograms()
{
    // One program is reused for every position. Nothing from the previous position carries over,
    // because every setter starts, directly or through its base, with Clean and writes its own
    // name.
    SynthProgram working;
    std::vector<SynthProgram> bank;
    // Reserving the full count means push_back never reallocates; the finished vector is indexed
    // by menu position.
    bank.reserve(kFactoryProgramCount);
    for (int position = 0; position < kFactoryProgramCount; ++position) {
        // kSetters must have all kFactoryProgramCount entries written: a shorter initialiser list
        // still compiles and leaves trailing null pointers, which this call would then invoke.
        kSetters[static_cast<size_t>(position)](working);
        // At this position the setter was ElectronicKick. The section values are patched into the
        // working program before it is copied, so the stored entry carries them.
        if (position == kHardcoreSectionPosition) {
            // The hardcore section entry is the electronic kick, driven.
            Set(working, {{ParamId::kDistortion, 0.4}, {ParamId::kFilterTransition, 0.0}});
            working.name = "#HARDCORE BASS DRUMS#";
        }
        // The bank gets a copy; the trim below changes only that copy, and the next setter's Clean
        // resets the working program anyway.
        bank.push_back(working);
        ApplyLevelTrim(bank.back(), position);
    }
    return bank;
}

} // namespace Vorelan
