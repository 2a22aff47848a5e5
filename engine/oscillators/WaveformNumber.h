#pragma once

namespace Vorelan {

// Numbers of the built-in waveforms, as the "Waveform" parameters choose them (index / 40);
// 25..40 are the sixteen user slots.
enum WaveformNumber : int {
    kSine = 0,
    kSawtooth = 1,
    kPulse = 2,
    kQuadPulse = 3,
    kOctPulse = 4,
    kTriangle = 5,
    kTrapez = 6,
    kXTrapez = 7,
    kWhiteNoize = 8,
    kPinkNoize = 9,
    kNoize = 10,
    kLowQNoise1 = 11,
    kLowQNoise2 = 12,
    kLowQNoise3 = 13,
    kWaveScape = 14,
    kWaveGarden = 15,
    kWaveVibe = 16,
    kSReceptor = 17,
    kDReceptor = 18,
    kPyrokinesis = 19,
    kShikoku = 20,
    kKic8462852 = 21,
    kSynapsis = 22,
    kBrickBreaker = 23,
    kGeoChirp = 24,
};

} // namespace Vorelan
