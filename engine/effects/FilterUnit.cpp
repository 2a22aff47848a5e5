/*
 * Runs the filter effect. Ten smoothed designs are built once, and the type knobs choose two of
 * them. Each block is saturated in place, copied into two scratch buffers, filtered by both chosen
 * designs side by side and blended by a smoothed morph value, with the bypass crossfade mixed in
 * per sample. The knob setters store the normalised value and push it into the current designs as
 * a glide. Because cutoff, resonance and glide length reach only the two current designs,
 * SelectFilterA/B reapply them to a newly chosen one. Free helpers map a normalised knob onto a
 * design's native parameter by id.
 */
#include "engine/effects/FilterUnit.h"

#include "platform/dsp/FilterDesign.h"

#include "engine/core/BlockSteps.h"
#include "engine/core/ChoiceIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorelan {

namespace {

// Glide length given to each design when it is built; ApplyKnobs then replaces it with
// transitionSamples.
constexpr int kCreateTransitionSamples = 512;

// FilterBType index to the member order of the Chebyshev / Butterworth designs.
constexpr int kMemberOfTypeB[FilterUnit::kTypesB] = {0, 2, 1, 3, 4, 5};

// Copies the full parameter set, replaces one entry with the native value that the parameter's
// info gives for x, and applies the set again, so the change glides like any other. Callers find a
// valid index first.
void SetParamByControl(Dsp::SmoothedFilterDesign* design, int index, double x) noexcept
{
    Dsp::Params params = design->GetParams();
    params[index] = design->GetParamInfo(index).ToNativeValue(x);
    design->SetParams(params);
}

} // namespace

void SetFilterCutoff(Dsp::SmoothedFilterDesign* design, double x) noexcept
{
    if (!design)
        return;
    const int index = design->FindParamIndex(Dsp::idFrequency);
    if (index < 0)
        return;
    // The knob names the frequency as at 44.1 kHz; at other rates it moves so that the filter
    // sounds the same (the top of the knob stays above the audible band).
    Dsp::Params params = design->GetParams();
    const int rateIndex = design->FindParamIndex(Dsp::idSampleRate);
    // A design without a sample-rate parameter is mapped as if it ran at Dsp::kReferenceRate.
    const double rate = rateIndex >= 0 ? params[rateIndex] : Dsp::kReferenceRate;
    params[index] = Dsp::FrequencyAtRate(design->GetParamInfo(index).ToNativeValue(x), rate);
    design->SetParams(params);
}

void SetFilterResonance(Dsp::SmoothedFilterDesign* design, double x) noexcept
{
    if (!design)
        return;
    // The ids are tried in this order, and only the first one the design has receives the knob.
    // For example, the RBJ band-stop takes it on its bandwidth, so it has no Q.
    for (int id : {Dsp::idQ, Dsp::idBandwidth, Dsp::idBandwidthHz, Dsp::idRippleDb}) {
        const int index = design->FindParamIndex(id);
        if (index >= 0) {
            SetParamByControl(design, index, x);
            return;
        }
    }
}

const char* FilterATypeName(int index) noexcept
{
    static const char* const names[FilterUnit::kTypesA] = {"RBJ LowPass", "RBJ HighPass",
                                                           "RBJ BandPass 1", "RBJ BandStop"};
    // typeA and typeB can hold values outside the tables; those give an empty name instead of an
    // index past the array.
    return index >= 0 && index < FilterUnit::kTypesA ? names[index] : "";
}

const char* FilterBTypeName(int index) noexcept
{
    static const char* const names[FilterUnit::kTypesB] = {
        "Chebyshev HighPass 12dB", "Chebyshev HighPass 24dB",   "Chebyshev LowPass 12dB",
        "Chebyshev LowPass 24dB",  "Butterworth BandPass 12dB", "Butterworth BandStop 12dB"};
    return index >= 0 && index < FilterUnit::kTypesB ? names[index] : "";
}

FilterUnit::FilterUnit() = default;
FilterUnit::~FilterUnit() = default;

void FilterUnit::CreateFilters(const DistortionDataProvider& provider)
{
    // Curve, blend and the morph smoother's 1 ms shares are set here; SetSampleRate later
    // recomputes the shares for the actual rate.
    saturator.AssignCurve(provider);
    saturator.SetBlend(0.25, 4.0);
    morph.keep = kSmoothKeep1ms;
    morph.take = kSmoothTake1ms;

    using Dsp::DesignKind;
    const DesignKind kindsA[kTypesA] = {DesignKind::RbjLowPass, DesignKind::RbjHighPass,
                                        DesignKind::RbjBandPass1, DesignKind::RbjBandStop};
    // Members 0 and 2 are high-passes at order 2 and 4, and members 1 and 3 are low-passes at
    // order 2 and 4. kMemberOfTypeB therefore sends type 1 (24 dB high-pass) to member 2 and type
    // 2 (12 dB low-pass) to member 1.
    const DesignKind kindsB[kTypesB] = {
        DesignKind::ChebyshevIHighPass,  DesignKind::ChebyshevILowPass,
        DesignKind::ChebyshevIHighPass,  DesignKind::ChebyshevILowPass,
        DesignKind::ButterworthBandPass, DesignKind::ButterworthBandStop};
    const double ordersB[kTypesB] = {2.0, 2.0, 4.0, 4.0, 2.0, 2.0};
    for (int i = 0; i < kTypesA; ++i) {
        rbj[i] = std::make_unique<Dsp::SmoothedFilterDesign>(
            kindsA[i], Dsp::StateForm::DirectFormII, kCreateTransitionSamples);
        rbj[i]->SetParamsToDefaults();
    }
    for (int i = 0; i < kTypesB; ++i) {
        chebyshevButterworth[i] = std::make_unique<Dsp::SmoothedFilterDesign>(
            kindsB[i], Dsp::StateForm::DirectFormII, kCreateTransitionSamples);
        chebyshevButterworth[i]->SetParamsToDefaults();
        // The order is applied after the defaults, so the reset to defaults cannot overwrite it.
        Dsp::ApplyParamById(*chebyshevButterworth[i], Dsp::idOrder, ordersB[i]);
    }
    // Only the two chosen designs get the stored knobs here; the other eight keep their defaults
    // until selected.
    ChooseFilters();
    ApplyKnobs(filterA);
    ApplyKnobs(filterB);
}

void FilterUnit::ChooseFilters() noexcept
{
    // typeA 0, and any value outside 1..3 such as the 5 that RoundedChoice gives for 1.5, picks
    // member 0, the RBJ low-pass.
    filterA = rbj[(typeA >= 1 && typeA <= 3) ? typeA : 0].get();
    // typeB goes through kMemberOfTypeB. Values outside 0..5 are kept in typeB but pick member 0,
    // the 12 dB high-pass.
    filterB =
        chebyshevButterworth[(typeB >= 0 && typeB < kTypesB) ? kMemberOfTypeB[typeB] : 0].get();
}

// Brings a newly chosen design to the stored knob values, because SetCutoff, SetResonance and
// SetTransitionSpeed reach only the designs that were current when they ran.
void FilterUnit::ApplyKnobs(Dsp::SmoothedFilterDesign* design) noexcept
{
    if (!design)
        return;
    SetFilterResonance(design, resonance);
    SetFilterCutoff(design, cutoff);
    design->SetTransitionSamples(transitionSamples);
}

void FilterUnit::SelectFilterA(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    // x 0.5 gives floor(1.5 + 0.5) = 2, band-pass 1, and x 0.49 gives 1. The result is stored as
    // it is, even past 3.
    typeA = RoundedChoice(x, 3);
    ChooseFilters();
    ApplyKnobs(filterA);
}

void FilterUnit::SelectFilterB(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    typeB = RoundedChoice(x, 5);
    ChooseFilters();
    ApplyKnobs(filterB);
}

void FilterUnit::SetCutoff(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    cutoff = x;
    SetFilterCutoff(filterA, x);
    SetFilterCutoff(filterB, x);
}

void FilterUnit::SetResonance(double x) noexcept
{
    if (!std::isfinite(x))
        return;
    resonance = x;
    SetFilterResonance(filterA, x);
    SetFilterResonance(filterB, x);
}

void FilterUnit::SetMorph(double x) noexcept
{
    if (std::isfinite(x))
        morphTarget = x;
}

void FilterUnit::SetDrive(double x) noexcept
{
    saturator.SetAmount(x);
}

void FilterUnit::SetTransitionSpeed(double x) noexcept
{
    // Only NaN is rejected here. ChoiceIndex turns out-of-range values into an end index: -4 gives
    // 0 and 9 gives 2.
    if (x != x)
        return;
    transitionSpeed = ChoiceIndex(x, 2);
    // Index 0 (x below 0.25) is the slow 2048-sample glide; indexes 1 and 2 both use 512.
    transitionSamples = transitionSpeed == 0 ? 2048 : 512;
    if (filterA)
        filterA->SetTransitionSamples(transitionSamples);
    if (filterB)
        filterB->SetTransitionSamples(transitionSamples);
}

void FilterUnit::SetSampleRate(double rate)
{
    sampleRate = rate;
    // The morph smoother's shares are recomputed so its 1 ms time keeps its length at the new
    // rate.
    morph.SetSharesForRate(kSmoothKeep1ms, kSmoothTake1ms, rate);
    for (auto& design : rbj)
        if (design)
            Dsp::ApplyParamById(*design, Dsp::idSampleRate, rate);
    for (auto& design : chebyshevButterworth)
        if (design)
            Dsp::ApplyParamById(*design, Dsp::idSampleRate, rate);
    // All ten cutoffs are remapped after the rate is applied, because SetFilterCutoff reads each
    // design's own rate. The unchosen designs get the cutoff knob here, but not the resonance.
    for (auto& design : rbj)
        SetFilterCutoff(design.get(), cutoff);
    for (auto& design : chebyshevButterworth)
        SetFilterCutoff(design.get(), cutoff);
}

void FilterUnit::SetBlockSize(int frames)
{
    scratchA.Resize(frames);
    scratchB.Resize(frames);
    saturator.SetBlockSize(frames);
}

void FilterUnit::ResetFilters() noexcept
{
    for (auto& design : rbj)
        if (design)
            design->ResetSettled();
    for (auto& design : chebyshevButterworth)
        if (design)
            design->ResetSettled();
}

bool FilterUnit::PassSilence(int frames) noexcept
{
    // Blocks that ProcessBlock would leave alone count as passed: fully bypassed, empty, too long,
    // or no designs yet.
    if (IsFullyBypassed() || frames <= 0 || frames > scratchA.frames || frames > scratchB.frames ||
        !filterA || !filterB)
        return true;
    // Silence stays silence only when both designs are at rest and the saturator passes it. The
    // saturator is asked last, so its own silent step runs only once both filters are known to be
    // at rest.
    if (!filterA->IsAtRest() || !filterB->IsAtRest() || !saturator.PassSilence(frames))
        return false;
    filterA->AdvanceSilence(frames);
    filterB->AdvanceSilence(frames);
    // The morph and the fade step by the same frame count ProcessBlock would use, so later blocks
    // continue from the same state.
    StepSmoother(morph, morphTarget, frames);
    StepFade(*this, frames);
    return true;
}

void FilterUnit::ProcessBlock(StereoBuffer& io, int frames) noexcept
{
    if (IsFullyBypassed() || frames <= 0 || frames > scratchA.frames || frames > scratchB.frames ||
        !filterA || !filterB)
        return;
    // The saturator writes into io itself, so the dry side of a running bypass fade below is the
    // saturated input.
    saturator.ProcessBlock(io, frames);

    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    std::memcpy(scratchA.left, io.left, bytes);
    std::memcpy(scratchA.right, io.right, bytes);
    std::memcpy(scratchB.left, io.left, bytes);
    std::memcpy(scratchB.right, io.right, bytes);
    double* channelsA[2] = {scratchA.left, scratchA.right};
    double* channelsB[2] = {scratchB.left, scratchB.right};
    Dsp::SmoothedFilterDesign::ProcessSideBySide(*filterA, channelsA, *filterB, channelsB, frames);

    // With the morph settled and no fade running, one m serves the whole block. For example, m
    // 0.25 gives 0.75 of A plus 0.25 of B.
    const bool morphHeld = IsSettled(morph, morphTarget);
    if (morphHeld && fadeGain == 1.0) {
        // The loop below with the morph held and no fade running.
        const double m = morph.value;
        for (int i = 0; i < frames; ++i) {
            io.left[i] = (1.0 - m) * scratchA.left[i] + m * scratchB.left[i];
            io.right[i] = (1.0 - m) * scratchA.right[i] + m * scratchB.right[i];
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        // The morph steps per sample only while it is still moving; a held morph keeps its value.
        const double m = morphHeld ? morph.value : morph.Next(morphTarget);
        const double outL = (1.0 - m) * scratchA.left[i] + m * scratchB.left[i];
        const double outR = (1.0 - m) * scratchA.right[i] + m * scratchB.right[i];
        const double g = fadeGain;
        if (g == 1.0) {
            io.left[i] = outL;
            io.right[i] = outR;
        } else {
            // During a fade io still holds the saturated input, so g mixes that dry signal with
            // the filtered one; while bypassing, g falls toward 0.
            io.left[i] = (1.0 - g) * io.left[i] + g * outL;
            io.right[i] = (1.0 - g) * io.right[i] + g * outR;
        }
        // The fade moves on once per frame, including frames where g is 1.
        AdvanceFade();
    }
}

} // namespace Vorelan
