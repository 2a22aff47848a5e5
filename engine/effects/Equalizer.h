#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/StereoBuffer.h"
#include "platform/dsp/Params.h"
#include "platform/dsp/SmoothedFilterDesign.h"

#include <memory>

namespace Vorelan {

// The three-band equalizer: Butterworth shelves of order 2 in series, a low shelf at 400 Hz,
// a band shelf at 2000 Hz (1500 Hz wide) and a high shelf at 4000 Hz, one gain knob per band
// (-24 .. +24 dB). Gains start at -6 dB until the parameter application sets them; changes
// glide over 512 samples. Never bypassed by a parameter.
//
// Thread: ProcessBlock on the audio thread inside the render; every other call under the
// instance lock.
class Equalizer : public AudioProcessingUnit {
public:
    enum Band { kLow = 0, kMid = 1, kHigh = 2 };

    Equalizer();

    // Creates the three designs with their defaults, sets frequencies, bandwidth and order 2,
    // and clears their history. The gain knobs are not applied here.
    void CreateFilters();
    // band 0 low, 1 mid, 2 high (others are ignored); x 0..1 gives -24 + 48x dB.
    void SetBandGain(int band, double x) noexcept;
    void SetSampleRate(double rate) override;
    // Grows the work buffer to at least `frames`.
    void SetBlockSize(int frames);
    // Clears the history of the low, band and high shelves and ends their glides at the
    // targets, as in a fresh unit.
    void ResetFilters() noexcept;
    // In place; a block longer than the work buffer passes unchanged.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when the three shelves are at rest, so that the output is
    // silence too, moves their glides and the crossfade on as ProcessBlock would over `frames`
    // frames and returns true, the block left as it is; otherwise changes nothing and returns
    // false.
    bool PassSilence(int frames) noexcept;

    double GetBandGain(int band) const noexcept;
    const Dsp::SmoothedFilterDesign* GetDesign(int band) const noexcept;

private:
    double lowFrequency = 400.0;                     // low shelf cutoff, Hz
    std::unique_ptr<Dsp::SmoothedFilterDesign> low;  // Butterworth low shelf, DF I
    Dsp::Params lowParams;                           // values last applied to the low shelf
    double bandCentre = 2000.0;                      // band shelf centre, Hz
    double bandWidth = 1500.0;                       // band shelf width, Hz
    std::unique_ptr<Dsp::SmoothedFilterDesign> band; // Butterworth band shelf, DF I
    Dsp::Params bandParams;                          // values last applied to the band shelf
    double highFrequency = 4000.0;                   // high shelf cutoff, Hz
    std::unique_ptr<Dsp::SmoothedFilterDesign> high; // Butterworth high shelf, DF I
    Dsp::Params highParams;                          // values last applied to the high shelf
    double lowGain = 0.5;                            // knob values last set, 0..1
    double midGain = 0.5;                            //
    double highGain = 0.5;                           //
    StereoBuffer work;                               // the block being equalised
};

} // namespace Vorelan
