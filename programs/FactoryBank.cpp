#include "programs/FactoryBank.h"

#include "engine/oscillators/WaveformNumber.h"

#include "programs/ProgramValues.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace Vorelan {

namespace {

// One stored value: the parameter's program-file key and its value as the block holds it
// (normalised 0..1; BassLayerAmount real, 0..1.259).
struct KeyValue {
    const char* key;
    double value;
};

int SlotOfKey(const char* key)
{
    for (int slot = 0; slot < ProgramValues::kParameterSlotCount; ++slot) {
        const char* slotKey = ProgramValues::KeyOfSlot(slot);
        if (slotKey != nullptr && std::strcmp(slotKey, key) == 0)
            return slot;
    }
    // A misspelt key in the tables below is a programming error; the bank's tests build every
    // program, so it never reaches a shipped instrument.
    throw std::logic_error(std::string("factory program names an unknown key: ") + key);
}

// Stores values straight into their slots: no clamping, as a factory program is data the
// tests check for range.
void Set(SynthProgram& p, std::initializer_list<KeyValue> changes)
{
    for (const KeyValue& change : changes)
        p.values[SlotOfKey(change.key)] = change.value;
}

// Every program not built on a base program starts from the defaults.
void Clean(SynthProgram& p)
{
    p.values.SetDefaults();
}

// Choice values are stored as index / (count - 1).
// 41 waveforms.
constexpr double Wave(int index)
{
    return index / 40.0;
}
// 42 distortion types.
constexpr double DistType(int index)
{
    return index / 41.0;
}
// 10 note modes.
constexpr double NoteMode(int index)
{
    return index / 9.0;
}
// LFO and phaser tempo sync: off, 1/16x .. 16x.
constexpr double LfoSync(int index)
{
    return index / 9.0;
}
// 5 LFO signal types.
constexpr double LfoShape(int index)
{
    return index / 4.0;
}
// 5 oscillator filter types.
constexpr double OscFilter(int index)
{
    return index / 4.0;
}
// 4 filter 1 types.
constexpr double FilterA(int index)
{
    return index / 3.0;
}
// 6 filter 2 types.
constexpr double FilterB(int index)
{
    return index / 5.0;
}
// Pitch-bend range: 0, 2, .. 12 semitones.
constexpr double BendRange(int index)
{
    return index / 6.0;
}

// "OscPitch": +-12 semitones over 0..1, 0.5 = none.
constexpr double Semitones(double s)
{
    return 0.5 + s / 24.0;
}
// "OscFreq": +-1 semitone over 0..1, nearly linear in cents.
constexpr double Cents(double c)
{
    return 0.5 + c / 200.0;
}
// LFO and phaser rates: 0..20 Hz over 0..1.
constexpr double Hz(double hz)
{
    return hz / 20.0;
}

// Distortion type numbers.
enum : int {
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
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.8},
               {"EnvAttack", 0.0},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.03},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.05},
               {"FilterRelease", 0.03},
               {"AdsrShape", 0.6},
           });
}

void BasicBassDrum1(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.75},
               {"Osc1LfoTempoSync", LfoSync(kSyncOne)},
               {"Osc2LfoTempoSync", LfoSync(kSyncOne)},
               {"Osc3LfoTempoSync", LfoSync(kSyncOne)},
               {"EnvAttack", 0.0},
               {"FilterAttack", 0.0},
               {"EnvDecay", 0.25},
               {"FilterDecay", 0.25},
               {"EnvSustain", 0.0},
               {"FilterSustain", 0.0},
               {"EnvRelease", 0.005},
               {"FilterRelease", 0.005},
               {"AdsrShape", 0.5},
               {"BassLayerClick", 0.05},
               {"PitchAmount", 0.2},
               {"PitchDuration", 0.25},
               {"PitchPower", 0.75},
               {"LimiterMode", 0.0},
           });
    p.name = "Basic Bass Drum 1";
}

void BasicBassDrum2Soft(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscVolume1", 0.7},
               {"EnvDecay", 0.3},
               {"EnvRelease", 0.05},
               {"FilterDecay", 0.35},
               {"AdsrShape", 0.4},
               {"PitchAmount", 0.1},
               {"PitchDuration", 0.3},
               {"PitchPower", 0.5},
               {"LimiterMode", 0.0},
           });
    p.name = "Basic Bass Drum 2 (soft)";
}

void BasicBassDrum3Click(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"EnvDecay", 0.25},
               {"FilterDecay", 0.2},
               {"BassLayerClick", 0.55},
               {"PitchAmount", 0.25},
               {"PitchDuration", 0.2},
               {"PitchPower", 0.8},
               {"LimiterMode", 0.0},
           });
    p.name = "Basic Bass Drum 3 (click)";
}

void BasicKickDrum1(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscSat1", 0.2},
               {"NoteTransposeMode", NoteMode(kKickGSharp1)},
               {"EnvDecay", 0.18},
               {"FilterDecay", 0.15},
               {"BassLayerClick", 0.3},
               {"PitchAmount", 0.3},
               {"PitchDuration", 0.12},
               {"PitchPower", 0.8},
           });
    p.name = "Basic Kick Drum 1";
}

void BasicKickDrum2(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscSat1", 0.3},
               {"NoteTransposeMode", NoteMode(kDrumBody)},
               {"EnvDecay", 0.22},
               {"FilterDecay", 0.12},
               {"BassLayerClick", 0.15},
               {"PitchAmount", 0.35},
               {"PitchDuration", 0.1},
               {"PitchPower", 1.0},
           });
    p.name = "Basic Kick Drum 2";
}

void ElectronicKick(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscVolume1", 0.75},
               {"Osc1LfoTempoSync", LfoSync(kSyncOne)},
               {"Osc2LfoTempoSync", LfoSync(kSyncOne)},
               {"Osc3LfoTempoSync", LfoSync(kSyncOne)},
               {"EnvAttack", 0.0},
               {"FilterAttack", 0.0},
               {"EnvDecay", 1.0},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.025},
               {"FilterRelease", 0.025},
               {"FilterDecay", 0.25},
               {"FilterSustain", 0.05},
               {"AdsrShape", 0.8},
               {"BassLayerAmount", 0.25},
               {"BassLayerClick", 0.2},
               {"NoteTransposeMode", NoteMode(kKickG1)},
               {"PitchAmount", 0.4},
               {"PitchDuration", 0.24},
               {"PitchPower", 1.0},
               {"DistortionType", DistType(kHardcoreFuzz1)},
           });
    p.name = "Electronic Kick";
}

void TightKick(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscSat1", 0.4},
               {"NoteTransposeMode", NoteMode(kKickG1)},
               {"EnvDecay", 0.12},
               {"FilterDecay", 0.1},
               {"AdsrShape", 0.7},
               {"BassLayerClick", 0.4},
               {"PitchAmount", 0.45},
               {"PitchDuration", 0.08},
               {"PitchPower", 1.0},
               {"Distortion", 0.2},
               {"DistortionType", DistType(kWarmSaturation)},
           });
    p.name = "Tight Kick by QRT-512";
}

void LaserKick(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.2},
               {"EnvDecay", 0.35},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.1},
               {"PitchAmount", 0.8},
               {"PitchDuration", 0.35},
               {"PitchPower", 0.35},
               {"Distortion", 0.2},
               {"DistortionType", DistType(kVlSigmoid1)},
           });
    p.name = "Laser Kick";
}

void PulseBeat(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscVolume1", 0.6},
               {"OscFilterCutoff1", 0.4},
               {"NoteTransposeMode", NoteMode(kKickG1)},
               {"EnvDecay", 0.25},
               {"FilterDecay", 0.08},
               {"FilterSustain", 0.0},
               {"BassLayerAmount", 0.4},
               {"PitchAmount", 0.3},
               {"PitchDuration", 0.15},
               {"PitchPower", 0.9},
           });
    p.name = "Pulse Beat";
}

void OldschoolBassDrum1(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"EnvDecay", 0.4},
               {"FilterDecay", 0.3},
               {"BassLayerClick", 0.35},
               {"PitchAmount", 0.3},
               {"PitchDuration", 0.1},
               {"PitchPower", 0.9},
               {"Distortion", 0.3},
               {"DistortionType", DistType(kClassicSaturation)},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Oldschool Bass Drum 1";
}

void OldschoolBassDrum2(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscSat1", 0.4},
               {"NoteTransposeMode", NoteMode(kKickG1)},
               {"EnvDecay", 0.3},
               {"FilterDecay", 0.2},
               {"BassLayerClick", 0.2},
               {"PitchAmount", 0.25},
               {"PitchDuration", 0.15},
               {"PitchPower", 0.7},
           });
    p.name = "Oldschool Bass Drum 2";
}

void OldschoolBassDrum3(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"NoteTransposeMode", NoteMode(kKickF1)},
               {"EnvDecay", 0.9},
               {"FilterDecay", 0.6},
               {"FilterSustain", 0.1},
               {"AdsrShape", 0.3},
               {"BassLayerAmount", 0.3},
               {"BassLayerClick", 0.1},
               {"PitchAmount", 0.15},
               {"PitchDuration", 0.2},
               {"PitchPower", 0.6},
           });
    p.name = "Oldschool Bass Drum 3";
}

void OldschoolBassDrum4(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"NoteTransposeMode", NoteMode(kKickGSharp1)},
               {"EnvDecay", 0.5},
               {"FilterDecay", 0.35},
               {"BassLayerClick", 0.25},
               {"PitchAmount", 0.35},
               {"PitchDuration", 0.12},
               {"PitchPower", 1.0},
               {"Distortion", 0.5},
               {"DistortionType", DistType(kWarmSaturation)},
           });
    p.name = "Oldschool Bass Drum 4";
}

void OldschoolBassDrum5(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"NoteTransposeMode", NoteMode(kKickG1)},
               {"EnvDecay", 0.45},
               {"FilterDecay", 0.3},
               {"BassLayerClick", 0.15},
               {"PitchAmount", 0.4},
               {"PitchDuration", 0.1},
               {"PitchPower", 0.85},
               {"Distortion", 0.35},
               {"DistortionType", DistType(kHardOverload)},
           });
    p.name = "Oldschool Bass Drum 5";
}

// Hardcore kicks: the same body driven through the distortion stage, with a long distorted
// tail, the bass band lifted and the output limiter set to hold the level.
struct HardcoreKick {
    int noteMode;         // one of the fixed kick pitches
    double decay;         // EnvDecay, 1 = 1 s at the default duration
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
    Set(p, {
               {"NoteTransposeMode", NoteMode(k.noteMode)},
               {"EnvDecay", k.decay},
               {"FilterDecay", 0.6 * k.decay},
               {"PitchAmount", k.pitchAmount},
               {"PitchDuration", k.pitchDuration},
               {"PitchPower", k.pitchPower},
               {"DistortionType", DistType(k.distortionType)},
               {"Distortion", k.distortion},
               {"DistortionLoudness", k.loudness},
               {"BassAmount", 0.6},
           });
}

void MainstreamBassDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.35, 0.2, 0.9, kHardcoreFuzz2, 0.7, 0.5});
    Set(p, {{"FilterEnvToDistortion", 1.0}, {"BassLayerClick", 0.15}});
    p.name = "Mainstream Bass Drum 1";
}

void MainstreamBassDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.18, 1.0, kSoftTubeDistort, 0.8, 0.5});
    Set(p, {{"OscSat1", 0.4}, {"FilterEnvToDistortion", 1.0}});
    p.name = "Mainstream Bass Drum 2";
}

void MainstreamBassDrum3(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.55, 0.3, 0.22, 0.8, kTubeDistort, 0.75, 0.5});
    Set(p, {{"BassLayerClick", 0.2}, {"MidAmount", 0.55}});
    p.name = "Mainstream Bass Drum 3";
}

void NextMilleniumKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.15, 1.0, kVlSigmoid3, 0.9, 1.0});
    Set(p, {{"PitchDown", 0.1}, {"HighAmount", 0.55}});
    p.name = "Next-Millenium Kick";
}

void DarkcoreBassDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.8, 0.3, 0.25, 0.7, kSkarnvoltFuzz1, 0.8, 0.5});
    Set(p, {{"HighAmount", 0.35}, {"DumpExpand", 0.4}});
    p.name = "Darkcore Bass Drum 1";
}

void DarkcoreBassDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.9, 0.25, 0.3, 0.6, kSkarnvoltFuzz2, 0.85, 1.0});
    Set(p, {{"HighAmount", 0.4}, {"DumpExpand", 0.35}});
    p.name = "Darkcore Bass Drum 2";
}

void RawstyleKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.65, 0.45, 0.12, 1.0, kHardcoreFuzz4, 1.0, 1.0});
    Set(p, {{"Gate", 0.15}, {"BassLayerClick", 0.2}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Rawstyle Kick";
}

void RqvBassDrum(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.4, 0.2, 0.9, kRqvFuzz1, 0.8, 0.5});
    p.name = "RQV Bass Drum";
}

void RqvKickDrum(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.45, 0.5, 0.12, 1.0, kRqvFuzz2, 0.85, 0.5});
    Set(p, {{"BassLayerClick", 0.3}});
    p.name = "RQV Kick Drum";
}

void PlexiDrum(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.5, 0.35, 0.15, 0.9, kFullClip, 0.6, 0.5});
    Set(p, {{"OscSat1", 0.6}, {"MidAmount", 0.6}});
    p.name = "Plexi-Drum";
}

void IndustrialBassDrum(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kIndustrialFuzz1, 0.9, 0.5});
    Set(p, {{"Quantization", 0.6}, {"MidAmount", 0.6}});
    p.name = "Industrial Bass Drum";
}

void LowQBassDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.4, 0.18, 0.9, kTyphoonFuzz, 0.8, 0.5});
    Set(p, {
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kLowQNoise1)},
               {"OscVolume2", 0.1},
           });
    p.name = "Low Q Bass Drum 1";
}

void LowQBassDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.75, 0.4, 0.2, 0.85, kHardcoreFuzz1, 0.9, 0.5});
    Set(p, {
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kLowQNoise3)},
               {"OscVolume2", 0.12},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Low Q Bass Drum 2";
}

void ReBorn(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.16, 1.0, kVorelanDrive2, 0.85, 1.0});
    Set(p, {{"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Re-Born";
}

void TarnoDoomcoreKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 1.0, 0.3, 0.3, 0.7, kTarnoFuzz, 0.9, 0.5});
    Set(p, {
               {"PitchDown", 0.05},
               {"DumpExpand", 0.38},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Tarno Doomcore-Kick";
}

void DeepUndergroundBeat(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.85, 0.3, 0.22, 0.8, kSkarnvoltFuzz3, 0.7, 0.5});
    Set(p, {
               {"BassLayerAmount", 0.4},
               {"HighAmount", 0.3},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Deep-Underground-Beat";
}

void BassMegastructure(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.9, 0.35, 0.25, 0.8, kBigFatDrive, 0.85, 0.5});
    Set(p, {
               {"BassLayerAmount", 0.5},
               {"BassAmount", 0.65},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Bass-Megastructure";
}

void TerrorcoreBeat1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.4, 0.6, 0.1, 1.0, kHardcoreFuzz3, 1.0, 1.0});
    Set(p, {{"BassLayerClick", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Terrorcore Beat 1";
}

void TerrorcoreBeat2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.35, 0.55, 0.1, 1.0, kRqvThrashcore, 1.0, 1.0});
    Set(p, {{"Quantization", 0.5}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Terrorcore Beat 2";
}

void KillerBeat(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.14, 1.0, kMadDog, 0.9, 0.5});
    Set(p, {{"OscSat1", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Killer Beat";
}

void DirtyBeat(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.55, 0.4, 0.15, 0.9, kFuzzDrive1, 0.85, 0.5});
    Set(p, {
               {"Quantization", 0.45},
               {"SampleRate", 0.8},
               {"LimiterLevel", kLimiterMinus6Db},
           });
    p.name = "Dirty Beat";
}

void FrenchcoreKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.8, 0.55, 0.2, 1.0, kVorelanDrive4, 0.9, 1.0});
    Set(p, {
               {"PitchDown", 0.05},
               {"FilterEnvToDistortion", 1.0},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Frenchcore Kick";
}

void SpeedcoreKick1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.18, 0.6, 0.06, 1.0, kViciousViper, 1.0, 0.5});
    Set(p, {{"BassLayerClick", 0.4}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Speedcore Kick 1";
}

void SpeedcoreKick2(SynthProgram& p)
{
    StartHardcoreKick(p, {kDrumBody, 0.15, 0.7, 0.05, 1.0, kTigersBlood, 1.0, 0.5});
    Set(p, {{"BassLayerClick", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Speedcore Kick 2";
}

void BounceKick1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.3, 0.45, 0.1, 0.7, kHardOverload, 0.7, 0.5});
    Set(p, {{"PitchDown", 0.15}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Bounce Kick 1";
}

void BounceKick2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.3, 0.4, 0.12, 0.8, kInvertAndDrive, 0.7, 0.5});
    Set(p, {{"PitchDown", 0.1}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Bounce Kick 2";
}

void NoiseCoreKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.5, 0.5, 0.14, 1.0, kTyphoonFuzz, 1.0, 1.0});
    Set(p, {
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWhiteNoize)},
               {"OscVolume2", 0.25},
               {"Gate", 0.2},
               {"LimiterLevel", kLimiterMinus6Db},
           });
    p.name = "NoiseCore Kick";
}

// 8-bit samples: 63 x^2 + 1 bits, so 1/3 gives 8 bits.
constexpr double kEightBitQuantization = 1.0 / 3.0;

void Amiga8BitPowerkick1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.5, 0.45, 0.15, 1.0, kFullClip, 0.7, 0.5});
    Set(p, {
               {"Quantization", kEightBitQuantization},
               {"SampleRate", 0.72},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Amiga 8-bit Powerkick 1";
}

void Amiga8BitPowerkick2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.4, 0.18, 0.9, kHardOverload, 0.8, 0.5});
    Set(p, {
               {"Quantization", kEightBitQuantization},
               {"SampleRate", 0.6},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Amiga 8-bit Powerkick 2";
}

void MorvaskKickDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.55, 0.45, 0.15, 1.0, kVorelanDrive1, 0.8, 0.5});
    Set(p, {{"BassLayerClick", 0.25}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Morvask Kick Drum 1";
}

void MorvaskKickDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kBigBadDrive, 0.9, 1.0});
    Set(p, {{"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Morvask Kick Drum 2";
}

void OstinKickDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.5, 0.15, 1.0, kPublicEnemy, 0.85, 0.5});
    Set(p, {{"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Ostin Kick Drum 1";
}

void OstinKickDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.75, 0.4, 0.2, 0.85, kPublicEnemy, 1.0, 1.0});
    Set(p, {{"PitchDown", 0.05}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Ostin Kick Drum 2";
}

void DaGroxPusher(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.8, 0.4, 0.2, 0.9, kBigFatDrive, 1.0, 1.0});
    Set(p, {{"BassLayerAmount", 0.5}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Da Grox Pusher";
}

void GabberKick1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.45, 0.18, 1.0, kHardcoreFuzz1, 1.0, 1.0});
    Set(p, {{"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Gabber Kick 1";
}

void GabberKick2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.65, 0.5, 0.16, 1.0, kHardcoreFuzz2, 1.0, 1.0});
    Set(p, {{"BassLayerClick", 0.2}, {"LimiterLevel", kLimiterMinus3Db}});
    p.name = "Gabber Kick 2";
}

void HighPerformanceBeat(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.45, 0.5, 0.12, 1.0, kTransistor1, 0.9, 0.5});
    Set(p, {{"OscSat1", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "High Performance Beat";
}

void VorelanKickDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.16, 1.0, kVorelanDrive1, 0.9, 0.5});
    Set(p, {{"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 1";
}

void VorelanKickDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.65, 0.4, 0.2, 0.9, kVorelanDrive2, 0.9, 1.0});
    Set(p, {{"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 2";
}

void VorelanKickDrum3(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickGSharp1, 0.5, 0.5, 0.12, 1.0, kVorelanDrive3, 1.0, 0.5});
    Set(p, {{"BassLayerClick", 0.25}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 3";
}

void VorelanKickDrum4(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.75, 0.35, 0.22, 0.85, kVorelanDrive4, 1.0, 1.0});
    Set(p, {{"BassLayerAmount", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "Vorelan Kick Drum 4";
}

void GroxWenloKick(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.7, 0.5, 0.16, 1.0, kAssKicking, 1.0, 1.0});
    Set(p, {
               {"OscSat1", 0.3},
               {"BassLayerClick", 0.2},
               {"LimiterLevel", kLimiterMinus6Db},
           });
    p.name = "Grox-Wenlo Kick";
}

void DarkMatterDetector(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickF1, 0.85, 0.35, 0.25, 0.8, kSkarnvoltFuzz3, 0.9, 1.0});
    Set(p, {
               {"ModulationOnOff", 1.0},
               {"RingModulationAmount", 0.25},
               {"RingModulationFrequency", 0.02},
               {"HighAmount", 0.4},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Dark Matter Detector";
}

void IndustrialCrunch(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.6, 0.45, 0.16, 1.0, kIndustrialFuzz1, 1.0, 0.5});
    Set(p, {
               {"Quantization", 0.42},
               {"Gate", 0.25},
               {"MidAmount", 0.6},
               {"LimiterLevel", kLimiterMinus3Db},
           });
    p.name = "Industrial Crunch";
}

void KVortanBassDrum1(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickG1, 0.6, 0.45, 0.15, 1.0, kHardcoreFuzz4, 0.9, 0.5});
    Set(p, {{"LimiterLevel", kLimiterMinus6Db}});
    p.name = "K.Vortan Bass Drum 1";
}

void KVortanBassDrum2(SynthProgram& p)
{
    StartHardcoreKick(p, {kKickFSharp1, 0.7, 0.4, 0.2, 0.9, kRqvThrashcore, 0.9, 1.0});
    Set(p, {{"BassLayerAmount", 0.3}, {"LimiterLevel", kLimiterMinus6Db}});
    p.name = "K.Vortan Bass Drum 2";
}

// ---------------------------------------------------------------------------------------------
// Drums and effects.

void DrumAndFxSection(SynthProgram& p)
{
    // A tuned tom: triangle body with a short downward sweep.
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscPitch1", Semitones(7)},
               {"OscSat1", 0.2},
               {"NoteTransposeMode", NoteMode(kDrumBody)},
               {"EnvDecay", 0.4},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.15},
               {"PitchAmount", 0.08},
               {"PitchDuration", 0.15},
               {"PitchPower", 0.6},
           });
    p.name = "#DRUM AND FX SECTION#";
}

void DrumBody(SynthProgram& p)
{
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"Osc2OnOff", 1.0},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.15},
               {"NoteTransposeMode", NoteMode(kDrumBody)},
               {"EnvDecay", 0.3},
               {"FilterDecay", 0.25},
               {"FilterSustain", 0.2},
               {"BassLayerClick", 0.1},
               {"PitchAmount", 0.15},
               {"PitchDuration", 0.1},
               {"PitchPower", 0.6},
           });
    p.name = "Drum Body by QRT-512";
}

// Cymbals and hats: noise through the oscillators' Butterworth high-pass (balance 1), the
// filter envelope held open so that the cutoff follows only the velocity.
void StartNoiseHit(SynthProgram& p, double decay, double release)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kWhiteNoize)},
               {"OscVolume1", 0.6},
               {"OscFilterType1", 1.0},
               {"OscFilterCutoff1", 0.45},
               {"OscFilterResonance1", 0.2},
               {"EnvAttack", 0.0},
               {"EnvDecay", decay},
               {"EnvSustain", 0.0},
               {"EnvRelease", release},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"AdsrShape", 0.7},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"FilterOnOff", 0.0},
           });
}

void RideCymbal(SynthProgram& p)
{
    StartNoiseHit(p, 0.6, 0.3);
    Set(p, {
               {"OscWaveform1", Wave(kNoize)},
               {"OscPitch1", Semitones(12)},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWhiteNoize)},
               {"OscVolume2", 0.3},
               {"OscFilterType2", 1.0},
               {"OscFilterCutoff2", 0.6},
               {"EnvDuration", 0.4},
               {"ModulationOnOff", 1.0},
               {"RingModulationAmount", 0.5},
               {"RingModulationFrequency", 0.8},
           });
    p.name = "Ride Cymbal by Jorin_Tell";
}

void ClosedHihat(SynthProgram& p)
{
    StartNoiseHit(p, 0.05, 0.04);
    p.name = "Closed Hihat by BertoQ";
}

void OpenHihat(SynthProgram& p)
{
    StartNoiseHit(p, 0.35, 0.25);
    Set(p, {
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kNoize)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.2},
               {"OscFilterType2", 1.0},
               {"OscFilterCutoff2", 0.5},
           });
    p.name = "Open Hihat by QRT-512";
}

void SnareDrum(SynthProgram& p)
{
    // Triangle body an octave above the drum-body pitch, snapped down by the pitch envelope,
    // under high-passed white and pink noise.
    StartKick(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscPitch1", Semitones(12)},
               {"OscVolume1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWhiteNoize)},
               {"OscVolume2", 0.7},
               {"OscFilterType2", 1.0},
               {"OscFilterCutoff2", 0.15},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kPinkNoize)},
               {"OscVolume3", 0.3},
               {"NoteTransposeMode", NoteMode(kDrumBody)},
               {"EnvDecay", 0.18},
               {"EnvRelease", 0.1},
               {"FilterSustain", 1.0},
               {"PitchAmount", 0.1},
               {"PitchDuration", 0.03},
               {"PitchPower", 1.0},
               {"Distortion", 0.3},
               {"DistortionType", DistType(kWarmSaturation)},
               {"FilterOnOff", 0.0},
           });
    p.name = "Snare-Drum";
}

void ACoderAteMyPigeon(SynthProgram& p)
{
    // A warbling chirp: fast vibrato, a falling pitch and crushed echoes.
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.7},
               {"OscModFrequency1", Hz(12.0)},
               {"OscFreqModAmount1", 1.0},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kBrickBreaker)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.2},
               {"OscModFrequency2", Hz(7.0)},
               {"OscLfoVolumeAmount2", 0.8},
               {"EnvAttack", 0.01},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.4},
               {"EnvRelease", 0.2},
               {"FilterSustain", 0.8},
               {"NoteTransposeMode", NoteMode(kOctaveUp)},
               {"PitchAmount", 0.05},
               {"PitchDuration", 0.05},
               {"PitchPower", 0.3},
               {"PitchDown", 0.3},
               {"Quantization", 0.4},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.3},
               {"TempoDelayFeedback", 0.4},
           });
    p.name = "A Coder Ate My Pigeon";
}

void SilverSubmarine(SynthProgram& p)
{
    // A sonar ping: a sine with a long ringing decay, echoed and slowly phased.
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.7},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.1},
               {"OscModFrequency2", Hz(3.0)},
               {"OscLfoVolumeAmount2", 0.5},
               {"EnvAttack", 0.002},
               {"EnvDecay", 0.8},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.4},
               {"FilterSustain", 1.0},
               {"FilterDuration", 0.4},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.5},
               {"PhaserFeedback", 0.4},
               {"PhaserRate", Hz(0.2)},
               {"TempoDelayAmount", 0.4},
               {"TempoDelayFeedback", 0.55},
               {"TempoDelayDump", 0.4},
               {"TempoDelaySpread", 0.8},
           });
    p.name = "Silver Submarine";
}

void LaserFx(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscPitch2", Semitones(7)},
               {"OscVolume2", 0.3},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.2},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.6},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchAmount", 0.6},
               {"PitchDuration", 0.4},
               {"PitchPower", 0.3},
               {"PitchDown", 0.5},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.6},
               {"PhaserFeedback", 0.5},
               {"PhaserRate", Hz(2.0)},
               {"TempoDelayAmount", 0.3},
               {"TempoDelayFeedback", 0.4},
           });
    p.name = "Laser FX";
}

void OceanWaves(SynthProgram& p)
{
    // Pink and white noise swelling and drifting across the stereo field, the surf brightening
    // at each crest.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kPinkNoize)},
               {"OscVolume1", 1.0},
               {"OscFilterCutoff1", 0.4},
               {"OscModFrequency1", Hz(0.1)},
               {"Osc1LfoMode", LfoShape(kLfoAbsolute)},
               {"OscLfoVolumeAmount1", 0.6},
               {"OscFiltModAmount1", 0.8},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWhiteNoize)},
               {"OscVolume2", 0.375},
               {"OscFilterCutoff2", 0.3},
               {"OscModFrequency2", Hz(0.14)},
               {"OscLfoPanAmount2", 0.8},
               {"OscFiltModAmount2", 0.6},
               {"EnvAttack", 0.5},
               {"EnvDecay", 0.5},
               {"EnvSustain", 1.0},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.8},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"Volume", 1.0},
           });
    p.name = "Ocean-Waves by VelkorZT";
}

// ---------------------------------------------------------------------------------------------
// Basses: standard MIDI pitch (the "Octave Down" mode) with the oscillators a further octave
// down, so key 48 sounds at 65 Hz.

void BassSection(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.6},
               {"OscFilterCutoff1", 0.6},
               {"OscFilterResonance1", 0.2},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.4},
               {"OscFilterCutoff2", 0.5},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.7},
               {"EnvRelease", 0.08},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.25},
               {"FilterSustain", 0.3},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
           });
    p.name = "#BASS SECTION#";
}

void RawBassground(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.6},
               {"OscFilterCutoff1", 0.7},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscPitch2", Semitones(-12)},
               {"OscFreq2", Cents(15)},
               {"OscVolume2", 0.5},
               {"OscFilterCutoff2", 0.7},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.4},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.5},
               {"DistortionType", DistType(kFuzzDrive1)},
               {"BassAmount", 0.6},
           });
    p.name = "Raw Bassground";
}

void ShadowOutOfBass(SynthProgram& p)
{
    // Dark sine and triangle under a slowly breathing low-pass.
    Clean(p);
    Set(p, {
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.7},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.5},
               {"OscSat2", 0.4},
               {"OscFilterCutoff2", 0.3},
               {"OscModFrequency2", Hz(0.3)},
               {"OscFiltModAmount2", 0.6},
               {"EnvAttack", 0.02},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.15},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.7},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"DumpExpand", 0.4},
           });
    p.name = "The shadow out of bass";
}

void UndergroundDubBass(SynthProgram& p)
{
    // Sine and triangle with a tempo-locked wobble on the resonant low-pass (two per beat).
    Clean(p);
    Set(p, {
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.7},
               {"OscFilterCutoff1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.5},
               {"OscFilterCutoff2", 0.35},
               {"OscFilterResonance2", 0.4},
               {"OscModFrequency2", Hz(4.0)},
               {"Osc2LfoTempoSync", LfoSync(kSyncTwo)},
               {"OscFiltModAmount2", 0.8},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.6},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"TempoDelayAmount", 0.15},
               {"TempoDelayFeedback", 0.3},
           });
    p.name = "Underground Dub Bass";
}

// A reese: two detuned saws, doubled by unison, under a slowly moving low-pass.
void StartReese(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.5},
               {"OscFilterCutoff1", 0.55},
               {"OscFilterResonance1", 0.3},
               {"OscModFrequency1", Hz(0.25)},
               {"OscFiltModAmount1", 0.4},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscPitch2", Semitones(-12)},
               {"OscFreq2", Cents(30)},
               {"OscVolume2", 0.5},
               {"OscFilterCutoff2", 0.55},
               {"OscFilterResonance2", 0.3},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.12},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.8},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.15},
               {"Distortion", 0.4},
               {"DistortionType", DistType(kWarmSaturation)},
           });
}

void SorceryOfDnbBass(SynthProgram& p)
{
    StartReese(p);
    p.name = "The Sorcery of D&B Bass";
}

void DeadlySpellDnbBass(SynthProgram& p)
{
    StartReese(p);
    Set(p, {
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kPulse)},
               {"OscPitch3", Semitones(-12)},
               {"OscVolume3", 0.3},
               {"OscFilterCutoff3", 0.3},
               {"OscFreq2", Cents(45)},
               {"Distortion", 0.6},
               {"DistortionType", DistType(kSoftTubeDistort)},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.6},
               {"PhaserFeedback", 0.5},
               {"PhaserRate", Hz(0.2)},
           });
    p.name = "Deadly Spell D&B Bass";
}

void HolyGrox(SynthProgram& p)
{
    // Saw and Wave-Scape over a sine sub at the fundamental, driven.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"OscFilterCutoff1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWaveScape)},
               {"OscVolume2", 0.4},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.5},
               {"BassLayerAmount", 0.6},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.45},
               {"DistortionType", DistType(kVorelanDrive1)},
               {"BassAmount", 0.6},
           });
    p.name = "The Holy Grox";
}

void FusionBass1(SynthProgram& p)
{
    // Frequency-modulated sine pluck.
    Clean(p);
    Set(p, {
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.8},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.3},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.35},
               {"EnvSustain", 0.4},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.2},
               {"FilterSustain", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FmAmount", 0.35},
           });
    p.name = "Fusion Bass 1";
}

void FusionBass2(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.7},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kWaveGarden)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.4},
               {"OscFilterCutoff2", 0.6},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.45},
               {"EnvSustain", 0.5},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.4},
               {"BassLayerAmount", 0.4},
               {"BassLayerToFm", 1.0},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FmAmount", 0.2},
           });
    p.name = "Fusion Bass 2";
}

void AcidTubeBass(SynthProgram& p)
{
    // A saw through the resonant four-pole low-pass, snapped shut by a short filter envelope,
    // into a tube drive.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.7},
               {"OscFilterCutoff1", 0.5},
               {"OscFilterResonance1", 0.65},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.06},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.2},
               {"FilterSustain", 0.05},
               {"FilterRelease", 0.06},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.5},
               {"DistortionType", DistType(kTubeDistort)},
           });
    p.name = "Acid Tube Bass by QRT-512";
}

// ---------------------------------------------------------------------------------------------
// String instruments.

void StringSection(SynthProgram& p)
{
    // A string ensemble: two saws a few cents apart, spread left and right, bowed in slowly.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"OscPan1", 0.3},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.08},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscFreq2", Cents(-8)},
               {"OscVolume2", 0.5},
               {"OscPan2", 0.7},
               {"OscModFrequency2", Hz(5.6)},
               {"OscFreqModAmount2", 0.08},
               {"EnvAttack", 0.25},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.4},
               {"FilterAttack", 0.2},
               {"FilterSustain", 0.6},
               {"FilterRelease", 0.4},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "#STRING INSTRUMENTS#";
}

void Guitar(SynthProgram& p)
{
    // Plucked: a bright attack that darkens and dies away while the key is held.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.6},
               {"OscSat1", 0.3},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kQuadPulse)},
               {"OscVolume2", 0.4},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.8},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.15},
               {"EnvDuration", 0.3},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.25},
               {"FilterSustain", 0.1},
               {"FilterRelease", 0.15},
               {"AdsrShape", 0.7},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.2},
               {"DistortionType", DistType(kClassicSaturation)},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Guitar by VelkorZT";
}

void ErichZannsViolin(SynthProgram& p)
{
    // A bowed saw with a wide, uneasy vibrato, a second slightly sharp voice and echoes.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.6},
               {"OscFilterType1", 1.0},
               {"OscFilterType1Right", OscFilter(kBwLowPass)},
               {"OscFilterCutoff1", 0.7},
               {"OscFilterResonance1", 0.3},
               {"OscModFrequency1", Hz(5.6)},
               {"OscFreqModAmount1", 0.18},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscFreq2", Cents(12)},
               {"OscVolume2", 0.35},
               {"OscModFrequency2", Hz(4.3)},
               {"OscFreqModAmount2", 0.25},
               {"EnvAttack", 0.12},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.25},
               {"FilterAttack", 0.1},
               {"FilterSustain", 0.8},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.3},
               {"PhaserFeedback", 0.3},
               {"PhaserRate", Hz(0.3)},
               {"TempoDelayAmount", 0.2},
               {"TempoDelayFeedback", 0.35},
           });
    p.name = "Erich Zann's Violin";
}

void VirtualCello(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.7},
               {"OscFilterType1", 1.0},
               {"OscFilterType1Right", OscFilter(kBwLowPass)},
               {"OscFilterCutoff1", 0.55},
               {"OscFilterResonance1", 0.2},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.12},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.2},
               {"OscFilterCutoff2", 0.4},
               {"EnvAttack", 0.15},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.3},
               {"FilterAttack", 0.12},
               {"FilterSustain", 0.75},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
           });
    p.name = "Virtual Cello";
}

void VirtualBanjo(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kQuadPulse)},
               {"OscVolume1", 0.6},
               {"OscFilterType1", 1.0},
               {"OscFilterType1Right", OscFilter(kBwLowPass)},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.25},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.25},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.12},
               {"FilterSustain", 0.0},
               {"AdsrShape", 0.8},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Virtual Banjo";
}

// ---------------------------------------------------------------------------------------------
// Wind instruments: soft attacks, breath noise and a gentle vibrato.

void WindSection(SynthProgram& p)
{
    // A clarinet: the hollow pulse, a little breath.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscVolume1", 0.6},
               {"OscFilterCutoff1", 0.6},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.05},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPinkNoize)},
               {"OscVolume2", 0.08},
               {"EnvAttack", 0.06},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.12},
               {"FilterAttack", 0.05},
               {"FilterSustain", 0.6},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
           });
    p.name = "#WIND INSTRUMENTS#";
}

void ChineseFlute(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.6},
               {"OscModFrequency1", Hz(5.4)},
               {"OscFreqModAmount1", 0.2},
               {"OscLfoVolumeAmount1", 0.1},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscVolume2", 0.3},
               {"OscModFrequency2", Hz(5.4)},
               {"OscFreqModAmount2", 0.2},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kPinkNoize)},
               {"OscVolume3", 0.12},
               {"OscFilterType3", 1.0},
               {"OscFilterCutoff3", 0.2},
               {"EnvAttack", 0.08},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.15},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.15},
               {"TempoDelayFeedback", 0.3},
           });
    p.name = "Chinese Flute by Soomra";
}

void VirtualHorn(SynthProgram& p)
{
    // Brass: the filter opens after the tone starts, then settles.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.55},
               {"OscFilterCutoff1", 0.75},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscFreq2", Cents(-6)},
               {"OscVolume2", 0.45},
               {"OscFilterCutoff2", 0.75},
               {"EnvAttack", 0.07},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.15},
               {"FilterAttack", 0.12},
               {"FilterDecay", 0.4},
               {"FilterSustain", 0.45},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.25},
               {"DistortionType", DistType(kWarmSaturation)},
           });
    p.name = "Virtual Horn";
}

void VirtualHarmonica(SynthProgram& p)
{
    // Reedy pulses with the hand's tremolo.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kQuadPulse)},
               {"OscVolume1", 0.5},
               {"OscFilterType1", 1.0},
               {"OscFilterType1Right", OscFilter(kBwLowPass)},
               {"OscFilterCutoff1", 0.6},
               {"OscFilterResonance1", 0.35},
               {"OscModFrequency1", Hz(5.0)},
               {"OscLfoVolumeAmount1", 0.25},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscFreq2", Cents(5)},
               {"OscVolume2", 0.35},
               {"EnvAttack", 0.04},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.08},
               {"FilterAttack", 0.02},
               {"FilterSustain", 0.9},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.15},
               {"DistortionType", DistType(kClassicSaturation)},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Virtual Harmonica";
}

void HarmonicaVelkorZt(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kXTrapez)},
               {"OscVolume1", 0.6},
               {"OscSat1", 0.3},
               {"OscModFrequency1", Hz(5.5)},
               {"OscFreqModAmount1", 0.1},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTrapez)},
               {"OscFreq2", Cents(7)},
               {"OscVolume2", 0.4},
               {"EnvAttack", 0.03},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.05},
               {"FilterSustain", 0.6},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Harmonica by VelkorZT";
}

void DarkOrgan(SynthProgram& p)
{
    // Drawbars at 16', 8' and 4', held without decay, slightly overdriven and rotating.
    Clean(p);
    Set(p, {
               {"OscPitch1", Semitones(-12)},
               {"OscVolume1", 0.5},
               {"OscModFrequency1", Hz(6.0)},
               {"OscLfoPanAmount1", 0.3},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscVolume2", 0.4},
               {"OscModFrequency2", Hz(6.0)},
               {"OscLfoPanAmount2", 0.3},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kPulse)},
               {"OscPitch3", Semitones(12)},
               {"OscVolume3", 0.15},
               {"EnvAttack", 0.01},
               {"EnvDecay", 0.1},
               {"EnvSustain", 1.0},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.9},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.2},
               {"DistortionType", DistType(kTubeDistort)},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.3},
               {"PhaserFeedback", 0.2},
               {"PhaserRate", Hz(0.5)},
           });
    p.name = "Dark Organ by Tevlan Orsk";
}

// ---------------------------------------------------------------------------------------------
// Pads: the envelope time scale lengthened (EnvDuration 0.4 = 2 s per unit), slow attacks,
// long releases and slow LFOs on filter, pan and pitch.

void PadSection(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.4},
               {"OscPan1", 0.35},
               {"OscFilterCutoff1", 0.7},
               {"OscModFrequency1", Hz(0.3)},
               {"OscFiltModAmount1", 0.4},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscFreq2", Cents(10)},
               {"OscVolume2", 0.4},
               {"OscPan2", 0.65},
               {"OscFilterCutoff2", 0.7},
               {"OscModFrequency2", Hz(0.4)},
               {"OscFiltModAmount2", 0.4},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kSawtooth)},
               {"OscPitch3", Semitones(-12)},
               {"OscFreq3", Cents(-10)},
               {"OscVolume3", 0.3},
               {"EnvAttack", 0.3},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.4},
               {"EnvDuration", 0.4},
               {"FilterAttack", 0.3},
               {"FilterSustain", 0.7},
               {"FilterRelease", 0.4},
               {"FilterDuration", 0.4},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "#PAD SECTION#";
}

void SynthChoir(SynthProgram& p)
{
    // Voices: triangle and a quiet saw through a band-pass formant near 2 kHz, with a
    // singer's vibrato and a doubled voice.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kTriangle)},
               {"OscVolume1", 1.0},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.1},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscVolume2", 0.5},
               {"OscModFrequency2", Hz(4.6)},
               {"OscFreqModAmount2", 0.1},
               {"EnvAttack", 0.35},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.4},
               {"EnvDuration", 0.4},
               {"FilterAttack", 0.0},
               {"FilterSustain", 0.9},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.15},
               {"FilterType", 0.5},
               {"FilterCutoff", 0.68},
               {"FilterResonance", 0.45},
               {"FilterMode1", FilterA(kRbjBandPass)},
               {"FilterMode2", FilterB(kChebyLowPass24)},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.4},
               {"TempoDelaySpread", 0.8},
               {"Volume", 1.0},
           });
    p.name = "Synth Choir by QRT-512";
}

void RelicPad(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kWaveGarden)},
               {"OscVolume1", 0.6},
               {"OscModFrequency1", Hz(0.4)},
               {"OscFiltModAmount1", 0.5},
               {"OscFilterCutoff1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kShikoku)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.3},
               {"OscModFrequency2", Hz(0.25)},
               {"OscLfoPanAmount2", 0.7},
               {"EnvAttack", 0.45},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.5},
               {"FilterAttack", 0.3},
               {"FilterSustain", 0.8},
               {"FilterDuration", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.5},
               {"PhaserFeedback", 0.4},
               {"PhaserRate", Hz(0.15)},
           });
    p.name = "Relic Pad";
}

void RawStructuredPad(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.45},
               {"OscFilterCutoff1", 0.55},
               {"OscFilterResonance1", 0.3},
               {"OscModFrequency1", Hz(0.5)},
               {"Osc1LfoTempoSync", LfoSync(kSyncQuarter)},
               {"OscFiltModAmount1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscFreq2", Cents(8)},
               {"OscVolume2", 0.35},
               {"OscModFrequency2", Hz(1.0)},
               {"OscLfoVolumeAmount2", 0.5},
               {"EnvAttack", 0.25},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.4},
               {"EnvDuration", 0.4},
               {"FilterAttack", 0.2},
               {"FilterSustain", 0.75},
               {"FilterDuration", 0.4},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Distortion", 0.3},
               {"DistortionType", DistType(kSoftTubeDistort)},
           });
    p.name = "Raw Structured Pad";
}

void SpaceCutPad(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kWaveScape)},
               {"OscVolume1", 0.6},
               {"OscModFrequency1", Hz(0.2)},
               {"OscLfoPanAmount1", 0.6},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSynapsis)},
               {"OscFreq2", Cents(-10)},
               {"OscVolume2", 0.3},
               {"OscFilterCutoff2", 0.5},
               {"OscModFrequency2", Hz(0.3)},
               {"OscFiltModAmount2", 0.5},
               {"EnvAttack", 0.5},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.9},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.6},
               {"FilterAttack", 0.2},
               {"FilterSustain", 0.8},
               {"FilterDuration", 0.6},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.8},
               {"PhaserFeedback", 0.6},
               {"PhaserRate", Hz(0.1)},
               {"TempoDelayAmount", 0.35},
               {"TempoDelayFeedback", 0.5},
               {"TempoDelaySpread", 0.9},
           });
    p.name = "Space-Cut Pad";
}

void ProphecyPad(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kPyrokinesis)},
               {"OscVolume1", 0.9},
               {"OscModFrequency1", Hz(0.15)},
               {"OscLfoPanAmount1", 0.5},
               {"OscFilterCutoff1", 0.7},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kKic8462852)},
               {"OscPitch2", Semitones(-12)},
               {"OscVolume2", 0.63},
               {"OscModFrequency2", Hz(0.2)},
               {"OscFiltModAmount2", 0.5},
               {"EnvAttack", 0.4},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.6},
               {"EnvDuration", 0.5},
               {"FilterAttack", 0.35},
               {"FilterSustain", 0.8},
               {"FilterDuration", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.25},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.45},
               {"Volume", 0.9},
           });
    p.name = "Prophecy Pad";
}

void DeliriumPad(SynthProgram& p)
{
    // Drifting pitch, ring-modulated glints.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kGeoChirp)},
               {"OscVolume1", 1.0},
               {"OscModFrequency1", Hz(0.2)},
               {"OscFreqModAmount1", 0.3},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kDReceptor)},
               {"OscVolume2", 0.25},
               {"OscFilterCutoff2", 0.5},
               {"OscModFrequency2", Hz(0.33)},
               {"OscLfoPanAmount2", 0.8},
               {"EnvAttack", 0.5},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.5},
               {"FilterAttack", 0.3},
               {"FilterSustain", 0.8},
               {"FilterDuration", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"RingModulationAmount", 0.3},
               {"RingModulationFrequency", 0.05},
               {"TempoDelayAmount", 0.3},
               {"TempoDelayFeedback", 0.5},
           });
    p.name = "Delirium Pad";
}

// ---------------------------------------------------------------------------------------------
// Synthesizer sounds. Most build on the section entry's three sawtooths; leads add unison,
// drive and echoes.

void SynthSoundsSection(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscWaveform3", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"Osc2OnOff", 1.0},
               {"Osc3OnOff", 1.0},
               {"OscVolume2", 0.25},
               {"OscVolume3", 0.25},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"DistortionOnOff", 0.0},
               {"LimiterMode", 0.0},
               {"LimiterLevel", 1.0},
           });
    p.name = "#SYNTH SOUNDS#";
}

void AlphaSaw(SynthProgram& p)
{
    // The three saws detuned and spread, the third an octave down, sustained and open.
    SynthSoundsSection(p);
    Set(p, {
               {"OscVolume1", 0.45},
               {"OscSat1", 0.1},
               {"OscFreq2", Cents(12)},
               {"OscPan2", 0.3},
               {"OscFreq3", Cents(-12)},
               {"OscPitch3", Semitones(-12)},
               {"OscPan3", 0.7},
               {"EnvAttack", 0.005},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.15},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.9},
               {"FilterRelease", 0.15},
               {"FilterResonance", kOpenFilterResonance},
               {"LimiterMode", 1.0},
               {"LimiterLevel", 0.89},
           });
    p.name = "Alpha Saw";
}

void PhaseRunnerSaw(SynthProgram& p)
{
    // Alpha Saw through a tempo-locked phaser, the upper saws wandering across the panorama.
    AlphaSaw(p);
    Set(p, {
               {"OscModFrequency1", Hz(0.5)},
               {"OscFiltModAmount1", 0.3},
               {"OscFreq2", Cents(18)},
               {"OscModFrequency2", Hz(0.7)},
               {"OscLfoPanAmount2", 0.4},
               {"OscFreq3", Cents(-18)},
               {"OscModFrequency3", Hz(0.6)},
               {"OscLfoPanAmount3", 0.4},
               {"EnvRelease", 0.25},
               {"FilterSustain", 0.8},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.8},
               {"PhaserFeedback", 0.6},
               {"PhaserRate", 0.025}, // 0.5 Hz: a quarter cycle per beat at 120 BPM
               {"PhaserTempoSync", LfoSync(kSyncQuarter)},
               {"TempoDelayAmount", 0.2},
               {"TempoDelayFeedback", 0.35},
               {"TempoDelaySpread", 0.75},
           });
    p.name = "PhaseRunner Saw";
}

void LiquidSawMotion(SynthProgram& p)
{
    // Each saw's resonant low-pass swept by its own slow LFO; echoes spread wide.
    AlphaSaw(p);
    Set(p, {
               {"OscFilterCutoff1", 0.8},
               {"OscFilterResonance1", 0.3},
               {"OscModFrequency1", Hz(0.25)},
               {"OscFiltModAmount1", 0.5},
               {"OscFilterCutoff2", 0.8},
               {"OscFilterResonance2", 0.3},
               {"OscModFrequency2", Hz(0.33)},
               {"Osc2LfoMode", LfoShape(kLfoInverted)},
               {"OscFiltModAmount2", 0.5},
               {"OscLfoPanAmount2", 0.5},
               {"OscFilterCutoff3", 0.8},
               {"OscFilterResonance3", 0.3},
               {"OscModFrequency3", Hz(0.2)},
               {"OscFiltModAmount3", 0.5},
               {"OscLfoPanAmount3", 0.5},
               {"EnvAttack", 0.05},
               {"EnvRelease", 0.3},
               {"FilterAttack", 0.1},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.45},
               {"TempoDelayDump", 0.6},
               {"TempoDelaySpread", 0.8},
           });
    p.name = "Liquid Saw Motion";
}

void HyperSawNova(SynthProgram& p)
{
    AlphaSaw(p);
    Set(p, {{"UnisonVoices", 1.0}, {"UnisonDetune", 0.3}});
    p.name = "HyperSaw Nova";
}

void ClassicHardcoreLead(SynthProgram& p)
{
    // Open, doubled saws an octave apart, fuzzed, with a vibrato and a full-octave bend.
    LiquidSawMotion(p);
    Set(p, {
               {"OscFilterCutoff1", 1.0},
               {"OscModFrequency1", Hz(5.5)},
               {"OscFreqModAmount1", 0.08},
               {"OscFiltModAmount1", 0.0},
               {"OscPitch2", Semitones(12)},
               {"OscFilterCutoff2", 1.0},
               {"OscFiltModAmount2", 0.0},
               {"OscFilterCutoff3", 1.0},
               {"OscFiltModAmount3", 0.0},
               {"EnvAttack", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.2},
               {"PitchBendRange", BendRange(6)},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.45},
               {"DistortionType", DistType(kHardcoreFuzz1)},
               {"TempoDelayAmount", 0.15},
               {"Volume", 0.65},
           });
    p.name = "Classic Hardcore Lead";
}

void CyberRealizm(SynthProgram& p)
{
    // Liquid Saw Motion turned metallic: odd waves, ring modulation, crushed and phased.
    LiquidSawMotion(p);
    Set(p, {
               {"OscFilterResonance1", 0.5},
               {"OscModFrequency1", 0.2}, // 4 Hz, re-derived from the tempo when applied
               {"Osc1LfoTempoSync", LfoSync(kSyncTwo)},
               {"OscWaveform2", Wave(kSynapsis)},
               {"OscFilterResonance2", 0.5},
               {"OscWaveform3", Wave(kSReceptor)},
               {"OscVolume3", 0.15},
               {"OscFilterResonance3", 0.5},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.6},
               {"FilterDecay", 0.2},
               {"FilterSustain", 0.5},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.1},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.35},
               {"DistortionType", DistType(kVlSigmoid2)},
               {"Quantization", 0.4}, // 11 bits
               {"SampleRate", 0.85},
               {"ModulationOnOff", 1.0},
               {"RingModulationAmount", 0.35},
               {"RingModulationFrequency", 0.3},
               {"RingModulationWaveForm", 0.25},
               {"PhaserDepth", 0.5},
               {"PhaserFeedback", 0.5},
               {"PhaserRate", Hz(1.0)},
               {"TempoDelayFeedback", 0.55},
           });
    p.name = "Cyber Realizm";
}

void ExothermicHardstyleLead(SynthProgram& p)
{
    // Wide unison saws scooped in by a short pitch drop and folded through the drive.
    PhaseRunnerSaw(p);
    Set(p, {
               {"OscFilterType1", 1.0},
               {"OscFilterType1Right", OscFilter(kBwLowPass)},
               {"OscPitch2", Semitones(12)},
               {"EnvAttack", 0.0},
               {"EnvSustain", 0.9},
               {"FilterSustain", 1.0},
               {"PitchBendRange", BendRange(6)},
               {"PitchOnOff", 1.0},
               {"PitchAmount", 0.02},
               {"PitchDuration", 0.03},
               {"PitchPower", 0.5},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.35},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.55},
               {"DistortionType", DistType(kVorelanDrive2)},
               {"DistortionLoudness", 1.0},
               {"PhaserDepth", 0.4},
               {"TempoDelayAmount", 0.15},
               {"Volume", 0.6},
           });
    p.name = "Exothermic Hardstyle Lead";
}

void EndothermicHardcoreLead(SynthProgram& p)
{
    // The colder twin: a pulse under the saws, a slow deep phaser, darker and softer drive.
    PhaseRunnerSaw(p);
    Set(p, {
               {"OscFilterResonance1", 0.4},
               {"OscFilterResonance2", 0.4},
               {"OscWaveform3", Wave(kPulse)},
               {"OscVolume3", 0.35},
               {"EnvRelease", 0.35},
               {"FilterSustain", 0.55},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.2},
               {"HighAmount", 0.4},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.4},
               {"DistortionType", DistType(kSoftTubeDistort)},
               {"PhaserFeedback", 0.75},
               {"PhaserRate", 0.0125}, // 0.25 Hz: an eighth cycle per beat at 120 BPM
               {"PhaserTempoSync", LfoSync(2)},
               {"Volume", 0.65},
           });
    p.name = "Endothermic Hardcore Lead";
}

void SquareCoreLead(SynthProgram& p)
{
    AlphaSaw(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscWaveform2", Wave(kPulse)},
               {"OscWaveform3", Wave(kPulse)},
           });
    p.name = "SquareCore Lead";
}

void TwinPulseLead(SynthProgram& p)
{
    PhaseRunnerSaw(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.06},
               {"OscWaveform2", Wave(kQuadPulse)},
               {"OscFreq2", Cents(6)},
               {"OscPan2", 0.5},
               {"Osc3OnOff", 0.0},
               {"EnvRelease", 0.2},
               {"PhaserDepth", 0.5},
               {"TempoDelayAmount", 0.25},
           });
    p.name = "TwinPulse Lead";
}

void ChipTuneWenloD16(SynthProgram& p)
{
    SquareCoreLead(p);
    Set(p, {{"NoteTransposeMode", NoteMode(kArpMajor)}});
    p.name = "Chip-Tune-Wenlo D-16";
}

void ChipTuneWenloM16(SynthProgram& p)
{
    SquareCoreLead(p);
    Set(p, {{"NoteTransposeMode", NoteMode(kArpMinor)}});
    p.name = "Chip-Tune-Wenlo M-16";
}

// Alpha Saw turned into an 8-bit chip voice running one of the two arpeggios.
void StartRetro(SynthProgram& p, int arpeggio)
{
    AlphaSaw(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscSat1", 0.0},
               {"OscWaveform2", Wave(kQuadPulse)},
               {"OscFreq2", Cents(0)},
               {"OscVolume2", 0.2},
               {"OscPan2", 0.5},
               {"OscWaveform3", Wave(kOctPulse)},
               {"OscFreq3", Cents(0)},
               {"OscVolume3", 0.2},
               {"OscPan3", 0.5},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.25},
               {"EnvSustain", 0.6},
               {"EnvRelease", 0.08},
               {"FilterDecay", 0.1},
               {"FilterSustain", 1.0},
               {"NoteTransposeMode", NoteMode(arpeggio)},
               {"DistortionOnOff", 1.0},
               {"Quantization", kEightBitQuantization},
               {"SampleRate", 0.75},
               {"TempoDelayAmount", 0.2},
               {"TempoDelayFeedback", 0.3},
           });
}

void EightBitRetroMajor(SynthProgram& p)
{
    StartRetro(p, kArpMajor);
    p.name = "8-bit Retro (major)";
}

void EightBitRetroMinor(SynthProgram& p)
{
    StartRetro(p, kArpMinor);
    p.name = "8-bit Retro (minor)";
}

void GameNation1980(SynthProgram& p)
{
    // A home-computer lead: octave pulse with vibrato over a triangle bass, 5-bit and low rate,
    // a blip of pitch at each note.
    SynthSoundsSection(p);
    Set(p, {
               {"OscWaveform1", Wave(kOctPulse)},
               {"OscVolume1", 0.45},
               {"OscModFrequency1", Hz(6.0)},
               {"OscFreqModAmount1", 0.15},
               {"OscWaveform2", Wave(kQuadPulse)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.2},
               {"OscPan2", 0.35},
               {"OscModFrequency2", Hz(6.0)},
               {"OscFreqModAmount2", 0.15},
               {"OscWaveform3", Wave(kTriangle)},
               {"OscPitch3", Semitones(-12)},
               {"OscVolume3", 0.35},
               {"OscPan3", 0.65},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.2},
               {"EnvSustain", 0.7},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"FilterRelease", 0.1},
               {"AdsrShape", 0.1},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchBendRange", BendRange(6)},
               {"PitchOnOff", 1.0},
               {"PitchAmount", 0.01},
               {"PitchDuration", 0.02},
               {"PitchPower", 0.2},
               {"MidAmount", 0.6},
               {"HighAmount", 0.45},
               {"DistortionOnOff", 1.0},
               {"Quantization", 0.25},
               {"SampleRate", 0.55},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.35},
               {"TempoDelayDump", 0.8},
               {"TempoDelaySpread", 0.6},
               {"LimiterMode", 1.0},
               {"LimiterLevel", 0.79},
               {"Volume", 0.6},
           });
    p.name = "1980 Game-Nation";
}

void RudosHappyChord(SynthProgram& p)
{
    // The major arpeggio on saw and pulse, doubled and echoed.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.3},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.7},
               {"EnvRelease", 0.2},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.6},
               {"NoteTransposeMode", NoteMode(kArpMajor)},
               {"PitchOnOff", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.12},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.3},
               {"TempoDelayFeedback", 0.4},
               {"TempoDelaySpread", 0.8},
           });
    p.name = "Rudo's Happy Chord";
}

void PositiveDubMadness(SynthProgram& p)
{
    // A major-triad stab (root, third and fifth on the three oscillators) thrown into long,
    // darkening echoes, the lows cut by the filter unit's high-pass.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.4},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscPitch2", Semitones(4)},
               {"OscVolume2", 0.35},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kSawtooth)},
               {"OscPitch3", Semitones(7)},
               {"OscVolume3", 0.35},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.2},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.1},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.15},
               {"FilterSustain", 0.2},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterMode1", FilterA(kRbjHighPass)},
               {"FilterCutoff", 0.3}, // high-pass at 100 Hz
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.4},
               {"PhaserFeedback", 0.3},
               {"PhaserRate", Hz(0.3)},
               {"TempoDelayAmount", 0.5},
               {"TempoDelayFeedback", 0.6},
               {"TempoDelayDump", 0.35},
               {"TempoDelaySpread", 0.75},
           });
    p.name = "Positive Dub Madness";
}

void HighAboveTheSky(SynthProgram& p)
{
    // A soaring lead: soft attack, octave triangle and Wave-Vibe shimmer, vibrato, long echoes.
    PhaseRunnerSaw(p);
    Set(p, {
               {"OscModFrequency1", Hz(5.2)},
               {"OscFreqModAmount1", 0.1},
               {"OscFiltModAmount1", 0.0},
               {"OscWaveform2", Wave(kTriangle)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.2},
               {"OscModFrequency2", Hz(5.2)},
               {"OscFreqModAmount2", 0.1},
               {"OscLfoPanAmount2", 0.6},
               {"OscWaveform3", Wave(kWaveVibe)},
               {"OscPitch3", Semitones(0)},
               {"OscVolume3", 0.2},
               {"OscPan3", 0.5},
               {"EnvAttack", 0.08},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.6},
               {"EnvDuration", 0.3},
               {"FilterAttack", 0.1},
               {"FilterSustain", 0.95},
               {"FilterRelease", 0.6},
               {"FilterDuration", 0.3},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.1},
               {"PitchBendRange", BendRange(2)},
               {"HighAmount", 0.6},
               {"PhaserDepth", 0.5},
               {"PhaserFeedback", 0.4},
               {"TempoDelayAmount", 0.35},
               {"TempoDelayFeedback", 0.55},
               {"TempoDelayDump", 0.7},
               {"TempoDelaySpread", 0.9},
               {"Volume", 0.65},
           });
    p.name = "High above the sky";
}

void DarkPhutureLead(SynthProgram& p)
{
    // A dark, snarling lead: resonant low-passes a fifth apart with slow LFOs, a Synapsis
    // layer, a breathing dynamic shaper after a fuzz, the top cut and the echoes dark.
    SynthSoundsSection(p);
    Set(p, {
               {"OscVolume1", 0.45},
               {"OscSat1", 0.3},
               {"OscPan1", 0.45},
               {"OscFilterCutoff1", 0.55},
               {"OscFilterResonance1", 0.5},
               {"OscModFrequency1", Hz(0.4)},
               {"OscFiltModAmount1", 0.5},
               {"OscWaveform2", Wave(kSynapsis)},
               {"OscPitch2", Semitones(7)},
               {"OscFreq2", Cents(8)},
               {"OscVolume2", 0.25},
               {"OscSat2", 0.3},
               {"OscPan2", 0.35},
               {"OscFilterCutoff2", 0.5},
               {"OscFilterResonance2", 0.4},
               {"OscModFrequency2", Hz(0.3)},
               {"OscFiltModAmount2", 0.4},
               {"OscLfoPanAmount2", 0.3},
               {"OscPitch3", Semitones(-12)},
               {"OscFreq3", Cents(-8)},
               {"OscVolume3", 0.35},
               {"OscPan3", 0.65},
               {"OscFilterCutoff3", 0.45},
               {"OscFilterResonance3", 0.3},
               {"OscModFrequency3", Hz(0.5)},
               {"OscFreqModAmount3", 0.05},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.6},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.2},
               {"FilterAttack", 0.02},
               {"FilterDecay", 0.4},
               {"FilterSustain", 0.5},
               {"FilterRelease", 0.2},
               {"AdsrShape", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchBendRange", BendRange(6)},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.18},
               {"BassAmount", 0.55},
               {"HighAmount", 0.35},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.4},
               {"DistortionType", DistType(kSkarnvoltFuzz1)},
               {"DynShaper", 0.3},
               {"DynShaperMode", 1.0 / 3.0},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.2},
               {"TempoDelayFeedback", 0.4},
               {"TempoDelayDump", 0.3},
               {"TempoDelaySpread", 0.7},
               {"LimiterMode", 1.0},
               {"LimiterLevel", 0.79},
               {"Volume", 0.65},
               {"Saturation", 0.1},
           });
    p.name = "Dark Phuture Lead";
}

void EventHorizonLead(SynthProgram& p)
{
    // Wave-Scape and saws through a deep, feeding-back phaser locked to the beat.
    SynthSoundsSection(p);
    Set(p, {
               {"OscVolume1", 0.4},
               {"OscSat1", 0.15},
               {"OscPan1", 0.4},
               {"OscFilterCutoff1", 0.9},
               {"OscFilterResonance1", 0.25},
               {"OscModFrequency1", Hz(5.0)},
               {"OscFreqModAmount1", 0.06},
               {"OscWaveform2", Wave(kWaveScape)},
               {"OscFreq2", Cents(10)},
               {"OscVolume2", 0.3},
               {"OscPan2", 0.6},
               {"OscFilterCutoff2", 0.9},
               {"OscFilterResonance2", 0.25},
               {"OscModFrequency2", Hz(0.2)},
               {"OscLfoPanAmount2", 0.5},
               {"OscPitch3", Semitones(12)},
               {"OscFreq3", Cents(-10)},
               {"OscVolume3", 0.15},
               {"OscFilterCutoff3", 0.8},
               {"OscFilterResonance3", 0.3},
               {"OscModFrequency3", Hz(0.3)},
               {"OscFiltModAmount3", 0.4},
               {"OscLfoPanAmount3", 0.3},
               {"EnvAttack", 0.01},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.3},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.4},
               {"FilterSustain", 0.85},
               {"FilterRelease", 0.3},
               {"FilterEnvVelocity", 0.9},
               {"AdsrShape", 0.4},
               {"PitchBendRange", BendRange(2)},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.12},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.25},
               {"DistortionType", DistType(kSoftTubeDistort)},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 1.0},
               {"PhaserFeedback", 0.75},
               {"PhaserRate", 0.025}, // 0.5 Hz: a quarter cycle per beat at 120 BPM
               {"PhaserTempoSync", LfoSync(kSyncQuarter)},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.45},
               {"TempoDelayDump", 0.6},
               {"TempoDelaySpread", 0.85},
               {"HighAmount", 0.55},
               {"BassAmount", 0.45},
               {"LimiterMode", 1.0},
               {"LimiterLevel", 0.79},
               {"Volume", 0.65},
               {"Saturation", 0.1},
           });
    p.name = "Event Horizon Lead (phased)";
}

void HardDnbLead1(SynthProgram& p)
{
    // A reese turned lead: detuned saws and a square an octave down, unison, fuzz and a
    // resonant sweep at each note.
    SynthSoundsSection(p);
    Set(p, {
               {"OscVolume1", 0.4},
               {"OscSat1", 0.2},
               {"OscFilterCutoff1", 0.85},
               {"OscFilterResonance1", 0.35},
               {"OscModFrequency1", Hz(0.3)},
               {"OscFiltModAmount1", 0.3},
               {"OscFreq2", Cents(25)},
               {"OscVolume2", 0.35},
               {"OscPan2", 0.35},
               {"OscModFrequency2", Hz(0.35)},
               {"OscFiltModAmount2", 0.3},
               {"OscFilterCutoff2", 0.85},
               {"OscFilterResonance2", 0.35},
               {"OscWaveform3", Wave(kPulse)},
               {"OscPitch3", Semitones(-12)},
               {"OscVolume3", 0.3},
               {"OscPan3", 0.65},
               {"OscFilterCutoff3", 0.6},
               {"OscFilterResonance3", 0.2},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.4},
               {"EnvSustain", 0.85},
               {"EnvRelease", 0.15},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.25},
               {"FilterSustain", 0.55},
               {"FilterRelease", 0.15},
               {"FilterEnvVelocity", 0.9},
               {"AdsrShape", 0.5},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchBendRange", BendRange(6)},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.22},
               {"BassAmount", 0.55},
               {"MidAmount", 0.55},
               {"DistortionOnOff", 1.0},
               {"Distortion", 0.5},
               {"DistortionType", DistType(kHardcoreFuzz2)},
               {"DistortionLoudness", 0.5},
               {"FilterResonance", kOpenFilterResonance},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.35},
               {"PhaserFeedback", 0.4},
               {"PhaserRate", Hz(0.25)},
               {"TempoDelayAmount", 0.15},
               {"TempoDelayFeedback", 0.3},
               {"TempoDelaySpread", 0.7},
               {"LimiterMode", 1.0},
               {"LimiterLevel", 0.79},
               {"Volume", 0.6},
               {"Saturation", 0.15},
           });
    p.name = "Hard-D&B-Lead 1";
}

void FilterSynth(SynthProgram& p)
{
    // Saw and pulse through the resonant four-pole low-pass, swept open by the filter envelope
    // and rocked by a slow LFO.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.55},
               {"OscFilterCutoff1", 0.75},
               {"OscFilterResonance1", 0.6},
               {"OscModFrequency1", Hz(0.5)},
               {"OscFiltModAmount1", 0.4},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kPulse)},
               {"OscFreq2", Cents(7)},
               {"OscVolume2", 0.4},
               {"OscFilterCutoff2", 0.75},
               {"OscFilterResonance2", 0.6},
               {"OscModFrequency2", Hz(0.5)},
               {"OscFiltModAmount2", 0.4},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.2},
               {"FilterAttack", 0.3},
               {"FilterDecay", 0.6},
               {"FilterSustain", 0.3},
               {"FilterRelease", 0.2},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Filter Synth";
}

void KVortanAYSynth(SynthProgram& p)
{
    // A three-voice sound chip: square, quarter pulse an octave up, quiet noise, 4-bit.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kPulse)},
               {"OscVolume1", 0.5},
               {"OscModFrequency1", Hz(7.0)},
               {"OscFreqModAmount1", 0.12},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kQuadPulse)},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.25},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kWhiteNoize)},
               {"OscVolume3", 0.05},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.3},
               {"EnvSustain", 0.6},
               {"EnvRelease", 0.05},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"AdsrShape", 0.0},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"Quantization", 0.22},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "K.Vortan A-Y-Synth";
}

void BigPitcher(SynthProgram& p)
{
    // Every note dives in from an octave and a half above; the bend spans an octave.
    Clean(p);
    Set(p, {
               {"OscWaveform1", Wave(kSawtooth)},
               {"OscVolume1", 0.5},
               {"Osc2OnOff", 1.0},
               {"OscWaveform2", Wave(kSawtooth)},
               {"OscFreq2", Cents(15)},
               {"OscVolume2", 0.4},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.5},
               {"EnvSustain", 0.8},
               {"EnvRelease", 0.2},
               {"FilterAttack", 0.0},
               {"FilterDecay", 0.3},
               {"FilterSustain", 0.7},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchBendRange", BendRange(6)},
               {"PitchAmount", 0.07},
               {"PitchDuration", 0.12},
               {"PitchPower", 0.15},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.2},
               {"Distortion", 0.3},
               {"DistortionType", DistType(kTubeDistort)},
               {"FilterResonance", kOpenFilterResonance},
           });
    p.name = "Big Pitcher";
}

void Vibes1(SynthProgram& p)
{
    // A vibraphone: sine bar with a quiet second partial four times up, a struck attack and the
    // motor's tremolo.
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.7},
               {"OscModFrequency1", Hz(5.0)},
               {"OscLfoVolumeAmount1", 0.3},
               {"Osc2OnOff", 1.0},
               {"OscPitch2", Semitones(12)},
               {"OscVolume2", 0.15},
               {"OscModFrequency2", Hz(5.0)},
               {"OscLfoVolumeAmount2", 0.3},
               {"EnvAttack", 0.0},
               {"EnvDecay", 0.6},
               {"EnvSustain", 0.0},
               {"EnvRelease", 0.5},
               {"EnvDuration", 0.4},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"AdsrShape", 0.6},
               {"BassLayerClick", 0.05},
               {"NoteTransposeMode", NoteMode(kOctaveDown)},
               {"PitchOnOff", 0.0},
               {"FilterResonance", kOpenFilterResonance},
               {"TempoDelayAmount", 0.15},
               {"TempoDelayFeedback", 0.3},
           });
    p.name = "Vibes 1";
}

void Vibes2(SynthProgram& p)
{
    // Softer mallets, a triangle third partial, a faster tremolo, phased and echoed.
    Vibes1(p);
    Set(p, {
               {"OscVolume1", 0.6},
               {"OscModFrequency1", Hz(6.5)},
               {"OscLfoVolumeAmount1", 0.4},
               {"OscPan1", 0.45},
               {"OscPitch2", Semitones(7)},
               {"OscVolume2", 0.1},
               {"OscModFrequency2", Hz(6.5)},
               {"OscLfoVolumeAmount2", 0.4},
               {"OscPan2", 0.55},
               {"Osc3OnOff", 1.0},
               {"OscWaveform3", Wave(kTriangle)},
               {"OscPitch3", Semitones(12)},
               {"OscVolume3", 0.08},
               {"EnvAttack", 0.005},
               {"EnvDecay", 0.8},
               {"EnvRelease", 0.7},
               {"AdsrShape", 0.5},
               {"BassLayerClick", 0.0},
               {"UnisonVoices", 1.0},
               {"UnisonDetune", 0.03},
               {"ModulationOnOff", 1.0},
               {"PhaserDepth", 0.3},
               {"PhaserFeedback", 0.2},
               {"PhaserRate", Hz(0.4)},
               {"TempoDelayAmount", 0.25},
               {"TempoDelayFeedback", 0.4},
           });
    p.name = "Vibes 2";
}

void TubularBells(SynthProgram& p)
{
    // Bells: a frequency-modulated sine with inharmonic ring-modulated partials and a long,
    // unsustained ring.
    Vibes1(p);
    Set(p, {
               {"OscModFrequency1", 0.0},
               {"OscLfoVolumeAmount1", 0.0},
               {"OscPitch2", Semitones(12)},
               {"OscFreq2", Cents(40)},
               {"OscVolume2", 0.25},
               {"OscModFrequency2", 0.0},
               {"OscLfoVolumeAmount2", 0.0},
               {"Osc3OnOff", 1.0},
               {"OscPitch3", Semitones(-5)},
               {"OscVolume3", 0.2},
               {"EnvDecay", 0.9},
               {"EnvRelease", 0.8},
               {"EnvDuration", 0.6},
               {"AdsrShape", 0.7},
               {"BassLayerClick", 0.15},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"FmAmount", 0.25},
               {"ModulationOnOff", 1.0},
               {"RingModulationAmount", 0.2},
               {"RingModulationFrequency", 0.35},
               {"TempoDelayAmount", 0.2},
               {"TempoDelayFeedback", 0.45},
               {"TempoDelayDump", 0.6},
               {"TempoDelaySpread", 0.8},
               {"HighAmount", 0.55},
           });
    p.name = "Tubular Bells";
}

void BasicSineWave(SynthProgram& p)
{
    Clean(p);
    Set(p, {
               {"OscVolume1", 0.7},
               {"EnvAttack", 0.005},
               {"EnvSustain", 1.0},
               {"EnvRelease", 0.05},
               {"FilterAttack", 0.0},
               {"FilterSustain", 1.0},
               {"NoteTransposeMode", NoteMode(kStandardMidi)},
               {"PitchOnOff", 0.0},
               {"DistortionOnOff", 0.0},
               {"FilterOnOff", 0.0},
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

constexpr int kHardcoreSectionPosition = 14;

} // namespace

FactoryProgramSetter FactoryProgramSetterAt(int position) noexcept
{
    if (position < 0 || position >= kFactoryProgramCount)
        return nullptr;
    return kSetters[static_cast<size_t>(position)];
}

std::vector<SynthProgram> BuildFactoryPrograms()
{
    SynthProgram working;
    std::vector<SynthProgram> bank;
    bank.reserve(kFactoryProgramCount);
    for (int position = 0; position < kFactoryProgramCount; ++position) {
        kSetters[static_cast<size_t>(position)](working);
        if (position == kHardcoreSectionPosition) {
            // The hardcore section entry is the electronic kick, driven.
            Set(working, {{"Distortion", 0.4}, {"FilterTransition", 0.0}});
            working.name = "#HARDCORE BASS DRUMS#";
        }
        bank.push_back(working);
    }
    return bank;
}

} // namespace Vorelan
