#pragma once

#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include <utility>

namespace testing_support {

// A patch that keeps every per-voice and global unit busy: three oscillators (sawtooth shape,
// a wavetable, triangle shape) with two unison voices each, all five oscillator filter kinds,
// every LFO routing, both envelopes, sub and click, FM, and every effect unit switched on with
// audible settings. Values are normalised parameter values.
// clang-format off
inline constexpr std::pair<int, double> kHeavyPatch[] = {
    // Oscillators: on, waveform, phase, tune, volume, saturation, pan, pitch, filter balance,
    // cutoff, resonance, left and right filter type, LFO rate, link, sync, LFO waveform, LFO to
    // volume, tune, filter and pan.
    {0, 1.0}, {1, 1.0 / 40.0}, {2, 0.3}, {3, 0.55}, {4, 0.8}, {5, 0.2}, {6, 0.3}, {7, 0.5},
    {8, 0.4}, {9, 0.6}, {10, 0.3}, {11, 0.0}, {12, 0.75}, {13, 0.2}, {14, 0.0}, {15, 0.0},
    {16, 0.0}, {17, 0.1}, {18, 0.05}, {19, 0.3}, {20, 0.2}, {21, 1.0}, {22, 14.0 / 40.0}, {23, 0.1},
    {24, 0.45}, {25, 0.7}, {26, 0.3}, {27, 0.6}, {28, 0.5}, {29, 0.6}, {30, 0.5}, {31, 0.4},
    {32, 1.0}, {33, 0.25}, {34, 0.15}, {35, 0.0}, {36, 0.0}, {37, 0.0}, {38, 0.1}, {39, 0.05},
    {40, 0.25}, {41, 0.2}, {42, 1.0}, {43, 5.0 / 40.0}, {44, 0.7}, {45, 0.5}, {46, 0.6}, {47, 0.1},
    {48, 0.5}, {49, 0.5}, {50, 0.5}, {51, 0.7}, {52, 0.2}, {53, 0.75}, {54, 1.0}, {55, 0.25},
    {56, 0.0}, {57, 0.0}, {58, 0.0}, {59, 0.1}, {60, 0.05}, {61, 0.2}, {62, 0.2},
    // Envelopes.
    {63, 0.01}, {64, 0.3}, {65, 0.7}, {66, 0.3}, {67, 0.5}, {68, 1.0}, {69, 1.0}, {70, 0.02},
    {71, 0.4}, {72, 0.6}, {73, 0.3}, {74, 0.5}, {75, 1.0}, {76, 1.0}, {77, 0.5}, {78, 0.5},
    {79, 0.5},
    // Sub, transpose, pitch envelope, unison, FM.
    {80, 0.5}, {81, 0.0}, {82, 1.0}, {83, 0.0}, {84, 0.2}, {85, 0.5}, {86, 0.0}, {88, 1.0},
    {89, 0.2}, {90, 0.1}, {91, 0.5}, {92, 0.0}, {93, 1.0}, {94, 0.3}, {95, 0.1},
    // Equalizer and sweep filter.
    {96, 0.6}, {97, 0.4}, {98, 0.6}, {99, 0.3},
    // Distortion stage with every unit.
    {100, 1.0}, {101, 0.4}, {102, 3.0 / 41.0}, {103, 0.0}, {104, 0.5}, {105, 0.3}, {106, 0.0},
    {107, 0.0}, {108, 0.5}, {109, 0.0}, {110, 0.3}, {111, 0.2}, {112, 0.1},
    // Filter unit.
    {113, 1.0}, {114, 0.3}, {115, 0.5}, {116, 0.6}, {117, 0.3}, {118, 0.0}, {119, 0.4}, {120, 0.5},
    // Ring modulator and phaser, at its own rate (no tempo sync).
    {121, 1.0}, {122, 0.3}, {123, 0.2}, {124, 0.0}, {125, 0.5}, {126, 0.3}, {127, 0.2},
    {139, 0.0},
    // Delay.
    {128, 0.3}, {129, 0.4}, {130, 0.3}, {131, 0.5},
    // Output: no bypass, limiter on, centred, saturated, all wet.
    {132, 0.0}, {133, 1.0}, {134, 0.5}, {135, 0.3}, {136, 1.0}, {137, 0.5}, {138, 0.8},
};
// clang-format on

inline void ApplyHeavyPatch(GroxWenlo& instrument)
{
    // The tempo syncs first: while a unit is synchronised its rate follows the tempo.
    for (const auto& [id, value] : kHeavyPatch)
        if (id == ParamId::kOsc1LfoTempoSync || id == ParamId::kOsc2LfoTempoSync ||
            id == ParamId::kOsc3LfoTempoSync || id == ParamId::kPhaserTempoSync)
            instrument.SetParamFromGui(id, value);
    for (const auto& [id, value] : kHeavyPatch)
        instrument.SetParamFromGui(id, value);
}

} // namespace testing_support
