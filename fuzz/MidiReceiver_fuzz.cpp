// The MIDI intake and its sample-accurate delivery, driven by an arbitrary stream of operations.
// Input: a sequence of operations, each one byte (byte % 5) and its arguments:
//   0 receive: offset (int16), status, data 1, data 2
//   1 advance: count (byte) samples
//   2 render: frames (uint16 % 4097) samples, then flush by the same frames
//   3 flush: frames (uint16 % 4097) without advancing
//   4 resize: block frames (int32)
//
// Holds: every delivered note off is for a key that sounds (note ons may restart a sounding key);
// the receiver's key flags always match what its listeners were told; keys, velocities, bends and
// controller values lie in their ranges; events come due at their offsets; the queue never holds
// more than its room.

#include "fuzz/FuzzSupport.h"
#include "plugin/MidiReceiver.h"

#include <array>

namespace {

enum Op : uint8_t { kReceive, kAdvance, kRender, kFlush, kResize, kOpCount };

// What the listeners were told, checked as it arrives.
struct Model {
    MidiReceiver* receiver = nullptr;
    std::array<bool, MidiReceiver::kKeyCount> held{}; // per key: on delivered, no off since

    static void NoteOn(void* context, int32_t key, int32_t velocity, int32_t offset)
    {
        auto& m = *static_cast<Model*>(context);
        FUZZ_CHECK(key >= 0 && key < MidiReceiver::kKeyCount);
        FUZZ_CHECK(velocity >= 1 && velocity <= 127);
        FUZZ_CHECK(offset >= 0 && offset <= m.receiver->SampleCounter());
        m.held[key] = true;
    }
    static void NoteOff(void* context, int32_t key, int32_t velocity)
    {
        auto& m = *static_cast<Model*>(context);
        FUZZ_CHECK(key >= 0 && key < MidiReceiver::kKeyCount);
        FUZZ_CHECK(velocity >= 0 && velocity <= 127);
        FUZZ_CHECK(m.held[key]);
        m.held[key] = false;
    }
    static void PitchBend(void* context, int32_t offset, double bend)
    {
        auto& m = *static_cast<Model*>(context);
        FUZZ_CHECK(offset >= 0 && offset <= m.receiver->SampleCounter());
        FUZZ_CHECK(bend >= -1.0 && bend < 1.0);
    }
    static void ControlChange(void* context, int32_t offset, int32_t controller, double value)
    {
        auto& m = *static_cast<Model*>(context);
        FUZZ_CHECK(offset >= 0 && offset <= m.receiver->SampleCounter());
        FUZZ_CHECK(controller >= 0 && controller <= 127);
        FUZZ_CHECK(value >= 0.0 && value <= 1.0);
    }
};

void CheckConsistent(const MidiReceiver& receiver, const Model& model)
{
    for (int key = 0; key < MidiReceiver::kKeyCount; ++key)
        FUZZ_CHECK(receiver.IsKeyHeld(key) == model.held[key]);
    FUZZ_CHECK(!receiver.IsKeyHeld(-1) && !receiver.IsKeyHeld(MidiReceiver::kKeyCount));
    const IMidiEventQueue& queue = receiver.Queue();
    FUZZ_CHECK(queue.ToDo() >= 0 && queue.ToDo() <= queue.Capacity());
    FUZZ_CHECK(queue.Capacity() <= IMidiEventQueue::kMaxCapacity);
}

void WriteSeeds(const std::filesystem::path& dir)
{
    auto receive = [](fuzz::ByteWriter& w, int16_t offset, uint8_t status, uint8_t d1,
                      uint8_t d2) -> fuzz::ByteWriter& {
        return w.U8(kReceive).U16(static_cast<uint16_t>(offset)).U8(status).U8(d1).U8(d2);
    };
    auto render = [](fuzz::ByteWriter& w, uint16_t frames) -> fuzz::ByteWriter& {
        return w.U8(kRender).U16(frames);
    };

    fuzz::ByteWriter chord; // a chord, held across blocks, released by note on velocity 0
    render(receive(receive(receive(chord, 0, 0x90, 60, 100), 10, 0x90, 64, 90), 20, 0x91, 67, 80),
           64);
    render(receive(receive(chord, 5, 0x80, 60, 0), 3000, 0x90, 64, 0), 64);
    render(chord, 4096);
    fuzz::WriteSeed(dir, "chord", chord.bytes);

    fuzz::ByteWriter controllers; // bends at both ends, controllers, a repeated note on
    receive(controllers, 0, 0xE0, 0, 0);
    receive(controllers, 1, 0xE3, 127, 127);
    receive(controllers, 2, 0xB0, 1, 127);
    receive(controllers, -7, 0xB0, 74, 0);
    receive(controllers, 4, 0x90, 36, 127);
    receive(controllers, 4, 0x90, 36, 127);
    controllers.U8(kAdvance).U8(8).U8(kFlush).U16(8);
    fuzz::WriteSeed(dir, "controllers", controllers.bytes);

    fuzz::ByteWriter dropped; // kinds and data bytes that intake drops, then a resize
    receive(dropped, 0, 0xA0, 60, 10);
    receive(dropped, 0, 0xF8, 0, 0);
    receive(dropped, 0, 0x90, 200, 100);
    receive(dropped, 0, 0x90, 60, 128);
    dropped.U8(kResize).U32(8192);
    receive(dropped, 100, 0x90, 61, 1);
    render(dropped, 128);
    dropped.U8(kResize).U32(static_cast<uint32_t>(-5));
    fuzz::WriteSeed(dir, "dropped", dropped.bytes);

    fuzz::ByteWriter flood; // more events than the queue's first room
    for (int i = 0; i < 1100; ++i)
        receive(flood, static_cast<int16_t>(i % 300), 0x90, static_cast<uint8_t>(i % 128), 64);
    render(flood, 512);
    fuzz::WriteSeed(dir, "flood", flood.bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::WriteSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiReceiver receiver;
    Model model;
    model.receiver = &receiver;
    receiver.AddNoteOnListener(&model, &Model::NoteOn);
    receiver.AddNoteOffListener(&model, &Model::NoteOff);
    receiver.AddPitchBendListener(&model, &Model::PitchBend);
    receiver.AddControlChangeListener(&model, &Model::ControlChange);

    fuzz::ByteReader in(data, size);
    while (!in.Empty()) {
        switch (in.U8() % kOpCount) {
        case kReceive: {
            IMidiEvent event;
            event.mOffset = in.I16();
            event.mStatus = in.U8();
            event.mData1 = in.U8();
            event.mData2 = in.U8();
            const int kind = event.Kind();
            const bool kept = kind == IMidiEvent::kNoteOff || kind == IMidiEvent::kNoteOn ||
                              kind == IMidiEvent::kControlChange || kind == IMidiEvent::kPitchBend;
            const int queued = receiver.Queue().ToDo();
            const bool full = queued >= receiver.Queue().Capacity();
            const bool taken = receiver.Receive(event);
            if (!kept || event.mData1 > 127 || event.mData2 > 127)
                FUZZ_CHECK(!taken);
            // A full queue takes a nearer event in place of its farthest one.
            FUZZ_CHECK(receiver.Queue().ToDo() == queued + (taken && !full ? 1 : 0));
            break;
        }
        case kAdvance: {
            const int count = in.U8();
            for (int i = 0; i < count; ++i)
                receiver.AdvanceOneSample();
            break;
        }
        case kRender: {
            const int frames = in.U16() % 4097;
            for (int i = 0; i < frames; ++i) {
                receiver.AdvanceOneSample();
                // Nothing due in this sample or earlier is left behind.
                FUZZ_CHECK(receiver.Queue().Empty() ||
                           receiver.Queue().Front().mOffset >= receiver.SampleCounter());
            }
            receiver.Flush(frames);
            break;
        }
        case kFlush:
            receiver.Flush(in.U16() % 4097);
            FUZZ_CHECK(receiver.SampleCounter() == 0);
            break;
        case kResize:
            receiver.Resize(in.I32());
            break;
        }
        CheckConsistent(receiver, model);
    }
    return 0;
}
