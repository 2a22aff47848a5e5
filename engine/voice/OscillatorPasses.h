#pragma once

namespace Vorelan {

struct OnePoleSmoother;

// The element-wise passes of one oscillator over a chunk of the voice mix, run over the frames
// in vector lanes (two on the baseline path, four where AVX2 with FMA is chosen at run time).
// Frame by frame they give what the scalar forms written beside each give: bit for bit on the
// baseline path, within a few units in the last place on the AVX2 path.
// Thread: audio, under the instance lock.

// What an oscillator's filter reads, from the program block, constant over a chunk.
struct FilterFeed {
    double cutoff = 0.0;      // filter cutoff, 0..1
    double lfoToFilter = 0.0; // LFO depth on the cutoff
    double lfoToVolume = 0.0; // LFO depth on the level
    // false: the caller knows no sats[i] is above 0 (a saturation held at 0, as most programs
    // have it), so no frame is soft-clipped and the arc tangents are left out; sats is not read.
    bool saturates = true;
    // Above 0: the caller knows every sats[i] is this drive (a saturation held), so the drive is
    // taken once and sats is not read.
    double heldDrive = 0.0;
};

// Per frame i: x = samples[i], saturated by OscillatorSoftClip(x, sats[i]) where sats[i] > 0;
// cutoffs[i] = clamp(cutoff * envelopeG[i] * (1 + lfo[i] * lfoToFilter), 0, 1), non-finite as
// 0; samples[i] = x * (1 + lfo[i] * lfoToVolume), the filter's input. sats is not read (and may
// be null) where saturates is false or a drive is held.
void FeedOscillatorFilter(const FilterFeed& feed, const double* lfo, const double* sats,
                          const double* envelopeG, double* samples, double* cutoffs,
                          int frames) noexcept;

// One oscillator's filtered samples with its smoothed volume and pan and its start-ramp gain
// (null: 1) per frame, for MixVolumesAndPans.
struct VolumePanSource {
    const double* samples = nullptr;
    const double* volumes = nullptr;
    const double* pans = nullptr;
    const double* ramps = nullptr;
};

// Where MixVolumesAndPans adds a voice: its velocity, its volume envelope's term and click per
// frame, and the buses.
struct VoiceBus {
    double velocity = 0.0;
    const double* envelope = nullptr;
    const double* click = nullptr;
    double* left = nullptr;
    double* right = nullptr;
};

// Per frame i, for each source in turn: s = samples[i] * volumes[i] * ramp; below the middle pan
// p the right side takes 2 p s and the left s, from it the right s and the left
// (1 - 2 (p - 0.5)) s; the sides' sums are 0 plus the sources' shares, added in order. Then with
// gain = velocity * envelope[i]: left[i] += leftSum * gain + gain * click[i], and the right
// alike. The sums stay in registers. At most kMostVolumePanSources sources are taken.
constexpr int kMostVolumePanSources = 4;
void MixVolumesAndPans(const VolumePanSource* sources, int count, const VoiceBus& bus,
                       int frames) noexcept;

// One oscillator's pan smoother under its LFO, for SmoothPans.
struct PanSweep {
    OnePoleSmoother* smoother = nullptr;
    const double* lfo = nullptr; // the LFO's values, per frame
    double lfoToPan = 0.0;       // LFO depth on the pan
    double pan = 0.0;            // the pan setting
    double* pans = nullptr;      // out: the smoothed pan, per frame
};

// Per sweep and frame i: pans[i] = smoother.Next(lfo[i] * lfoToPan * 0.5 + pan), the
// recursions of up to kMostPanSweeps sweeps side by side in the lanes.
constexpr int kMostPanSweeps = 4;
void SmoothPans(const PanSweep* sweeps, int count, int frames) noexcept;

// The same through the baseline kernels whatever the processor (for tests).
void FeedOscillatorFilterBaseline(const FilterFeed& feed, const double* lfo, const double* sats,
                                  const double* envelopeG, double* samples, double* cutoffs,
                                  int frames) noexcept;
void MixVolumesAndPansBaseline(const VolumePanSource* sources, int count, const VoiceBus& bus,
                               int frames) noexcept;
void SmoothPansBaseline(const PanSweep* sweeps, int count, int frames) noexcept;

} // namespace Vorelan
