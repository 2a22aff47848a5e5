// The VST3 module's component state with arbitrary bytes: setState over the instrument, fed by an
// in-memory stream that hands its bytes out in odd pieces and fails a read at a chosen call, as
// hosts' streams (files, network drives, project archives) do. The state is the instrument's
// chunk (5372 bytes) followed by a 32-bit bypass flag. Input:
//   piece sizes: two bytes A and B; read calls deliver A, B, A, B, ... bytes at most (0: as many
//     as asked)
//   failing read: uint16 call number (1-based; 0: no read fails), then one byte for how it fails
//     (% 3): 0 an error and nothing read, 1 success with nothing read (the stream ends early),
//     2 half the piece delivered, then an error
//   the rest: the stream's bytes
//
// Holds:
// - setState succeeds only when every byte of the state arrived;
// - a refused state changes nothing: getState gives the same bytes as before;
// - an accepted state keeps its value count and a bypass flag of 0 or 1 (1 when the stream's
//   flag is not 0), saves back through getState to bytes that load back (accepted, in one piece
//   and in pieces of 7 bytes) to the same saved bytes;
// - afterwards a note renders finite output within the clip level, through the process call
//   and, when the loaded state bypasses the outputs, straight from the instrument.

#include "fuzz/GroxWenloSupport.h"
#include "platform/iplug/vst3/IPlugVST3.h"

#include "travesty/audio_processor.h"
#include "travesty/bstream.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRenderFrames = 256;                          // frames rendered after a load
constexpr size_t kStreamBytes = GroxWenlo::kStateBytes + 4; // state, then the bypass flag

template <typename Table> Table* Vtbl(void* object)
{
    return *static_cast<Table**>(object);
}

v3_result V3_API NoInterface(void*, const v3_tuid, void** obj)
{
    *obj = nullptr;
    return V3_NO_INTERFACE;
}
uint32_t V3_API StaticRef(void*)
{
    return 1;
}

enum FailKind : uint8_t { kError, kEarlyEnd, kHalfThenError, kFailKinds };

// An IBStream over bytes in memory: writes append; reads come in pieces and may fail.
struct Stream {
    struct Table : v3_funknown {
        v3_bstream stream;
    };

    static v3_result V3_API Read(void* self, void* buffer, int32_t wanted, int32_t* done)
    {
        auto* s = static_cast<Stream*>(self);
        ++s->readCalls;
        int32_t limit = s->readCalls % 2 ? s->pieceA : s->pieceB;
        if (limit == 0)
            limit = wanted;
        int32_t n = std::min({wanted, limit, static_cast<int32_t>(s->bytes.size() - s->position)});
        n = std::max(n, 0);
        v3_result result = V3_OK;
        if (s->readCalls == s->failingCall) {
            if (s->failKind == kHalfThenError) {
                n /= 2;
                result = V3_FALSE;
            } else {
                n = 0;
                result = s->failKind == kError ? V3_FALSE : V3_OK;
            }
        }
        if (buffer != nullptr && n > 0)
            std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
        s->position += static_cast<size_t>(n);
        if (result == V3_OK)
            s->delivered += static_cast<size_t>(n);
        if (done != nullptr)
            *done = n;
        return result;
    }
    static v3_result V3_API Write(void* self, void* buffer, int32_t size, int32_t* done)
    {
        auto* s = static_cast<Stream*>(self);
        const auto* data = static_cast<const uint8_t*>(buffer);
        const int32_t n = std::max(size, 0);
        s->bytes.insert(s->bytes.end(), data, data + n);
        if (done != nullptr)
            *done = n;
        return V3_OK;
    }
    static v3_result V3_API Seek(void* self, int64_t pos, int32_t mode, int64_t* result)
    {
        auto* s = static_cast<Stream*>(self);
        const int64_t base = mode == V3_SEEK_SET   ? 0
                             : mode == V3_SEEK_CUR ? static_cast<int64_t>(s->position)
                                                   : static_cast<int64_t>(s->bytes.size());
        s->position = static_cast<size_t>(
            std::clamp<int64_t>(base + pos, 0, static_cast<int64_t>(s->bytes.size())));
        if (result != nullptr)
            *result = static_cast<int64_t>(s->position);
        return V3_OK;
    }
    static v3_result V3_API Tell(void* self, int64_t* pos)
    {
        if (pos != nullptr)
            *pos = static_cast<int64_t>(static_cast<Stream*>(self)->position);
        return V3_OK;
    }
    static inline const Table kTable = {{&NoInterface, &StaticRef, &StaticRef},
                                        {&Read, &Write, &Seek, &Tell}};

    v3_bstream** Handle() { return reinterpret_cast<v3_bstream**>(this); }

    const Table* table = &kTable; // must come first: the host object's function table
    Bytes bytes;                  // the stream's contents
    size_t position = 0;          // next byte to read
    int32_t pieceA = 0;           // bytes per odd-numbered read call at most, 0 = no limit
    int32_t pieceB = 0;           // bytes per even-numbered read call at most, 0 = no limit
    int readCalls = 0;            // read calls so far
    int failingCall = 0;          // read call that fails, 0 = none
    FailKind failKind = kError;   // how it fails
    size_t delivered = 0;         // bytes handed out by reads that succeeded
};

// One note-on event for a process call (IEventList).
struct NoteEvents {
    struct Table : v3_funknown {
        v3_event_list list;
    };
    static uint32_t V3_API Count(void*) { return 1; }
    static v3_result V3_API Get(void* self, int32_t index, v3_event* event)
    {
        if (index != 0)
            return V3_INVALID_ARG;
        *event = static_cast<NoteEvents*>(self)->note;
        return V3_OK;
    }
    static v3_result V3_API Add(void*, v3_event*) { return V3_NOT_IMPLEMENTED; }
    static inline const Table kTable = {{&NoInterface, &StaticRef, &StaticRef},
                                        {&Count, &Get, &Add}};

    const Table* table = &kTable; // must come first: the host object's function table
    v3_event note{};              // the event handed out
};

struct Fixture {
    IPlugVST3* wrapper = nullptr; // released in the destructor
    GroxWenlo* plug = nullptr;    // owned by the wrapper
    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    Bytes baseline;             // getState of program 0, not bypassed
    bool stateTouched = false;  // the state may differ from the baseline
    bool voicesTouched = false; // notes were rendered since the last reset
    std::vector<double> left = std::vector<double>(kRenderFrames);
    std::vector<double> right = std::vector<double>(kRenderFrames);

    Fixture()
    {
        fuzz::UseEmptyUserFolder();
        auto instrument = std::make_unique<GroxWenlo>(PlugFormat::kVst3);
        plug = instrument.get();
        wrapper = new IPlugVST3(std::move(instrument));
        processor = reinterpret_cast<v3_audio_processor**>(wrapper->AsProcessor());
        component = Query<v3_component>(v3_component_iid);
        controller = Query<v3_edit_controller>(v3_edit_controller_iid);
        FUZZ_CHECK(component != nullptr && controller != nullptr);
        FUZZ_CHECK(Comp().base.initialize(component, nullptr) == V3_OK);
        v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
        FUZZ_CHECK(Proc().proc.set_bus_arrangements(processor, nullptr, 0, &stereo, 1) == V3_OK);
        Setup();
        FUZZ_CHECK(Comp().comp.set_active(component, 1) == V3_OK);
        FUZZ_CHECK(Proc().proc.set_processing(processor, 1) == V3_OK);
        baseline = GetState();
        FUZZ_CHECK(baseline.size() == kStreamBytes);
    }
    ~Fixture()
    {
        Proc().proc.set_processing(processor, 0);
        Comp().comp.set_active(component, 0);
        Comp().base.terminate(component);
        for (void* face : {static_cast<void*>(controller), static_cast<void*>(component),
                           static_cast<void*>(processor)})
            Vtbl<v3_funknown>(face)->unref(face);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    template <typename T> T** Query(const v3_tuid iid)
    {
        void* obj = nullptr;
        Vtbl<v3_funknown>(processor)->query_interface(processor, iid, &obj);
        return static_cast<T**>(obj);
    }
    v3_component_cpp& Comp() { return *Vtbl<v3_component_cpp>(component); }
    v3_audio_processor_cpp& Proc() { return *Vtbl<v3_audio_processor_cpp>(processor); }
    v3_edit_controller_cpp& Ctrl() { return *Vtbl<v3_edit_controller_cpp>(controller); }

    // 44.1 kHz, blocks of 256 doubles; resets the voices.
    void Setup()
    {
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_64, 256, 44100.0};
        FUZZ_CHECK(Proc().proc.setup_processing(processor, &setup) == V3_OK);
    }

    Bytes GetState()
    {
        Stream stream;
        FUZZ_CHECK(Comp().comp.get_state(component, stream.Handle()) == V3_OK);
        return stream.bytes;
    }

    v3_result SetState(Stream& stream)
    {
        const v3_result result = Comp().comp.set_state(component, stream.Handle());
        if (result == V3_OK) {
            // Hosts hand the controller the same state next.
            stream.position = 0;
            FUZZ_CHECK(Ctrl().ctrl.set_component_state(controller, stream.Handle()) == V3_OK);
        }
        return result;
    }

    v3_result SetState(const Bytes& bytes, int32_t piece = 0)
    {
        Stream stream;
        stream.bytes = bytes;
        stream.pieceA = stream.pieceB = piece;
        return SetState(stream);
    }

    // Back to the baseline: program 0, not bypassed, voices silent. Only what an input may have
    // changed is restored (a reset clears every delay line: costly).
    void Restore()
    {
        if (stateTouched)
            FUZZ_CHECK(SetState(baseline) == V3_OK);
        if (voicesTouched)
            Setup();
        stateTouched = voicesTouched = false;
    }

    // A note through the process call; every sample finite and within the clip.
    void RenderNote(bool bypassed)
    {
        voicesTouched = true;
        NoteEvents events;
        events.note.type = V3_EVENT_NOTE_ON;
        events.note.note_on.pitch = 48;
        events.note.note_on.velocity = 0.8f;
        events.note.note_on.note_id = -1;

        double* outputs[2] = {left.data(), right.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        bus.channel_buffers_64 = outputs;
        v3_process_data data{};
        data.process_mode = V3_REALTIME;
        data.symbolic_sample_size = V3_SAMPLE_64;
        data.nframes = kRenderFrames;
        data.num_output_buses = 1;
        data.outputs = &bus;
        data.input_events = reinterpret_cast<v3_event_list**>(&events);
        FUZZ_CHECK(Proc().proc.process(processor, &data) == V3_OK);
        Check();
        if (bypassed) {
            // The outputs were silenced; the instrument behind them must sound right as well.
            plug->ProcessBlock(nullptr, outputs, kRenderFrames);
            Check();
        }
    }

    void Check() const
    {
        for (int i = 0; i < kRenderFrames; ++i)
            for (double v : {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]})
                FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= GroxWenlo::kOutputClip);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

int32_t FlagOf(const Bytes& state)
{
    int32_t flag = 0;
    std::memcpy(&flag, state.data() + GroxWenlo::kStateBytes, sizeof flag);
    return flag;
}

// ---- seeds ----------------------------------------------------------------------------------

void WriteSeeds(const std::filesystem::path& dir)
{
    Fixture& f = Shared();
    auto seed = [&](const std::string& name, uint8_t pieceA, uint8_t pieceB, uint16_t failingCall,
                    uint8_t failKind, const Bytes& stream) {
        fuzz::ByteWriter w;
        w.U8(pieceA).U8(pieceB).U16(failingCall).U8(failKind);
        w.bytes.insert(w.bytes.end(), stream.begin(), stream.end());
        fuzz::WriteSeed(dir, name, w.bytes);
    };
    seed("program-0", 0, 0, 0, 0, f.baseline);
    FUZZ_CHECK(f.plug->RecallPreset(90));
    const Bytes program90 = f.GetState();
    f.stateTouched = true;
    f.Restore();
    seed("program-90-pieces", 251, 7, 0, 0, program90);
    Bytes bypassed = f.baseline;
    bypassed[GroxWenlo::kStateBytes] = 0x80; // any value but 0 bypasses
    seed("bypassed-odd-flag", 13, 1, 0, 0, bypassed);
    seed("read-fails", 64, 64, 40, kError, f.baseline);
    seed("ends-early", 200, 200, 3, kEarlyEnd, f.baseline);
    seed("half-then-error", 100, 100, 2, kHalfThenError, f.baseline);
    seed("fails-after-end", 0, 0, 2, kError, f.baseline);
    seed("no-flag", 0, 0, 0, 0, Bytes(f.baseline.begin(), f.baseline.end() - 4));
    Bytes longer = f.baseline;
    longer.insert(longer.end(), {9, 9, 9, 9});
    seed("trailing", 0, 0, 0, 0, longer);
    Bytes miscounted = f.baseline;
    miscounted[0] ^= 1;
    seed("miscounted", 0, 0, 0, 0, miscounted);
    Bytes nan = f.baseline;
    const double value = std::nan("");
    std::memcpy(&nan[nan.size() - 12], &value, sizeof value); // the last parameter
    seed("nan-last", 0, 0, 0, 0, nan);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::WriteSeedsIfAsked(argc, argv, WriteSeeds);
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Shared();
    f.Restore();
    const Bytes before = f.GetState();
    FUZZ_CHECK(before == f.baseline);

    fuzz::ByteReader in(data, size);
    Stream stream;
    stream.pieceA = in.U8();
    stream.pieceB = in.U8();
    stream.failingCall = in.U16();
    stream.failKind = static_cast<FailKind>(in.U8() % kFailKinds);
    const std::string_view rest = in.Rest();
    stream.bytes.assign(rest.begin(), rest.end());

    const v3_result result = f.SetState(stream);
    const Bytes after = f.GetState();
    if (result != V3_OK) {
        FUZZ_CHECK(after == before); // the baseline, rendered by accepted inputs
        return 0;
    }
    f.stateTouched = true;
    // Every byte of the state came through reads that succeeded, and no more were asked for.
    FUZZ_CHECK(stream.delivered == kStreamBytes);
    FUZZ_CHECK(after.size() == kStreamBytes);
    FUZZ_CHECK(std::memcmp(after.data(), stream.bytes.data(), 4) == 0);
    int32_t streamFlag = 0;
    std::memcpy(&streamFlag, stream.bytes.data() + GroxWenlo::kStateBytes, sizeof streamFlag);
    FUZZ_CHECK(FlagOf(after) == (streamFlag != 0 ? 1 : 0));

    // Saved back, it loads to itself, whole or in pieces.
    for (int32_t piece : {0, 7}) {
        FUZZ_CHECK(f.SetState(after, piece) == V3_OK);
        const Bytes again = f.GetState();
        if (again != after) {
            size_t at = 0;
            while (at < again.size() && again[at] == after[at])
                ++at;
            std::fprintf(stderr, "reloaded state differs from byte %zu (pieces of %d)\n", at,
                         piece);
            FUZZ_CHECK(false);
        }
    }
    f.RenderNote(FlagOf(after) != 0);
    return 0;
}
