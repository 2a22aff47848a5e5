/*
 * Two in-process hosts drive the instrument through its VST3 and VST 2.4 wrappers behind the
 * Session interface the tests use. Between process calls each session queues automation points and
 * notes in arrays of fixed size, and Process hands them to the plug-in and then empties the
 * queues, so a process call allocates nothing on the host's side. What the plug-in tells its host
 * (begin, perform, end) goes into the session's log: from the VST3 component handler and output
 * parameter queues, or from the VST2 host callback. The VST2 callback finds its session through
 * one global pointer, so only one VST2 session works at a time.
 */
#include "tests/hosts/InProcessHosts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hosts {
namespace {

// Reads an object's function table, which is always its first pointer-sized member; every
// hand-built object below keeps its `table` pointer first so this cast works on it.
template <typename Table> Table* Vtbl(void* object)
{
    return *static_cast<Table**>(object);
}

// The hand-built objects answer no query, so the plug-in can use only the interface it was handed.
v3_result NoQuery(void*, const v3_tuid, void** obj)
{
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

// No reference count is kept: these objects are members of the session and live exactly as long as
// it does.
uint32_t NoRef(void*)
{
    return 1;
}

// Parameter changes of one call with room fixed in advance: nothing allocates inside the call.
struct FixedChanges {
    // Room for 256 parameters per call and 16 points per parameter; anything beyond is refused by
    // Add and so dropped.
    static constexpr int kQueues = 256;
    static constexpr int kPoints = 16;

    struct Queue {
        struct Table : v3_funknown {
            v3_param_value_queue queue;
        };
        static v3_param_id Id(void* self) { return static_cast<Queue*>(self)->id; }
        static int32_t Count(void* self) { return static_cast<Queue*>(self)->count; }
        static v3_result Get(void* self, int32_t index, int32_t* offset, double* value)
        {
            auto* q = static_cast<Queue*>(self);
            if (index < 0 || index >= q->count)
                return V3_INVALID_ARG;
            *offset = q->offsets[index];
            *value = q->values[index];
            return V3_OK;
        }
        // Appends points in the order they are added, not sorted by offset, and fails once all 16
        // are held.
        static v3_result Add(void* self, int32_t offset, double value, int32_t* index)
        {
            auto* q = static_cast<Queue*>(self);
            if (q->count >= kPoints)
                return V3_INVALID_ARG;
            q->offsets[q->count] = offset;
            q->values[q->count] = value;
            *index = q->count++;
            return V3_OK;
        }
        // One table for every queue; because `table` is the first member, a queue's own address
        // serves as its interface pointer.
        static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Id, &Count, &Get, &Add}};

        const Table* table = &kTable;
        v3_param_id id = 0;
        int32_t count = 0;
        int32_t offsets[kPoints] = {};
        double values[kPoints] = {};
    };
    struct Table : v3_funknown {
        v3_param_changes changes;
    };
    static int32_t Count(void* self) { return static_cast<FixedChanges*>(self)->count; }
    static v3_param_value_queue** Get(void* self, int32_t index)
    {
        auto* c = static_cast<FixedChanges*>(self);
        if (index < 0 || index >= c->count)
            return nullptr;
        // The queue's address is the interface pointer, since its first member is the table
        // pointer.
        return reinterpret_cast<v3_param_value_queue**>(&c->queues[index]);
    }
    // A parameter already in the list gets its existing queue back, so repeated Automate calls for
    // one id collect in one queue. A new slot's point count is reset here because Clear only
    // resets the number of queues and leaves old points behind.
    static v3_param_value_queue** Add(void* self, v3_param_id* id, int32_t* index)
    {
        auto* c = static_cast<FixedChanges*>(self);
        for (int32_t i = 0; i < c->count; ++i)
            if (c->queues[i].id == *id) {
                *index = i;
                return reinterpret_cast<v3_param_value_queue**>(&c->queues[i]);
            }
        if (c->count >= kQueues)
            return nullptr;
        Queue& q = c->queues[c->count];
        q.id = *id;
        q.count = 0;
        *index = c->count++;
        return reinterpret_cast<v3_param_value_queue**>(&q);
    }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};

    // Drops every queue at once; the points stay in memory and are overwritten when Add reuses a
    // slot.
    void Clear() noexcept { count = 0; }
    v3_param_changes** Handle() { return reinterpret_cast<v3_param_changes**>(this); }

    const Table* table = &kTable;
    int32_t count = 0;
    Queue queues[kQueues];
};

// Events of one call, fixed room.
struct FixedEvents {
    static constexpr int kEvents = 64;
    struct Table : v3_funknown {
        v3_event_list list;
    };
    static uint32_t Count(void* self)
    {
        return static_cast<uint32_t>(static_cast<FixedEvents*>(self)->count);
    }
    static v3_result Get(void* self, int32_t index, v3_event* event)
    {
        auto* l = static_cast<FixedEvents*>(self);
        if (index < 0 || index >= l->count)
            return V3_INVALID_ARG;
        *event = l->events[index];
        return V3_OK;
    }
    // Refuses additions: the input event list is filled only by the host through Note.
    static v3_result Add(void*, v3_event*) { return V3_INVALID_ARG; }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};
    v3_event_list** Handle() { return reinterpret_cast<v3_event_list**>(this); }

    const Table* table = &kTable;
    int count = 0;
    v3_event events[kEvents] = {};
};

// The host's component handler: every call goes into the log.
struct Handler {
    struct Table : v3_funknown {
        v3_component_handler handler;
    };
    static v3_result Begin(void* self, v3_param_id id)
    {
        static_cast<Handler*>(self)->log->Add(EditLog::kBegin, static_cast<int>(id));
        return V3_OK;
    }
    static v3_result Perform(void* self, v3_param_id id, double value)
    {
        static_cast<Handler*>(self)->log->Add(EditLog::kPerform, static_cast<int>(id), value);
        return V3_OK;
    }
    static v3_result End(void* self, v3_param_id id)
    {
        static_cast<Handler*>(self)->log->Add(EditLog::kEnd, static_cast<int>(id));
        return V3_OK;
    }
    static v3_result Restart(void*, int32_t) { return V3_OK; }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef},
                                        {&Begin, &Perform, &End, &Restart}};
    v3_component_handler** Handle() { return reinterpret_cast<v3_component_handler**>(this); }

    const Table* table = &kTable;
    EditLog* log = nullptr;
};

class Vst3Session final : public Session {
public:
    explicit Vst3Session(double sampleRate)
    {
        auto instrument = std::make_unique<GroxWenlo>(PlugFormat::kVst3);
        plug = instrument.get();
        // The wrapper's last release frees it, and with it the instrument that `plug` points into,
        // so `plug` is valid only while the session lives.
        wrapper = new IPlugVST3(std::move(instrument)); // freed by its last release
        v3_funknown** processorFace = wrapper->AsProcessor();
        processor = reinterpret_cast<v3_audio_processor**>(processorFace);
        // Both interfaces come from the processor; the destructor releases each of them before the
        // processor's own reference.
        component = Query<v3_component>(v3_component_iid);
        controller = Query<v3_edit_controller>(v3_edit_controller_iid);
        handler.log = &log;
        // Order of setup: initialize, handler, one stereo output bus and no input bus, processing
        // setup, activation, then processing on; the destructor undoes these in reverse.
        Vtbl<v3_component_cpp>(component)->base.initialize(component, nullptr);
        Vtbl<v3_edit_controller_cpp>(controller)
            ->ctrl.set_component_handler(controller, handler.Handle());
        v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
        Vtbl<v3_audio_processor_cpp>(processor)->proc.set_bus_arrangements(processor, nullptr, 0,
                                                                           &stereo, 1);
        // Realtime, 32-bit samples, at most kBlock samples per call at the given rate.
        v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, kBlock, sampleRate};
        if (Vtbl<v3_audio_processor_cpp>(processor)->proc.setup_processing(processor, &setup) !=
            V3_OK)
            throw std::runtime_error("setup refused");
        Vtbl<v3_component_cpp>(component)->comp.set_active(component, 1);
        Vtbl<v3_audio_processor_cpp>(processor)->proc.set_processing(processor, 1);
    }
    ~Vst3Session() override
    {
        Vtbl<v3_audio_processor_cpp>(processor)->proc.set_processing(processor, 0);
        Vtbl<v3_component_cpp>(component)->comp.set_active(component, 0);
        Vtbl<v3_component_cpp>(component)->base.terminate(component);
        Vtbl<v3_funknown>(controller)->unref(controller);
        Vtbl<v3_funknown>(component)->unref(component);
        Vtbl<v3_funknown>(processor)->unref(processor); // the creation's reference: deletes
    }

    const char* Format() const override { return "VST3"; }

    // Goes through the edit controller, as a host's own controls do, not through the process call.
    void SetFromHost(int id, double normalized) override
    {
        Vtbl<v3_edit_controller_cpp>(controller)
            ->ctrl.set_parameter_normalised(controller, static_cast<v3_param_id>(id), normalized);
    }

    // Takes effect at the next Process. A point is dropped silently when its parameter's queue or
    // the list of queues is full.
    void Automate(int id, int offset, double normalized) override
    {
        auto paramId = static_cast<v3_param_id>(id);
        int32_t index = 0;
        v3_param_value_queue** queue = FixedChanges::Add(&input, &paramId, &index);
        if (queue != nullptr)
            FixedChanges::Queue::Add(queue, offset, normalized, &index);
    }

    // Events past 64 per call are dropped. Velocity is scaled to 0..1, so 100 gives about 0.787;
    // the sample offset stays zero, so every note starts at the block's first sample.
    void Note(bool on, int key, int velocity) override
    {
        if (events.count >= FixedEvents::kEvents)
            return;
        v3_event& event = events.events[events.count++];
        event = v3_event{};
        event.type = on ? V3_EVENT_NOTE_ON : V3_EVENT_NOTE_OFF;
        if (on) {
            event.note_on.pitch = static_cast<int16_t>(key);
            event.note_on.velocity = static_cast<float>(velocity) / 127.0f;
            event.note_on.note_id = -1;
        } else {
            event.note_off.pitch = static_cast<int16_t>(key);
            event.note_off.note_id = -1;
        }
    }

    // The context marks only the tempo as valid. The output queues are cleared first so the log
    // gets only this call's reports from the audio thread, each point logged as a perform.
    void Process() override
    {
        float* outs[2] = {left.data(), right.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        bus.channel_buffers_32 = outs;
        v3_process_context context{};
        context.state = V3_PROCESS_CTX_TEMPO_VALID;
        context.bpm = tempo;
        output.Clear();
        v3_process_data data{};
        data.process_mode = V3_REALTIME;
        data.symbolic_sample_size = V3_SAMPLE_32;
        data.nframes = kBlock;
        data.num_output_buses = 1;
        data.outputs = &bus;
        data.input_params = input.Handle();
        data.output_params = output.Handle();
        data.input_events = events.Handle();
        data.ctx = &context;
        Vtbl<v3_audio_processor_cpp>(processor)->proc.process(processor, &data);
        for (int q = 0; q < output.count; ++q)
            for (int p = 0; p < output.queues[q].count; ++p)
                log.Add(EditLog::kPerform, static_cast<int>(output.queues[q].id),
                        output.queues[q].values[p]);
        // Inputs are emptied only after the call, so points and notes queued before Process are
        // delivered exactly once.
        input.Clear();
        events.count = 0;
    }

private:
    // Throws when the processor lacks the interface.
    template <typename T> T** Query(const v3_tuid iid)
    {
        void* object = nullptr;
        Vtbl<v3_funknown>(processor)->query_interface(processor, iid, &object);
        if (object == nullptr)
            throw std::runtime_error("missing interface");
        return static_cast<T**>(object);
    }

    IPlugVST3* wrapper = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_component** component = nullptr;
    v3_edit_controller** controller = nullptr;
    Handler handler;
    FixedChanges input;
    FixedChanges output;
    FixedEvents events;
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
};

// ---- VST 2.4 ----------------------------------------------------------------------------------

class Vst2Session;
// The VST2 host callback carries no pointer back to its host, so it finds the session here. The
// constructor sets it before the wrapper exists, so callbacks during creation find the session; a
// second session replaces it and the first's destructor clears it.
std::atomic<Vst2Session*> currentVst2{nullptr}; // the callback's session: one at a time

class Vst2Session final : public Session {
public:
    explicit Vst2Session(double sampleRate)
    {
        currentVst2.store(this);
        auto instrument = std::make_unique<GroxWenlo>(PlugFormat::kVst2);
        plug = instrument.get();
        // kEffClose, sent by the destructor, frees the wrapper and the instrument.
        wrapper = new IPlugVST(&Callback, std::move(instrument)); // freed by kEffClose
        effect = wrapper->GetEffect();
        // Open, then sample rate, block size, and the mains turned on; the destructor turns the
        // mains off before closing.
        Dispatch(VstAbi::kEffOpen);
        Dispatch(VstAbi::kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        Dispatch(VstAbi::kEffSetBlockSize, 0, kBlock);
        Dispatch(VstAbi::kEffMainsChanged, 0, 1);
        // Returned to the plug-in on kHostGetTime; only the tempo changes, at each Process.
        time.sampleRate = sampleRate;
        time.flags = VstAbi::kTimeTempoValid;
    }
    ~Vst2Session() override
    {
        Dispatch(VstAbi::kEffMainsChanged, 0, 0);
        Dispatch(VstAbi::kEffClose);
        currentVst2.store(nullptr);
    }

    const char* Format() const override { return "VST"; }

    void SetFromHost(int id, double normalized) override
    {
        // VST2 parameters are float, so a double given here loses precision on the way in.
        effect->setParameter(effect, id, static_cast<float>(normalized));
    }

    // The offset is ignored: each point is applied through setParameter before the block, in the
    // order queued. Up to 1024 points per call; the rest are dropped.
    void Automate(int id, int offset, double normalized) override
    {
        (void)offset;
        if (pointCount < static_cast<int>(points.size()))
            points[static_cast<size_t>(pointCount++)] = {id, static_cast<float>(normalized)};
    }

    // Events past 64 per call are dropped. The status byte 0x90 or 0x80 is MIDI note on or off on
    // channel 1; the zeroed delta frames put each note at the block's start.
    void Note(bool on, int key, int velocity) override
    {
        if (eventCount >= kEvents)
            return;
        VstAbi::MidiEvent& event = midi[eventCount];
        event = VstAbi::MidiEvent{};
        event.type = VstAbi::kEventTypeMidi;
        event.byteSize = static_cast<int32_t>(sizeof(VstAbi::MidiEvent));
        event.midiData[0] = static_cast<char>(on ? 0x90 : 0x80);
        event.midiData[1] = static_cast<char>(key);
        event.midiData[2] = static_cast<char>(velocity);
        list.pointers[eventCount] = reinterpret_cast<VstAbi::Event*>(&event);
        ++eventCount;
    }

    // Within a call: events first, then the queued parameter points, then the audio, after which
    // both queues are emptied.
    void Process() override
    {
        time.tempo = tempo;
        // The event list is sent only when notes were queued.
        if (eventCount > 0) {
            list.numEvents = eventCount;
            Dispatch(VstAbi::kEffProcessEvents, 0, 0, &list);
        }
        for (int i = 0; i < pointCount; ++i)
            effect->setParameter(effect, points[static_cast<size_t>(i)].first,
                                 points[static_cast<size_t>(i)].second);
        float* outs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, nullptr, outs, kBlock);
        pointCount = 0;
        eventCount = 0;
    }

private:
    static constexpr int kEvents = 64;
    // Events with room for kEvents pointers, laid out as the ABI's list.
    struct EventList {
        int32_t numEvents = 0;
        intptr_t reserved = 0;
        VstAbi::Event* pointers[kEvents] = {};
    };

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Handles a few host requests: the host version, the time info, and edit reports, which go
    // into the log with the parameter index from the call. Every other request, and any call with
    // no current session, answers 0.
    static intptr_t Callback(VstAbi::Effect*, int32_t opcode, int32_t index, intptr_t, void*,
                             float opt)
    {
        Vst2Session* session = currentVst2.load();
        if (session == nullptr)
            return 0;
        switch (opcode) {
        case VstAbi::kHostVersion:
            return 2400;
        case VstAbi::kHostGetTime:
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            return reinterpret_cast<intptr_t>(&session->time);
        // The value comes as float, so it is logged in single precision.
        case VstAbi::kHostAutomate:
            session->log.Add(EditLog::kPerform, index, opt);
            return 0;
        case VstAbi::kHostBeginEdit:
            session->log.Add(EditLog::kBegin, index);
            return 1;
        case VstAbi::kHostEndEdit:
            session->log.Add(EditLog::kEnd, index);
            return 1;
        default:
            return 0;
        }
    }

    IPlugVST* wrapper = nullptr;
    VstAbi::Effect* effect = nullptr;
    VstAbi::TimeInfo time{};
    // Pairs of parameter index and value, filled in order by Automate and replayed in that order
    // by Process.
    std::array<std::pair<int, float>, 1024> points{};
    int pointCount = 0;
    VstAbi::MidiEvent midi[kEvents] = {};
    EventList list;
    int eventCount = 0;
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
};

} // namespace

std::unique_ptr<Session> MakeVst3Session(double sampleRate)
{
    return std::make_unique<Vst3Session>(sampleRate);
}

std::unique_ptr<Session> MakeVst2Session(double sampleRate)
{
    return std::make_unique<Vst2Session>(sampleRate);
}

} // namespace hosts
