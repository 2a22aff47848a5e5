#include "plugin/MidiReceiver.h"

bool MidiReceiver::Receive(const IMidiEvent& event) noexcept
{
    switch (event.Kind()) {
    case IMidiEvent::kNoteOff:
    case IMidiEvent::kNoteOn:
    case IMidiEvent::kControlChange:
    case IMidiEvent::kPitchBend:
        break;
    default:
        return false;
    }
    if (event.mData1 > 127 || event.mData2 > 127)
        return false;

    IMidiEvent queued = event;
    if (queued.mOffset < 0)
        queued.mOffset = 0;
    return queue.Insert(queued);
}

void MidiReceiver::AdvanceOneSample() noexcept
{
    AdvanceRun(1);
}

namespace {

bool IsNoteMessage(int kind) noexcept
{
    return kind == IMidiEvent::kNoteOff || kind == IMidiEvent::kNoteOn;
}

// Note off, or note on with velocity 0.
bool IsNoteRelease(const IMidiEvent& event) noexcept
{
    return event.Kind() == IMidiEvent::kNoteOff ||
           (event.Kind() == IMidiEvent::kNoteOn && event.mData2 == 0);
}

} // namespace

void MidiReceiver::DeliverNoteRelease(const IMidiEvent& event) noexcept
{
    uint8_t& count = keyCounts[static_cast<size_t>(event.mData1 & 0x7F)];
    if (count == 0)
        return; // a note off for a key that does not sound
    --count;
    if (count == 0)
        noteOffListeners.Call(static_cast<int32_t>(event.mData1),
                              static_cast<int32_t>(event.mData2));
}

void MidiReceiver::Deliver(const IMidiEvent& event) noexcept
{
    const int kind = event.Kind();
    const int32_t offset = event.mOffset;
    if (kind == IMidiEvent::kNoteOn && event.mData2 != 0) {
        uint8_t& count = keyCounts[static_cast<size_t>(event.mData1 & 0x7F)];
        if (count < 255)
            ++count;
        noteOnListeners.Call(static_cast<int32_t>(event.mData1), static_cast<int32_t>(event.mData2),
                             offset);
    } else if (IsNoteMessage(kind)) {
        DeliverNoteRelease(event);
    } else if (kind == IMidiEvent::kPitchBend) {
        // -1 at 0x0000, 0 at the centre 0x2000, 8191/8192 at 0x3FFF.
        const double bend = (event.mData1 + 128.0 * event.mData2 - 8192.0) / 8192.0;
        pitchBendListeners.Call(offset, bend);
    } else if (kind == IMidiEvent::kControlChange) {
        controlChangeListeners.Call(offset, static_cast<int32_t>(event.mData1),
                                    event.mData2 / 127.0);
    }
}

int MidiReceiver::AdvanceRun(int maxFrames) noexcept
{
    if (maxFrames < 1)
        return 0;
    int due = 0;
    while (due < queue.ToDo() && queue.At(due).mOffset <= sampleCounter)
        ++due;
    if (due > 1) {
        // Within one sample, a note off for a key that sounds goes before the events it arrived
        // with, so that a note ending where the next one on its key begins (note off and note on
        // at one offset, in either order) hands over instead of cutting the new note. A note off
        // for a key that does not sound yet keeps its place: a note on and off at one offset
        // still plays a note that ends at once.
        std::array<uint8_t, kKeyCount> earlyReleases{};
        for (int i = 0; i < due; ++i) {
            const IMidiEvent& event = queue.At(i);
            const auto key = static_cast<size_t>(event.mData1 & 0x7F);
            if (IsNoteRelease(event) && keyCounts[key] > 0) {
                DeliverNoteRelease(event);
                ++earlyReleases[key];
            }
        }
        for (int i = 0; i < due; ++i) {
            const IMidiEvent& event = queue.At(i);
            const auto key = static_cast<size_t>(event.mData1 & 0x7F);
            if (IsNoteRelease(event) && earlyReleases[key] > 0)
                --earlyReleases[key];
            else
                Deliver(event);
        }
    } else if (due == 1) {
        Deliver(queue.Front());
    }
    for (int i = 0; i < due; ++i)
        queue.Remove();
    // Every event left is due after the current sample, so the run is at least one sample.
    int frames = maxFrames;
    if (!queue.Empty()) {
        const int64_t gap = int64_t{queue.Front().mOffset} - sampleCounter;
        if (gap < frames)
            frames = static_cast<int>(gap);
    }
    sampleCounter += frames;
    return frames;
}

void MidiReceiver::Flush(int blockFrames) noexcept
{
    queue.Flush(blockFrames);
    sampleCounter = 0;
}

void MidiReceiver::Resize(int blockFrames)
{
    queue.Resize(blockFrames);
}

void MidiReceiver::AddNoteOnListener(void* context, NoteOnCallback callback)
{
    noteOnListeners.Add(context, callback);
}

void MidiReceiver::AddNoteOffListener(void* context, NoteOffCallback callback)
{
    noteOffListeners.Add(context, callback);
}

void MidiReceiver::AddPitchBendListener(void* context, PitchBendCallback callback)
{
    pitchBendListeners.Add(context, callback);
}

void MidiReceiver::AddControlChangeListener(void* context, ControlChangeCallback callback)
{
    controlChangeListeners.Add(context, callback);
}
