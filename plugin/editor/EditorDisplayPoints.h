#pragma once

#include "engine/distortion/Distortion.h"
#include "engine/modulation/AdsrEnvelope.h"
#include "engine/modulation/PitchEnvelope.h"

// The points the editor's curve displays draw, owned by the instrument. Thread: written by the
// display updaters under the instance lock; the displays copy them under the same lock.
struct EditorDisplayPoints {
    static constexpr int kWaveformPoints = 105;
    static constexpr int kCurvePoints = Vorelan::Distortion::kPreviewCurvePoints; // 128
    static constexpr int kWavePoints = Vorelan::Distortion::kPreviewWaveSamples;  // 120

    double pitchEnvelope[Vorelan::PitchEnvelope::kDisplayPoints] = {};
    double waveform[3][kWaveformPoints] = {};
    double volumeEnvelope[Vorelan::AdsrEnvelope::kDisplayPoints] = {};
    double filterEnvelope[Vorelan::AdsrEnvelope::kDisplayPoints] = {};
    // The distortion preview pair (the curve, one sine cycle through it) and the shaper's.
    double distortionCurve[kCurvePoints] = {};
    double distortionWave[kWavePoints] = {};
    double shaperCurve[kCurvePoints] = {};
    double shaperWave[kWavePoints] = {};
};
