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

int MidiReceiver::AdvanceRun(int maxFrames) noexcept
{
    if (maxFrames < 1)
        return 0;
    while (!queue.Empty() && queue.Front().mOffset <= sampleCounter) {
        const IMidiEvent event = queue.Front();
        queue.Remove();

        const int kind = event.Kind();
        const bool hasKey = kind == IMidiEvent::kNoteOff || kind == IMidiEvent::kNoteOn ||
                            kind == IMidiEvent::kPolyPressure;
        const int32_t key = event.mData1;
        const int32_t velocity = event.mData2;
        const int32_t offset = event.mOffset;

        if (kind == IMidiEvent::kNoteOn && velocity != 0) {
            uint8_t& held = keyFlags[static_cast<size_t>(key & 0x7F)];
            if (held == 0) {
                held = 1;
                noteOnListeners.Call(key, velocity, offset);
            }
            continue;
        }

        // Note off, or note on with velocity 0: releases only a held key.
        if (hasKey) {
            uint8_t& held = keyFlags[static_cast<size_t>(key & 0x7F)];
            if (held != 0) {
                held = 0;
                noteOffListeners.Call(key, velocity);
            }
        }
        if (kind == IMidiEvent::kPitchBend) {
            // -1 at 0x0000, 0 at the centre 0x2000, 8191/8192 at 0x3FFF.
            const double bend = (event.mData1 + 128.0 * event.mData2 - 8192.0) / 8192.0;
            pitchBendListeners.Call(offset, bend);
        } else if (kind == IMidiEvent::kControlChange) {
            controlChangeListeners.Call(offset, static_cast<int32_t>(event.mData1),
                                        event.mData2 / 127.0);
        }
    }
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
