/*
 * Host-side objects that a loaded module sees as interfaces, plus a loader and a wrapper that
 * drives one plug-in instance. Each struct keeps a pointer to a static function table as its first
 * member, so the struct's own address serves as the interface handle that Handle() returns. Module
 * opens the library and brackets its life with ModuleEntry and ModuleExit. Instance creates the
 * component, takes the processor and controller from it, sets it up and activates it, then runs
 * process calls on buffers it owns. ParamChanges and EventList feed those calls, lastOutput
 * collects what the plug-in reports, and MemoryStream carries state out of and back into the
 * component and controller.
 */
#pragma once

// A small VST3 host for the module tests: loads a module with dlopen and drives it through the
// interfaces only. The host-side objects live on the test's stack; their reference counts are
// not tracked.

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/factory.h"
#include "travesty/unit.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vst3host {

// Every handle here points at an object whose first member is the table pointer, so one
// dereference yields the table.
template <typename Table> Table* Vtbl(void* object)
{
    return *static_cast<Table**>(object);
}

// Refuses every interface and nulls the result, so a plug-in can never reach anything beyond the
// interface it was handed.
inline v3_result NoQuery(void*, const v3_tuid, void** obj)
{
    *obj = nullptr;
    return V3_NO_INTERFACE;
}
// Used for both ref and unref, and it always answers 1. Counting does nothing, so these objects
// live exactly as long as their C++ scope.
inline uint32_t NoRef(void*)
{
    return 1;
}

// Stops at `size` units or the first zero, whichever comes first. Units from 128 to 32767 become
// '?', so {'A', 0x00E9, 0} reads as "A?".
inline std::string Utf16(const int16_t* text, int size = 128)
{
    std::string out;
    for (int i = 0; i < size && text[i] != 0; ++i)
        out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return out;
}

// A byte stream in memory (IBStream).
struct MemoryStream {
    // The funknown entries come first and the stream entries follow, which is the layout the
    // plug-in expects at the start of the table.
    struct Table : v3_funknown {
        v3_bstream stream;
    };
    // Copies the smallest of the request, readStep and the bytes left. With 10 bytes, position 8
    // and a request of 5, it copies 2. At the end it copies 0 and still returns V3_OK.
    static v3_result Read(void* self, void* buffer, int32_t bytes, int32_t* done)
    {
        auto* s = static_cast<MemoryStream*>(self);
        int32_t n = std::clamp<int32_t>(static_cast<int32_t>(s->bytes.size()) - s->position, 0,
                                        std::min(bytes, s->readStep));
        std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
        s->position += n;
        if (done != nullptr)
            *done = n;
        return V3_OK;
    }
    // Always appends at the end and leaves position alone; writing after a seek does not overwrite
    // anything.
    static v3_result Write(void* self, void* buffer, int32_t bytes, int32_t* done)
    {
        auto* s = static_cast<MemoryStream*>(self);
        const auto* data = static_cast<const uint8_t*>(buffer);
        s->bytes.insert(s->bytes.end(), data, data + bytes);
        if (done != nullptr)
            *done = bytes;
        return V3_OK;
    }
    // Mode V3_SEEK_SET counts from 0, V3_SEEK_CUR from position, and any other mode from the end.
    // The target is clamped into [0, size]: with size 100 and position 40, a relative seek of -50
    // lands on 0.
    static v3_result Seek(void* self, int64_t pos, int32_t mode, int64_t* result)
    {
        auto* s = static_cast<MemoryStream*>(self);
        const auto size = static_cast<int64_t>(s->bytes.size());
        int64_t base = mode == V3_SEEK_SET ? 0 : mode == V3_SEEK_CUR ? s->position : size;
        s->position = static_cast<int32_t>(std::clamp<int64_t>(base + pos, 0, size));
        if (result != nullptr)
            *result = s->position;
        return V3_OK;
    }
    static v3_result Tell(void* self, int64_t* pos)
    {
        *pos = static_cast<MemoryStream*>(self)->position;
        return V3_OK;
    }
    // One table is shared by every stream; the object itself holds only the table pointer and its
    // data.
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Read, &Write, &Seek, &Tell}};

    // This is valid only while `table` stays the first member; reordering the fields would hand
    // the plug-in garbage.
    v3_bstream** Handle() { return reinterpret_cast<v3_bstream**>(this); }

    const Table* table = &kTable;
    std::vector<uint8_t> bytes;
    int32_t position = 0;
    // SetState lowers this so that a plug-in must cope with state arriving in pieces.
    int32_t readStep = 1 << 30; // bytes handed out per read call at most
};

// Parameter changes for one process call, as input or output (IParameterChanges and queues).
struct ParamChanges {
    // One parameter id with its points, kept in the order they were added; nothing sorts or merges
    // them.
    struct Queue {
        struct Table : v3_funknown {
            v3_param_value_queue queue;
        };
        static v3_param_id Id(void* self) { return static_cast<Queue*>(self)->id; }
        static int32_t Count(void* self)
        {
            return static_cast<int32_t>(static_cast<Queue*>(self)->points.size());
        }
        // Indexes outside [0, Count) are refused with V3_INVALID_ARG and leave the outputs
        // untouched.
        static v3_result Get(void* self, int32_t index, int32_t* offset, double* value)
        {
            auto* q = static_cast<Queue*>(self);
            if (index < 0 || index >= Count(self))
                return V3_INVALID_ARG;
            *offset = q->points[static_cast<size_t>(index)].first;
            *value = q->points[static_cast<size_t>(index)].second;
            return V3_OK;
        }
        // Appends without checking offset order or duplicates, and reports the new point's index
        // through `index`.
        static v3_result Add(void* self, int32_t offset, double value, int32_t* index)
        {
            auto* q = static_cast<Queue*>(self);
            q->points.emplace_back(offset, value);
            *index = Count(self) - 1;
            return V3_OK;
        }
        static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Id, &Count, &Get, &Add}};

        const Table* table = &kTable;
        v3_param_id id = 0;
        std::vector<std::pair<int32_t, double>> points;
    };
    struct Table : v3_funknown {
        v3_param_changes changes;
    };
    static int32_t Count(void* self)
    {
        return static_cast<int32_t>(static_cast<ParamChanges*>(self)->queues.size());
    }
    // Returns null rather than failing loudly for an index out of range.
    static v3_param_value_queue** Get(void* self, int32_t index)
    {
        auto* c = static_cast<ParamChanges*>(self);
        if (index < 0 || index >= Count(self))
            return nullptr;
        return reinterpret_cast<v3_param_value_queue**>(&c->queues[static_cast<size_t>(index)]);
    }
    // A second request for the same id returns the existing queue and its index. A new queue is
    // added only while capacity lasts. Growing the vector would move every Queue, and that would
    // invalidate handles the plug-in already holds.
    static v3_param_value_queue** Add(void* self, v3_param_id* id, int32_t* index)
    {
        auto* c = static_cast<ParamChanges*>(self);
        for (size_t i = 0; i < c->queues.size(); ++i) {
            if (c->queues[i].id == *id) {
                *index = static_cast<int32_t>(i);
                return reinterpret_cast<v3_param_value_queue**>(&c->queues[i]);
            }
        }
        if (c->queues.size() == c->queues.capacity())
            return nullptr; // room is reserved before the call, as hosts do
        c->queues.emplace_back();
        c->queues.back().id = *id;
        *index = Count(self) - 1;
        return reinterpret_cast<v3_param_value_queue**>(&c->queues.back());
    }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};

    // This reservation caps a change list at 64 distinct ids.
    ParamChanges() { queues.reserve(64); }
    // Goes through the same Add the plug-in calls, so points for one id gather in a single queue.
    void AddPoint(v3_param_id id, int32_t offset, double value)
    {
        int32_t index = 0;
        v3_param_value_queue** q = Add(this, &id, &index);
        Queue::Add(q, offset, value, &index);
    }
    v3_param_changes** Handle() { return reinterpret_cast<v3_param_changes**>(this); }

    const Table* table = &kTable;
    std::vector<Queue> queues;
};

// Events for one process call (IEventList).
struct EventList {
    struct Table : v3_funknown {
        v3_event_list list;
    };
    // Returns the event count as unsigned; Get below compares indexes as int32_t.
    static uint32_t Count(void* self)
    {
        return static_cast<uint32_t>(static_cast<EventList*>(self)->events.size());
    }
    static v3_result Get(void* self, int32_t index, v3_event* event)
    {
        auto* l = static_cast<EventList*>(self);
        if (index < 0 || index >= static_cast<int32_t>(l->events.size()))
            return V3_INVALID_ARG;
        *event = l->events[static_cast<size_t>(index)];
        return V3_OK;
    }
    // Stores a copy of the event, so the caller's struct may go out of scope afterwards.
    static v3_result Add(void* self, v3_event* event)
    {
        static_cast<EventList*>(self)->events.push_back(*event);
        return V3_OK;
    }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef}, {&Count, &Get, &Add}};

    // Builds a note on or off at a frame offset within the call. The pitch is narrowed to int16_t
    // and note_id -1 is passed.
    void Note(bool on, int offset, int pitch, float velocity)
    {
        v3_event event{};
        event.sample_offset = offset;
        event.type = on ? V3_EVENT_NOTE_ON : V3_EVENT_NOTE_OFF;
        if (on) {
            event.note_on.pitch = static_cast<int16_t>(pitch);
            event.note_on.velocity = velocity;
            event.note_on.note_id = -1;
        } else {
            event.note_off.pitch = static_cast<int16_t>(pitch);
            event.note_off.velocity = velocity;
            event.note_off.note_id = -1;
        }
        events.push_back(event);
    }
    v3_event_list** Handle() { return reinterpret_cast<v3_event_list**>(this); }

    const Table* table = &kTable;
    std::vector<v3_event> events;
};

// The host's component handler: records edits reported outside the process call.
struct ComponentHandler {
    struct Table : v3_funknown {
        v3_component_handler handler;
    };
    static v3_result Begin(void*, v3_param_id) { return V3_OK; }
    // Records each (id, value) in call order; Begin and End are accepted and ignored.
    static v3_result Perform(void* self, v3_param_id id, double value)
    {
        static_cast<ComponentHandler*>(self)->edits.emplace_back(id, value);
        return V3_OK;
    }
    static v3_result End(void*, v3_param_id) { return V3_OK; }
    // Counts restart requests and ignores their flags.
    static v3_result Restart(void* self, int32_t)
    {
        ++static_cast<ComponentHandler*>(self)->restarts;
        return V3_OK;
    }
    static inline const Table kTable = {{&NoQuery, &NoRef, &NoRef},
                                        {&Begin, &Perform, &End, &Restart}};
    v3_component_handler** Handle() { return reinterpret_cast<v3_component_handler**>(this); }

    const Table* table = &kTable;
    std::vector<std::pair<v3_param_id, double>> edits;
    int restarts = 0;
};

using GetFactoryProc = v3_plugin_factory** (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

// Owns the loaded library. The constructor throws if dlopen fails, if any of the three entry
// points is absent, or if ModuleEntry returns false.
class Module {
public:
    explicit Module(const std::string& path)
    {
        // RTLD_NOW resolves every symbol at load time, so missing symbols fail here rather than
        // partway through a test.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error(std::string("dlopen: ") + dlerror());
        getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
        moduleEntry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit"));
        if (getFactory == nullptr || moduleEntry == nullptr || moduleExit == nullptr)
            throw std::runtime_error("module lacks an entry point");
        if (!moduleEntry(handle))
            throw std::runtime_error("ModuleEntry refused");
    }
    // ModuleExit runs before dlclose because its code must still be mapped while it executes.
    ~Module()
    {
        moduleExit();
        dlclose(handle);
    }
    // A copy would call ModuleExit and dlclose a second time on the same handle.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void* handle = nullptr;
    GetFactoryProc getFactory = nullptr;
    ModuleEntryProc moduleEntry = nullptr;
    ModuleExitProc moduleExit = nullptr;
};

// One instance: component, processor and controller interfaces, set up and active.
class Instance {
public:
    // beforeSetup, when given, runs once the component and controller are initialised, before
    // processing is set up and the component activated (a host restoring a program there).
    Instance(v3_plugin_factory** factory, const v3_tuid classId, double rate, int block,
             int32_t sampleSize = V3_SAMPLE_64,
             const std::function<void(Instance&)>& beforeSetup = {})
        : blockSize(block), sampleSize(sampleSize)
    {
        // The processor and controller are both queried from this one object, so the class must
        // implement all three interfaces.
        void* object = nullptr;
        if (Vtbl<v3_plugin_factory_cpp>(factory)->v1.create_instance(
                factory, classId, v3_component_iid, &object) != V3_OK)
            throw std::runtime_error("create_instance failed");
        component = static_cast<v3_component**>(object);
        Query(v3_audio_processor_iid, processor);
        Query(v3_edit_controller_iid, controller);
        if (processor == nullptr || controller == nullptr)
            throw std::runtime_error("no processor or controller on the component");
        // The component and controller are initialised with no host context. The handler is
        // attached before beforeSetup, so edits made while restoring a program land in
        // handler.edits.
        Comp().base.initialize(component, nullptr);
        Ctrl().base.initialize(controller, nullptr);
        Ctrl().ctrl.set_component_handler(controller, handler.Handle());
        if (beforeSetup)
            beforeSetup(*this);
        // Asks for no input buses and a single stereo output bus.
        v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
        if (Proc().proc.set_bus_arrangements(processor, nullptr, 0, &stereo, 1) != V3_OK)
            throw std::runtime_error("stereo refused");
        // The steps run in this order: setup, then set_active, then set_processing. The destructor
        // undoes them in reverse.
        v3_process_setup setup{V3_REALTIME, sampleSize, block, rate};
        if (Proc().proc.setup_processing(processor, &setup) != V3_OK)
            throw std::runtime_error("setup refused");
        Comp().comp.set_active(component, 1);
        Proc().proc.set_processing(processor, 1);
    }
    ~Instance()
    {
        Proc().proc.set_processing(processor, 0);
        Comp().comp.set_active(component, 0);
        Ctrl().base.terminate(controller);
        Comp().base.terminate(component);
        // Releases the three references gained: one from create_instance and one from each query.
        Vtbl<v3_funknown>(controller)->unref(controller);
        Vtbl<v3_funknown>(processor)->unref(processor);
        Vtbl<v3_funknown>(component)->unref(component);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The query result goes unchecked; out is left null when the interface is refused.
    template <typename T> void Query(const v3_tuid iid, T**& out)
    {
        void* obj = nullptr;
        Vtbl<v3_funknown>(component)->query_interface(component, iid, &obj);
        out = static_cast<T**>(obj);
    }

    v3_component_cpp& Comp() { return *Vtbl<v3_component_cpp>(component); }
    v3_audio_processor_cpp& Proc() { return *Vtbl<v3_audio_processor_cpp>(processor); }
    v3_edit_controller_cpp& Ctrl() { return *Vtbl<v3_edit_controller_cpp>(controller); }

    // One process call of frames; left then right in the result. The output changes of the call
    // are kept in lastOutput.
    std::vector<double> Process(int frames, EventList* events = nullptr,
                                ParamChanges* input = nullptr,
                                v3_process_context* context = nullptr)
    {
        return ProcessHandles(frames, events != nullptr ? events->Handle() : nullptr,
                              input != nullptr ? input->Handle() : nullptr, context);
    }
    // The same with the host's lists as the plug-in sees them (lists of the test's own making).
    std::vector<double> ProcessHandles(int frames, v3_event_list** events, v3_param_changes** input,
                                       v3_process_context* context = nullptr)
    {
        // Both sample sizes get buffers, but only those matching sampleSize reach the plug-in. A
        // call with 0 frames passes empty buffers.
        std::vector<double> left64(static_cast<size_t>(frames)), right64(left64);
        std::vector<float> left32(static_cast<size_t>(frames)), right32(left32);
        double* outs64[2] = {left64.data(), right64.data()};
        float* outs32[2] = {left32.data(), right32.data()};
        v3_audio_bus_buffers bus{};
        bus.num_channels = 2;
        if (sampleSize == V3_SAMPLE_64)
            bus.channel_buffers_64 = outs64;
        else
            bus.channel_buffers_32 = outs32;
        // Reset before every call, so lastOutput holds only this call's reports.
        lastOutput = ParamChanges();
        v3_process_data data{};
        data.process_mode = V3_REALTIME;
        data.symbolic_sample_size = sampleSize;
        data.nframes = frames;
        data.num_output_buses = 1;
        data.outputs = &bus;
        data.input_params = input;
        data.output_params = lastOutput.Handle();
        data.input_events = events;
        data.ctx = context;
        if (Proc().proc.process(processor, &data) != V3_OK)
            throw std::runtime_error("process failed");
        // The result holds left then right. With 3 frames it has 6 values, and out[3] is the first
        // right sample. 32-bit samples are widened to double.
        std::vector<double> out;
        if (sampleSize == V3_SAMPLE_64) {
            out = left64;
            out.insert(out.end(), right64.begin(), right64.end());
        } else {
            out.assign(left32.begin(), left32.end());
            out.insert(out.end(), right32.begin(), right32.end());
        }
        return out;
    }

    // Returns an empty vector both when get_state fails and when the plug-in writes nothing.
    std::vector<uint8_t> GetState()
    {
        MemoryStream stream;
        if (Comp().comp.get_state(component, stream.Handle()) != V3_OK)
            return {};
        return stream.bytes;
    }

    // Feeds the bytes to the component first, then rewinds and hands the same bytes to the
    // controller only if the component accepted them. The controller's result is ignored; the
    // component's is returned.
    v3_result SetState(const std::vector<uint8_t>& bytes, int32_t readStep = 1 << 30)
    {
        MemoryStream stream;
        stream.bytes = bytes;
        stream.readStep = readStep;
        v3_result result = Comp().comp.set_state(component, stream.Handle());
        if (result == V3_OK) {
            stream.position = 0;
            Ctrl().ctrl.set_component_state(controller, stream.Handle());
        }
        return result;
    }

    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    ComponentHandler handler;
    // Holds the output parameter changes of the most recent process call.
    ParamChanges lastOutput;
    int blockSize;
    int32_t sampleSize;
};

} // namespace vst3host
