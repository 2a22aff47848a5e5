#pragma once

#include "engine/core/AudioProcessingUnit.h"
#include "engine/core/OnePoleSmoother.h"
#include "engine/core/StereoBuffer.h"
#include "engine/effects/Saturator.h"
#include "platform/dsp/SmoothedFilterDesign.h"

#include <cstdint>
#include <memory>

namespace Vorelan {

struct DistortionDataProvider;

// "Filter FX": drives the block through a saturator, runs filter A (one of four RBJ designs)
// and filter B (one of six Chebyshev I / Butterworth designs) side by side on copies of the
// saturated block and morphs between their outputs by a smoothed balance. Both filters always
// run. While the bypass crossfade runs, its dry part is the saturated input.
//
// Lifecycle: construct, CreateFilters once (before any block), then setters, SetSampleRate /
// SetBlockSize / ResetFilters from the sample-rate reset, and ProcessBlock.
// Thread: ProcessBlock on the audio thread inside the render; every other call under the
// instance lock.
class FilterUnit : public AudioProcessingUnit {
public:
    static constexpr int kTypesA = 4; // FilterAType: RBJ low-pass, high-pass, band-pass, band-stop
    static constexpr int kTypesB = 6; // FilterBType: see FilterBTypeName

    FilterUnit();
    ~FilterUnit() override;

    // Takes the saturator's curve from the provider (blend 0.25 / 4.0), builds the ten designs
    // (two channels, direct form II, 512-sample glides) and applies the current settings.
    void CreateFilters(const DistortionDataProvider& provider);
    // In place. A block longer than the scratch buffers, or a unit without its designs, passes
    // unchanged.
    void ProcessBlock(StereoBuffer& io, int frames) noexcept;
    // For a block of exact silence: when the output would be silence too (drive curve through
    // 0, both filters at rest), moves the drive smoothing, the filter glides, the balance and
    // the crossfade on as ProcessBlock would over `frames` frames and returns true, the block
    // left as it is; otherwise changes nothing and returns false.
    bool PassSilence(int frames) noexcept;
    // Sets the sample rate of all ten designs (a glide like any parameter change).
    void SetSampleRate(double rate) override;
    // Grows both scratch buffers and the saturator's to at least `frames`. Allocates.
    void SetBlockSize(int frames);
    // Clears the history of all ten designs and ends their glides at the targets, as in a fresh
    // unit.
    void ResetFilters() noexcept;
    // The filters cleared, the input drive reset, the balance at its target and a running
    // switch crossfade ended (the state of a reset instrument).
    void ResetSettled() noexcept
    {
        ResetFilters();
        saturator.ResetSettled();
        morph.SnapTo(morphTarget);
        FinishFade();
    }

    // Normalised parameter values, 0..1. Non-finite values are ignored.
    void SelectFilterA(double x) noexcept;      // type A = floor(3x + 0.5)
    void SelectFilterB(double x) noexcept;      // type B = floor(5x + 0.5)
    void SetCutoff(double x) noexcept;          // 10 * 2204^x Hz
    void SetResonance(double x) noexcept;       // Q, bandwidth or ripple, per design
    void SetMorph(double x) noexcept;           // 0 = filter A, 1 = filter B
    void SetDrive(double x) noexcept;           // saturator amount
    void SetTransitionSpeed(double x) noexcept; // index floor(2x + 0.5): 0 = 2048, else 512

    int GetTypeA() const noexcept { return typeA; }
    int GetTypeB() const noexcept { return typeB; }
    int GetTransitionSpeed() const noexcept { return transitionSpeed; }
    int GetTransitionSamples() const noexcept { return transitionSamples; }
    double GetMorphState() const noexcept { return morph.value; }
    const Dsp::SmoothedFilterDesign* GetFilterA() const noexcept { return filterA; }
    const Dsp::SmoothedFilterDesign* GetFilterB() const noexcept { return filterB; }

private:
    void ChooseFilters() noexcept;
    void ApplyKnobs(Dsp::SmoothedFilterDesign* design) noexcept;

    double cutoff = 1.0;         // normalised cutoff knob
    double resonance = 0.0;      // normalised resonance / bandwidth knob
    double morphTarget = 1.0;    // 0 = filter A, 1 = filter B
    int32_t typeA = 0;           // 0..3
    int32_t typeB = 0;           // 0..5; an index outside is kept and selects the 12 dB high-pass
    OnePoleSmoother morph;       // the balance applied; 1 ms once the filters exist
    StereoBuffer scratchA{1024}; // copy of the block for filter A
    StereoBuffer scratchB{1024}; // copy of the block for filter B
    Dsp::SmoothedFilterDesign* filterA = nullptr; // one of rbj[]
    Dsp::SmoothedFilterDesign* filterB = nullptr; // one of chebyshevButterworth[]
    // RBJ low-pass, high-pass, band-pass 1, band-stop (FilterAType order).
    std::unique_ptr<Dsp::SmoothedFilterDesign> rbj[kTypesA];
    // Chebyshev high-pass 12 dB, low-pass 12 dB, high-pass 24 dB, low-pass 24 dB, Butterworth
    // band-pass, band-stop (member order, not FilterBType order).
    std::unique_ptr<Dsp::SmoothedFilterDesign> chebyshevButterworth[kTypesB];
    int32_t transitionSpeed = 1;     // 0 slow, 1 medium, 2 fast; read by the value caption
    int32_t transitionSamples = 512; // glide length given to the current filters
    Saturator saturator{1};          // input drive, curve type 1
};

// Sets the cutoff (id 1) of a design from a normalised value: copies its parameter set,
// replaces that entry by the native value and applies the set (a glide). Null is ignored.
void SetFilterCutoff(Dsp::SmoothedFilterDesign* design, double x) noexcept;
// The same for the first of the ids Q, bandwidth in octaves, bandwidth in Hz and ripple that
// the design has.
void SetFilterResonance(Dsp::SmoothedFilterDesign* design, double x) noexcept;

// "RBJ LowPass", "RBJ HighPass", "RBJ BandPass 1", "RBJ BandStop"; "" for any other index.
const char* FilterATypeName(int index) noexcept;
// "Chebyshev HighPass 12dB", "Chebyshev HighPass 24dB", "Chebyshev LowPass 12dB",
// "Chebyshev LowPass 24dB", "Butterworth BandPass 12dB", "Butterworth BandStop 12dB"; "" else.
const char* FilterBTypeName(int index) noexcept;

} // namespace Vorelan
