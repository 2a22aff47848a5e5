/*
 * Carries a changed parameter into the sound engine. ApplyParameterChange takes the instance lock
 * and hands the id to the voice and effect appliers. ApplyVoiceParameter first writes the
 * parameter's value into its program slot, then dispatches by id range to the oscillator, envelope
 * or single-parameter cases, which push the value into every voice, the pitch envelope or the
 * voice manager. LFO rates also pass through tempo sync and link propagation, and both stand down
 * while loadingState is set, so the values of a loading state do not overwrite one another.
 */
#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/voice/VoiceModeLists.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSemitoneStep = 0.05946309435929531; // 2^(1/12) - 1
constexpr double kSemitone = 1.0594630943592953;      // 2^(1/12)

// Ids per oscillator: 0-20, 21-41, 42-62. An id's offset within its oscillator is named by
// oscillator 1's id, whose offset it is (oscillator 1 starts at 0).
constexpr int kOscillatorIdCount = ParamId::kOsc2OnOff - ParamId::kOsc1OnOff;
// The three oscillators hold equal, consecutive id blocks starting at 0, which is what makes index
// / kOscillatorIdCount the oscillator and index % kOscillatorIdCount the offset below.
static_assert(ParamId::kOsc1OnOff == 0 && ParamId::kOsc3OnOff == 2 * kOscillatorIdCount);
constexpr int kLfoFrequencyIds[3] = {ParamId::kOscModFrequency1, ParamId::kOscModFrequency2,
                                     ParamId::kOscModFrequency3};
constexpr int kLfoLinkIds[3] = {ParamId::kOsc1LfoLinkAll, ParamId::kOsc2LfoLinkAll,
                                ParamId::kOsc3LfoLinkAll};
constexpr int kLfoTempoSyncIds[3] = {ParamId::kOsc1LfoTempoSync, ParamId::kOsc2LfoTempoSync,
                                     ParamId::kOsc3LfoTempoSync};

} // namespace

// Twice the choice index for indices 0 to 6, and 2.0 for anything else: index 3 gives 6.0, while
// index 7 or -1 falls back to 2.0.
double PitchBendRangeFromIndex(int index) noexcept
{
    return index >= 0 && index <= 6 ? 2.0 * index : 2.0;
}

void GroxWenlo::ApplyParameterChange(int index)
{
    std::lock_guard guard(GetInstanceLock());
    ApplyVoiceParameter(index);
    ApplyEffectParameter(index);
}

void GroxWenlo::UpdateDisplay(int id)
{
    view->UpdateDisplay(id);
}

double GroxWenlo::StoreParameterValue(int index) noexcept
{
    const double x = GetParam(index)->Value();
    StoreSlot(index, x);
    return x;
}

void GroxWenlo::ApplyVoiceParameter(int index)
{
    // Ids past kFmAmount are not voice parameters; ApplyParameterChange passes them on to
    // ApplyEffectParameter next.
    if (index < 0 || index > ParamId::kFmAmount)
        return;
    // The slot is written before any case runs, so link and tempo-sync checks that read Slot see
    // the new value.
    const double x = StoreParameterValue(index);

    // With 21 ids per oscillator, id 30 gives oscillator 30 / 21 + 1 = 2 and offset 9, the offset
    // of oscillator 1's id 9.
    if (index < 3 * kOscillatorIdCount) {
        ApplyOscillatorParameter(index / kOscillatorIdCount + 1, index % kOscillatorIdCount, x);
        return;
    }
    if (index >= ParamId::kEnvAttack && index <= ParamId::kAdsrShape) {
        ApplyEnvelopeParameter(index, x);
        return;
    }

    switch (index) {
    case ParamId::kGlobalTranspose: { // "Global transpose": one octave each way
        // x = 0.75 gives 12 * 0.5 = 6 semitones, a factor of about 1.414. The exact 1.0 at 0.5
        // keeps the centre free of pow rounding.
        const double factor = x == 0.5 ? 1.0 : std::pow(kSemitone, 12.0 * (2.0 * x - 1.0));
        program[Vorelan::ProgramValues::kTransposeSlot] = factor;
        voiceManager.ApplyTranspose();
        break;
    }
    case ParamId::kPitchBendRange: { // "Pitch-Bend Range"
        const int i = ParameterTable::ChoiceIndex(ParamId::kPitchBendRange, x);
        pitchEnvelope.bendRangeIndex = i;
        pitchEnvelope.bendRange = PitchBendRangeFromIndex(i);
        break;
    }
    case ParamId::kPitchOnOff:
        pitchEnvelope.off = x == 0.0;
        break;
    case ParamId::kPitchAmount:
        pitchEnvelope.amount = x;
        break;
    case ParamId::kPitchDuration:
        pitchEnvelope.decay = 2.0 * x;
        break;
    case ParamId::kPitchPower:
        // The floor of 0.002 keeps the envelope's power away from zero.
        pitchEnvelope.power = x > 0.002 ? x : 0.002;
        break;
    case ParamId::kPitchDown:
        pitchEnvelope.drop = x;
        break;
    case ParamId::kUnisonVoices:
        ForEachVoice([x](Vorelan::Note& voice) {
            // The count is the choice index plus one, so the first choice plays one voice.
            voice.unisonCount = static_cast<uint16_t>(Vorelan::ChoiceIndex(x, 1) + 1);
        });
        break;
    case ParamId::kUnisonDetune:
        ForEachVoice([x](Vorelan::Note& voice) {
            // The first two unison voices detune by the full amount, and the next three by three
            // quarters, a half and a quarter.
            const double amounts[5] = {x, x, 0.75 * x, 0.5 * x, 0.25 * x};
            std::copy(amounts, amounts + 5, voice.unisonDetune);
        });
        break;
    case ParamId::kFmAmount:
        ForEachVoice([x](Vorelan::Note& voice) { voice.fmModulator.depth = x; });
        break;
    default: // sub-oscillator, note mode: the voices read the slot
        break;
    }
}

void GroxWenlo::ApplyOscillatorParameter(int oscillator, int k, double x)
{
    // k: the offset within the oscillator, named by oscillator 1's id.
    switch (k) {
    case ParamId::kOscWaveform1:
        ForEachVoice([=](Vorelan::Note& voice) { voice.SelectWaveform(oscillator, x); });
        break;
    case ParamId::kOscFreq1: { // "Tune": within one semitone, linear in the ratio on each side
        // x = 0 gives 1 / 2^(1/12), a semitone down, and x = 1 gives 2^(1/12). x = 0.25 gives 1 /
        // (1 + 0.5 * kSemitoneStep), about 0.972.
        const double factor = x < 0.5 ? 1.0 / (1.0 + (1.0 - 2.0 * x) * kSemitoneStep)
                                      : 1.0 + (2.0 * x - 1.0) * kSemitoneStep;
        ForEachVoice([=](Vorelan::Note& voice) { voice.tuneFactor[oscillator - 1] = factor; });
        break;
    }
    case ParamId::kOscPitch1: { // "Pitch": one octave each way
        const double factor = x == 0.5 ? 1.0 : std::pow(kSemitone, 12.0 * (2.0 * x - 1.0));
        ForEachVoice([=](Vorelan::Note& voice) { voice.pitchFactor[oscillator - 1] = factor; });
        break;
    }
    case ParamId::kOscFilterType1Left:
        ForEachVoice(
            [=](Vorelan::Note& voice) { voice.oscFilter[oscillator - 1].SelectLeftType(x); });
        break;
    case ParamId::kOscFilterType1Right:
        ForEachVoice(
            [=](Vorelan::Note& voice) { voice.oscFilter[oscillator - 1].SelectRightType(x); });
        break;
    case ParamId::kOscModFrequency1:
        // A true result means the rate was replaced by the tempo's rate and comes back through the
        // parameter path. Applying x here would play the rate that was just overridden.
        if (KeepSyncedRate(kLfoFrequencyIds[oscillator - 1], kLfoTempoSyncIds[oscillator - 1]))
            break; // applied again with the tempo's rate
        voiceManager.SetLfoRate(oscillator, x);
        PropagateLfoLink(kLfoFrequencyIds[oscillator - 1], x);
        break;
    case ParamId::kOsc1LfoLinkAll:
        ApplyLinkSwitch(kLfoLinkIds[oscillator - 1], x);
        break;
    case ParamId::kOsc1LfoTempoSync:
        ApplyLfoTempoSync(oscillator, x);
        break;
    case ParamId::kOsc1LfoMode:
        voiceManager.SetLfoSignalType(oscillator, x);
        break;
    default: // on/off, phase, volume, saturation, pan, filter values, LFO amounts: slot only
        break;
    }
}

void GroxWenlo::PropagateLfoLink(int frequencyId, double value)
{
    if (loadingState)
        return; // a saved state already holds the linked rates
    // kOscModFrequency2 gives self 1. The rate spreads only when this LFO alone is linked. The
    // other rates then re-enter through ReplaceParam, but their links are off, so the propagation
    // stops after one step.
    const int self = (frequencyId - ParamId::kOscModFrequency1) / kOscillatorIdCount;
    if (Slot(kLfoLinkIds[self]) < 0.5)
        return;
    for (int other = 0; other < 3; ++other)
        if (other != self && Slot(kLfoLinkIds[other]) >= 0.5)
            return;
    for (int other = 0; other < 3; ++other)
        if (other != self)
            ReplaceParam(kLfoFrequencyIds[other], value);
}

void GroxWenlo::ApplyLinkSwitch(int linkId, double x)
{
    // Turning one link on turns the others off, in the slot first and then through the host.
    // Turning a link off changes nothing else.
    if (!(x > 0.0) || loadingState)
        return;
    for (int other : kLfoLinkIds)
        if (other != linkId && Slot(other) > 0.0) {
            StoreSlot(other, 0.0);
            SetParamFromGui(other, 0.0);
        }
}

void GroxWenlo::ApplyEnvelopeParameter(int id, double x)
{
    if (id == ParamId::kAdsrShape) { // "ADSR Envelope Shape" acts on both envelopes
        ForEachVoice([x](Vorelan::Note& voice) {
            voice.volumeEnvelope.SetCurve(x);
            voice.filterEnvelope.SetCurve(x);
        });
        return;
    }
    // The filter envelope's ids follow the volume envelope's, so k is the same offset for both: 0
    // to 4 select attack, decay, sustain, release and time scale.
    const bool filter = id >= ParamId::kFilterAttack;
    const int k = id - (filter ? ParamId::kFilterAttack : ParamId::kEnvAttack);
    if (k > 4)
        return; // velocity, amount and the two routings: slot only
    auto apply = [k, x](Vorelan::AdsrEnvelope& envelope) {
        switch (k) {
        case 0:
            envelope.SetAttack(x);
            break;
        case 1:
            envelope.SetDecay(x);
            break;
        case 2:
            envelope.SetSustain(x);
            break;
        case 3:
            envelope.SetRelease(x);
            break;
        case 4:
            envelope.SetTimeScale(x);
            break;
        }
    };
    ForEachVoice(
        [&](Vorelan::Note& voice) { apply(filter ? voice.filterEnvelope : voice.volumeEnvelope); });
}
