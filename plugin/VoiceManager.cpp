#include "plugin/VoiceManager.h"

#include "engine/core/ProgramValues.h"
#include "engine/modulation/PitchEnvelope.h"
#include "engine/voice/VoiceLinks.h"
#include "plugin/MidiReceiver.h"

#include <cmath>
#include <cstdio>

using Vorelan::Note;

namespace {

constexpr double kSemitoneRatio = 1.0594630943592953; // 2^(1/12)

constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};

} // namespace

VoiceManager::VoiceManager()
{
    for (int i = 0; i < kVoiceCount; ++i)
        voices[i].SeedNoise(static_cast<uint32_t>(i));
    ResetPendingEvents();
}

void VoiceManager::Attach(const VoiceManagerLinks& newLinks)
{
    links = newLinks;
    Vorelan::VoiceLinks voiceLinks;
    voiceLinks.program = links.program != nullptr ? links.program->data() : nullptr;
    voiceLinks.pitchBendFactor = links.pitchBendRecord;
    voiceLinks.waves = links.waves;
    voiceLinks.pitchEnvelope = links.pitchEnvelope;
    voiceLinks.hostTempo = links.hostTempo;
    for (Note& voice : voices)
        voice.SetLinks(voiceLinks);
}

void VoiceManager::RegisterWith(MidiReceiver& receiver)
{
    receiver.AddNoteOnListener(this, &VoiceManager::NoteOn);
    receiver.AddNoteOffListener(this, &VoiceManager::NoteOff);
    receiver.AddPitchBendListener(this, &VoiceManager::QueuePitchBend);
}

void VoiceManager::NoteOn(void* context, int32_t key, int32_t velocity, int32_t offset) noexcept
{
    static_cast<VoiceManager*>(context)->StartNote(key, velocity, offset);
}

void VoiceManager::NoteOff(void* context, int32_t key, int32_t /*velocity*/) noexcept
{
    static_cast<VoiceManager*>(context)->ReleaseKey(key);
}

void VoiceManager::QueuePitchBend(void* context, int32_t /*offset*/, double bend) noexcept
{
    static_cast<VoiceManager*>(context)->ParkPitchBend(bend);
}

void VoiceManager::StartNote(int32_t key, int32_t velocity, int32_t offset) noexcept
{
    // A key that still sounds (held or releasing) restarts: its voice fades out quickly while a
    // fresh voice takes the note, so repeated notes on one key never pile up voices.
    Note* sounding = nullptr;
    for (Note& v : voices)
        if (v.IsActive() && !v.IsChoking() && v.GetNoteNumber() == key) {
            sounding = &v;
            break;
        }
    Note* voice = nullptr;
    if (sounding == nullptr || sounding->GetSamplesSinceTrigger() != 0) {
        for (Note& v : voices)
            if (!v.IsActive()) {
                voice = &v;
                break;
            }
    }
    if (voice == nullptr && sounding != nullptr) {
        // Started in this same frame, so nothing of it was heard yet (a host repeating a note on
        // at one offset), or no free voice for a crossfade: the sounding one restarts in place.
        // Either way the key keeps one voice, never a stack of them in phase.
        sounding->Stop();
        voice = sounding;
        sounding = nullptr;
    }
    if (voice == nullptr)
        return; // all 64 sound: the note is dropped, nothing is stolen
    if (sounding != nullptr)
        sounding->Choke();

    voice->SetPitch(key);
    voice->Trigger(velocity);
    voice->SetStartOffset(offset);
    activeListStale = true;

    if (!IsAttached())
        return;
    const double hz =
        voice->GetBaseFrequency() * (*links.program)[Vorelan::ProgramValues::kTransposeSlot];
    lastNoteFrequency = hz;
    lastNoteRecord.store(MakeNoteRecord(hz, key), std::memory_order_release);
}

void VoiceManager::ReleaseKey(int32_t key) noexcept
{
    for (Note& voice : voices)
        if (voice.IsActive() && !voice.IsChoking() && voice.GetNoteNumber() == key)
            voice.Release();
}

void VoiceManager::ParkPitchBend(double bend) noexcept
{
    if (pendingTaken >= kPendingSlots) {
        // Full: every slot is due this sample and applied in slot order, so drop the oldest and
        // keep the newest last; the wheel's latest position always wins.
        for (int s = 1; s < kPendingSlots; ++s)
            pending[s - 1] = pending[s];
        pendingTaken = kPendingSlots - 1;
    }
    PendingEvent& slot = pending[pendingTaken++];
    slot.free = false;
    slot.delay = 0; // the receiver delivers a bend at its own offset already
    slot.type = kPitchBendType;
    slot.value = bend;
}

void VoiceManager::Tick() noexcept
{
    RenderRun(1);
}

void VoiceManager::RenderRun(int frames) noexcept
{
    const bool attached = IsAttached();
    const double range = attached ? links.pitchEnvelope->bendRange : 2.0; // semitones

    // Every parked bend is due in the sample it was delivered in, the run's first; later ones
    // win.
    for (int s = 0; s < pendingTaken; ++s) {
        PendingEvent& slot = pending[s];
        if (attached && slot.type == kPitchBendType) {
            const double target = std::pow(kSemitoneRatio, range * slot.value);
            if (std::isfinite(target))
                bendTarget = target;
        }
        slot = PendingEvent{};
    }
    pendingTaken = 0;

    if (activeListStale)
        RebuildActiveList();
    double* const record = links.pitchBendRecord;
    while (frames > 0) {
        const int count = frames < kRunFrames ? frames : kRunFrames;
        // Sample i reads the factor the record holds when it starts, the one smoothed at the
        // end of sample i - 1; the voices read the record itself (1 without one).
        for (int i = 0; i < count; ++i) {
            runBend[i] = record != nullptr ? record[0] : 1.0;
            const double bend = smoothedBend.Next(bendTarget);
            if (record != nullptr)
                record[0] = bend;
        }
        // Within a run the voices do not touch one another, so each renders all of it at once.
        for (int n = 0; n < activeListCount; ++n)
            voices[activeList[n]].RenderRun(runBend, count);
        frames -= count;
    }
}

void VoiceManager::MixActiveVoices(Vorelan::StereoBuffer& main, double* sub, double* volumeSignal,
                                   double* filterSignal, double* scope, int frames) noexcept
{
    // Each frame's scope record is the last voice's that mixes the frame: a voice before one that
    // mixes the whole block leaves the scope alone rather than write records that are then
    // written over.
    // Only the listed voices can sound: a voice starts only through a note, which marks the list
    // stale.
    if (activeListStale)
        RebuildActiveList();
    bool scopeTaken[kVoiceCount];
    bool taken = false;
    for (int n = activeListCount - 1; n >= 0; --n) {
        const Vorelan::Note& voice = voices[activeList[n]];
        scopeTaken[n] = taken;
        taken = taken || (voice.IsActive() && voice.MixesFromBlockStart());
    }
    // A voice whose envelopes end in the mix goes idle there and leaves the list. Voices mix in
    // pairs, in list order, which shares their filter passes.
    int kept = 0;
    int mixes = 0; // the lane set of the next mix
    for (int n = 0; n < activeListCount; ++n) {
        Vorelan::Note& voice = voices[activeList[n]];
        if (!voice.IsActive())
            continue;
        Vorelan::OscFilterUnit::UseKeptLanes(*filterLanes, mixes++);
        int m = n + 1;
        while (m < activeListCount && !voices[activeList[m]].IsActive())
            ++m;
        if (m == activeListCount) {
            voice.MixOscillators(main, sub, volumeSignal, filterSignal,
                                 scopeTaken[n] ? nullptr : scope, frames, filterLanes.get());
            if (voice.IsActive())
                activeList[kept++] = activeList[n];
            continue;
        }
        Vorelan::Note& next = voices[activeList[m]];
        Vorelan::Note::MixTwoVoices(voice, next, main, sub, volumeSignal, filterSignal,
                                    scopeTaken[n] ? nullptr : scope,
                                    scopeTaken[m] ? nullptr : scope, frames, filterLanes.get());
        if (voice.IsActive())
            activeList[kept++] = activeList[n];
        if (next.IsActive())
            activeList[kept++] = activeList[m];
        n = m;
    }
    activeListCount = kept;
}

void VoiceManager::RebuildActiveList() noexcept
{
    activeListCount = 0;
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[i].IsActive())
            activeList[activeListCount++] = static_cast<uint8_t>(i);
    activeListStale = false;
}

void VoiceManager::ResetPendingEvents() noexcept
{
    for (PendingEvent& slot : pending)
        slot = PendingEvent{};
    pendingTaken = 0;
}

void VoiceManager::ReturnToRest() noexcept
{
    for (int i = 0; i < kVoiceCount; ++i)
        voices[i].ReturnToRest(static_cast<uint32_t>(i));
    ResetPendingEvents();
    bendTarget = 1.0;
    smoothedBend.SnapTo(1.0);
    if (links.pitchBendRecord != nullptr)
        links.pitchBendRecord[0] = 1.0;
    activeListStale = true;
}

void VoiceManager::SetSampleRate(double rate)
{
    for (Note& voice : voices)
        voice.SetSampleRate(rate);
    smoothedBend.SetSharesForRate(Vorelan::kSmoothKeep1ms, Vorelan::kSmoothTake1ms, rate);
    activeListStale = true;
}

void VoiceManager::EnsureBlockBuffers(int frames)
{
    for (Note& voice : voices)
        voice.EnsureBlockBuffers(frames);
}

void VoiceManager::SetLfoSignalType(int oscillator, double value) noexcept
{
    if (oscillator < 1 || oscillator > Note::kOscillators)
        return;
    for (Note& voice : voices)
        voice.lfo[oscillator - 1].SetSignalType(value);
}

void VoiceManager::SetLfoRate(int oscillator, double rate) noexcept
{
    if (oscillator < 1 || oscillator > Note::kOscillators)
        return;
    for (Note& voice : voices)
        voice.lfo[oscillator - 1].SetRate(rate);
}

void VoiceManager::ApplyTranspose() noexcept
{
    if (links.program == nullptr)
        return;
    const double factor = (*links.program)[Vorelan::ProgramValues::kTransposeSlot];
    for (Note& voice : voices)
        voice.ApplyTranspose(factor);
}

int VoiceManager::ActiveVoiceCount() const noexcept
{
    int count = 0;
    for (const Note& voice : voices)
        count += voice.IsActive() ? 1 : 0;
    return count;
}

namespace {

// Fields of a note record, from the top bit down: set (1), negative (1), key (8, 0xFF for none
// outside 0..127), hundredths of a hertz (54).
constexpr uint64_t kRecordSet = uint64_t{1} << 63;
constexpr uint64_t kRecordNegative = uint64_t{1} << 62;
constexpr int kRecordKeyShift = 54;
constexpr uint64_t kRecordNoKey = 0xFF;
constexpr uint64_t kRecordHundredthsMask = (uint64_t{1} << kRecordKeyShift) - 1;

} // namespace

uint64_t VoiceManager::MakeNoteRecord(double hz, int32_t key) noexcept
{
    if (!std::isfinite(hz))
        hz = 0.0;
    const double hundredths = std::round(std::fabs(hz) * 100.0);
    // A frequency beyond the field reads 0, as a non-finite one does.
    const uint64_t cents = hundredths < static_cast<double>(kRecordHundredthsMask)
                               ? static_cast<uint64_t>(hundredths)
                               : 0;
    const uint64_t keyField = key >= 0 && key <= 127 ? static_cast<uint64_t>(key) : kRecordNoKey;
    return kRecordSet | (hz < 0.0 && cents != 0 ? kRecordNegative : 0) |
           keyField << kRecordKeyShift | cents;
}

void VoiceManager::FormatNoteRecord(uint64_t record, char* out, size_t size) noexcept
{
    if (out == nullptr || size == 0)
        return;
    out[0] = '\0';
    if ((record & kRecordSet) == 0)
        return;
    const uint64_t key = (record >> kRecordKeyShift) & 0xFF;
    char name[16] = "";
    if (key <= 127)
        std::snprintf(name, sizeof name, "%s%d", kNoteNames[key % 12], static_cast<int>(key / 12));
    // Fixed two decimals from whole hundredths, so the process locale cannot change the point.
    const unsigned long long cents = record & kRecordHundredthsMask;
    std::snprintf(out, size, "%s%llu.%02lluHz [%s]", (record & kRecordNegative) != 0 ? "-" : "",
                  cents / 100, cents % 100, name);
}

void VoiceManager::FormatBaseFrequencyText(double hz, int32_t key, char* out, size_t size) noexcept
{
    FormatNoteRecord(MakeNoteRecord(hz, key), out, size);
}
