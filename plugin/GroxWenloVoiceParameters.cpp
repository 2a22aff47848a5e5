#include "plugin/GroxWenlo.h"
#include "plugin/ParameterTable.h"

#include "engine/voice/VoiceModeLists.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSemitoneStep = 0.05946309435929531; // 2^(1/12) - 1
constexpr double kSemitone = 1.0594630943592953;      // 2^(1/12)

constexpr int kOscillatorIdCount = 21; // ids per oscillator: 0-20, 21-41, 42-62
constexpr int kLfoFrequency = 13;      // offset of "LFO1 Freq." within an oscillator
constexpr int kLfoLink = 14;           // "Link All LFOs To LFO1"
constexpr int kLfoTempoSync = 15;      // "LFO1 Tempo Sync"
constexpr int kLfoFrequencyIds[3] = {13, 34, 55};
constexpr int kLfoLinkIds[3] = {14, 35, 56};
constexpr int kLfoTempoSyncIds[3] = {15, 36, 57};

} // namespace

double PitchBendRangeFromIndex(int index) noexcept
{
    return index >= 0 && index <= 6 ? 2.0 * index : 2.0;
}

void GroxWenlo::ApplyParameterChange(int index)
{
    std::lock_guard guard(GetInstanceLock());
    ApplyVoiceParameter(index);
    ApplyEffectParameter(index);
    UpdateVoiceParameterDisplay(index);
    UpdateEffectParameterDisplay(index);
}

double GroxWenlo::StoreParameterValue(int index) noexcept
{
    const double x = GetParam(index)->Value();
    StoreSlot(index, x);
    return x;
}

void GroxWenlo::ApplyVoiceParameter(int index)
{
    if (index < 0 || index > 95)
        return;
    const double x = StoreParameterValue(index);

    if (index < 3 * kOscillatorIdCount) {
        ApplyOscillatorParameter(index / kOscillatorIdCount + 1, index % kOscillatorIdCount, x);
        return;
    }
    if (index >= 63 && index <= 79) {
        ApplyEnvelopeParameter(index, x);
        return;
    }

    switch (index) {
    case 85: { // "Global transpose": one octave each way
        const double factor = x == 0.5 ? 1.0 : std::pow(kSemitone, 12.0 * (2.0 * x - 1.0));
        program[Vorelan::ProgramValues::kTransposeSlot] = factor;
        voiceManager.ApplyTranspose();
        break;
    }
    case 87: { // "Pitch-Bend Range"
        const int i = ParameterTable::ChoiceIndex(87, x);
        pitchEnvelope.bendRangeIndex = i;
        pitchEnvelope.bendRange = PitchBendRangeFromIndex(i);
        break;
    }
    case 88:
        pitchEnvelope.off = x == 0.0;
        break;
    case 89:
        pitchEnvelope.amount = x;
        break;
    case 90:
        pitchEnvelope.decay = 2.0 * x;
        break;
    case 91:
        pitchEnvelope.power = x > 0.002 ? x : 0.002;
        break;
    case 92:
        pitchEnvelope.drop = x;
        break;
    case 93:
        ForEachVoice([x](Vorelan::Note& voice) {
            voice.unisonCount =
                static_cast<uint16_t>(std::floor(std::clamp(x, 0.0, 1.0) + 0.5) + 1);
        });
        break;
    case 94:
        ForEachVoice([x](Vorelan::Note& voice) {
            const double amounts[5] = {x, x, 0.75 * x, 0.5 * x, 0.25 * x};
            std::copy(amounts, amounts + 5, voice.unisonDetune);
        });
        break;
    case 95:
        ForEachVoice([x](Vorelan::Note& voice) { voice.fmModulator.depth = x; });
        break;
    default: // sub-oscillator 80-84, note mode 86: the voices read the slot
        break;
    }
}

void GroxWenlo::ApplyOscillatorParameter(int oscillator, int k, double x)
{
    switch (k) {
    case 1:
        ForEachVoice([=](Vorelan::Note& voice) { voice.SelectWaveform(oscillator, x); });
        break;
    case 3: { // "Tune": within one semitone, linear in the ratio on each side
        const double factor = x < 0.5 ? 1.0 / (1.0 + (1.0 - 2.0 * x) * kSemitoneStep)
                                      : 1.0 + (2.0 * x - 1.0) * kSemitoneStep;
        ForEachVoice([=](Vorelan::Note& voice) { voice.tuneFactor[oscillator - 1] = factor; });
        break;
    }
    case 7: { // "Pitch": one octave each way
        const double factor = x == 0.5 ? 1.0 : std::pow(kSemitone, 12.0 * (2.0 * x - 1.0));
        ForEachVoice([=](Vorelan::Note& voice) { voice.pitchFactor[oscillator - 1] = factor; });
        break;
    }
    case 11:
        ForEachVoice(
            [=](Vorelan::Note& voice) { voice.oscFilter[oscillator - 1].SelectLeftType(x); });
        break;
    case 12:
        ForEachVoice(
            [=](Vorelan::Note& voice) { voice.oscFilter[oscillator - 1].SelectRightType(x); });
        break;
    case kLfoFrequency:
        voiceManager.SetLfoRate(oscillator, x);
        PropagateLfoLink(kLfoFrequencyIds[oscillator - 1], x);
        break;
    case kLfoLink:
        ApplyLinkSwitch(kLfoLinkIds[oscillator - 1], x);
        break;
    case kLfoTempoSync:
        ApplyLfoTempoSync(oscillator, x);
        break;
    case 16:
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
    const int self = (frequencyId - kLfoFrequency) / kOscillatorIdCount;
    if (Slot(kLfoLinkIds[self]) < 0.5)
        return;
    for (int other = 0; other < 3; ++other)
        if (other != self && Slot(kLfoLinkIds[other]) >= 0.5)
            return;
    for (int other = 0; other < 3; ++other)
        if (other != self)
            SetParamFromGui(kLfoFrequencyIds[other], value);
}

void GroxWenlo::ApplyLinkSwitch(int linkId, double x)
{
    if (!(x > 0.0) || loadingState)
        return;
    for (int other : kLfoLinkIds)
        if (other != linkId && Slot(other) > 0.0) {
            StoreSlot(other, 0.0);
            SetParamFromGui(other, 0.0);
        }
}

void GroxWenlo::ApplyLfoTempoSync(int oscillator, double x)
{
    const int i = ParameterTable::ChoiceIndex(kLfoTempoSyncIds[oscillator - 1], x);
    if (i == 0 || loadingState)
        return;
    const double v = HostTempo() * Vorelan::LfoRateMultiplier(i) / 60.0 / 20.0;
    const int frequencyId = kLfoFrequencyIds[oscillator - 1];
    StoreSlot(frequencyId, std::min(v, 1.0));
    SetParamFromGui(frequencyId, v);
}

void GroxWenlo::ApplyEnvelopeParameter(int id, double x)
{
    if (id == 79) { // "ADSR Envelope Shape" acts on both envelopes
        ForEachVoice([x](Vorelan::Note& voice) {
            voice.volumeEnvelope.SetCurve(x);
            voice.filterEnvelope.SetCurve(x);
        });
        volumeEnvelopeDisplay.SetCurve(x);
        filterEnvelopeDisplay.SetCurve(x);
        return;
    }
    const bool filter = id >= 70;
    const int k = id - (filter ? 70 : 63);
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
    apply(filter ? filterEnvelopeDisplay : volumeEnvelopeDisplay);
}
