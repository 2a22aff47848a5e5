#include "platform/iplug/vst3/IPlugVST3.h"

#include "platform/crt/NumberText.h"
#include "platform/iplug/IStateChunk.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// The instance whose process call runs on this thread, if any.
thread_local IPlugVST3* tlsProcessing = nullptr;

constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;
constexpr v3_speaker_arrangement kMono = V3_SPEAKER_M;

// Sets the processing instance of this thread for one scope.
class ProcessingScope {
public:
    explicit ProcessingScope(IPlugVST3* instance) noexcept : previous(tlsProcessing)
    {
        tlsProcessing = instance;
    }
    ~ProcessingScope() { tlsProcessing = previous; }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    IPlugVST3* previous;
};

// Function tables of host interfaces that the declarations give only in their C form.
struct v3_component_handler_cpp : v3_funknown {
    v3_component_handler handler;
};
struct v3_bstream_cpp : v3_funknown {
    v3_bstream stream;
};

// Calls through a host interface pointer: (*object)->method(object, ...).
template <typename Table> Table* Vtbl(void* object) noexcept
{
    return *static_cast<Table**>(object);
}

} // namespace

const v3_component_cpp IPlugVST3::kComponentTable = {
    {&QueryInterface, &AddRef, &Release},
    {&Initialize, &Terminate},
    {&GetControllerClassId, &SetIoMode, &GetBusCount, &GetBusInfo, &GetRoutingInfo, &ActivateBus,
     &SetActive, &SetState, &GetState},
};

const v3_audio_processor_cpp IPlugVST3::kProcessorTable = {
    {&QueryInterface, &AddRef, &Release},
    {&SetBusArrangements, &GetBusArrangement, &CanProcessSampleSize, &GetLatencySamples,
     &SetupProcessing, &SetProcessing, &Process, &GetTailSamples},
};

const v3_edit_controller_cpp IPlugVST3::kControllerTable = {
    {&QueryInterface, &AddRef, &Release},
    {&Initialize, &Terminate},
    {&SetComponentState, &SetControllerState, &GetControllerState, &GetParameterCount,
     &GetParameterInfo, &GetParameterStringForValue, &GetParameterValueForString,
     &NormalizedToPlain, &PlainToNormalized, &GetParamNormalized, &SetParamNormalized,
     &SetComponentHandler, &CreateView},
};

const v3_midi_mapping_cpp IPlugVST3::kMidiMappingTable = {
    {&QueryInterface, &AddRef, &Release},
    {&GetMidiControllerAssignment},
};

const v3_unit_information_cpp IPlugVST3::kUnitTable = {
    {&QueryInterface, &AddRef, &Release},
    {&GetUnitCount, &GetUnitInfo, &GetProgramListCount, &GetProgramListInfo, &GetProgramName,
     &GetProgramInfo, &HasProgramPitchNames, &GetProgramPitchName, &GetSelectedUnit, &SelectUnit,
     &GetUnitByBus, &SetUnitProgramData},
};

const v3_process_context_requirements_cpp IPlugVST3::kContextTable = {
    {&QueryInterface, &AddRef, &Release},
    {&GetProcessContextRequirements},
};

IPlugVST3::IPlugVST3(std::unique_ptr<IPlugBase> newPlug) : plug(std::move(newPlug))
{
    outputChannels = std::min(2, plug->NOutputs());
    ResizeScratch(plug->GetBlockSize());
    plug->SetHost(this);
}

IPlugVST3::~IPlugVST3()
{
    plug->SetHost(nullptr);
    if (v3_component_handler** old = handler.exchange(nullptr))
        Vtbl<v3_funknown>(old)->unref(old);
}

void IPlugVST3::ResizeScratch(int frames)
{
    int capacity = std::clamp(frames, 1, kMaxBlockFrames);
    for (int c = 0; c < plug->NOutputs(); ++c)
        scratch[c].assign(static_cast<size_t>(capacity), 0.0);
}

// ---- FUnknown ----------------------------------------------------------------------------------

v3_result IPlugVST3::QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept
{
    if (obj == nullptr)
        return V3_INVALID_ARG;
    *obj = nullptr;
    if (self == nullptr || iid == nullptr)
        return V3_NO_INTERFACE;
    IPlugVST3* owner = Owner(self);
    Face* face = nullptr;
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_base_iid) ||
        v3_tuid_match(iid, v3_component_iid))
        face = &owner->component;
    else if (v3_tuid_match(iid, v3_audio_processor_iid))
        face = &owner->processor;
    else if (v3_tuid_match(iid, v3_edit_controller_iid))
        face = &owner->controller;
    else if (v3_tuid_match(iid, v3_midi_mapping_iid))
        face = &owner->midiMapping;
    else if (v3_tuid_match(iid, v3_unit_information_iid))
        face = &owner->unitInfo;
    else if (v3_tuid_match(iid, v3_process_context_requirements_iid))
        face = &owner->contextNeeds;
    if (face == nullptr)
        return V3_NO_INTERFACE;
    owner->references.fetch_add(1);
    *obj = face;
    return V3_OK;
}

uint32_t IPlugVST3::AddRef(void* self) noexcept
{
    return Owner(self)->references.fetch_add(1) + 1;
}

uint32_t IPlugVST3::Release(void* self) noexcept
{
    IPlugVST3* owner = Owner(self);
    uint32_t left = owner->references.fetch_sub(1) - 1;
    if (left == 0) {
        try {
            delete owner;
        } catch (...) {
        }
    }
    return left;
}

// ---- IPluginBase -------------------------------------------------------------------------------

v3_result IPlugVST3::Initialize(void* /*self*/, v3_funknown** /*context*/) noexcept
{
    // Hosts may initialise the component and, through the same object, the controller.
    return V3_OK;
}

v3_result IPlugVST3::Terminate(void* /*self*/) noexcept
{
    return V3_OK;
}

// ---- IComponent --------------------------------------------------------------------------------

v3_result IPlugVST3::GetControllerClassId(void* /*self*/, v3_tuid /*classId*/) noexcept
{
    // No separate controller class: hosts find the controller on this object.
    return V3_NOT_IMPLEMENTED;
}

v3_result IPlugVST3::SetIoMode(void* /*self*/, int32_t /*mode*/) noexcept
{
    return V3_OK;
}

int32_t IPlugVST3::GetBusCount(void* self, int32_t mediaType, int32_t direction) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (mediaType == V3_AUDIO)
        return direction == V3_OUTPUT ? (owner->plug->NOutputs() > 0 ? 1 : 0) : 0;
    if (mediaType == V3_EVENT)
        return direction == V3_INPUT && owner->plug->GetConfig().receivesMidi ? 1 : 0;
    return 0;
}

v3_result IPlugVST3::GetBusInfo(void* self, int32_t mediaType, int32_t direction, int32_t index,
                                v3_bus_info* info) noexcept
{
    if (info == nullptr || index != 0 || index >= GetBusCount(self, mediaType, direction))
        return V3_INVALID_ARG;
    IPlugVST3* owner = Owner(self);
    std::memset(info, 0, sizeof(v3_bus_info));
    info->media_type = mediaType;
    info->direction = direction;
    info->bus_type = V3_MAIN;
    info->flags = V3_DEFAULT_ACTIVE;
    if (mediaType == V3_AUDIO) {
        info->channel_count = owner->outputChannels;
        Vst3Text::ToUtf16("Output", info->bus_name, 128);
    } else {
        info->channel_count = 16;
        Vst3Text::ToUtf16("MIDI Input", info->bus_name, 128);
    }
    return V3_OK;
}

v3_result IPlugVST3::GetRoutingInfo(void* /*self*/, v3_routing_info* /*input*/,
                                    v3_routing_info* /*output*/) noexcept
{
    return V3_NOT_IMPLEMENTED;
}

v3_result IPlugVST3::ActivateBus(void* self, int32_t mediaType, int32_t direction, int32_t index,
                                 v3_bool /*state*/) noexcept
{
    return index == 0 && index < GetBusCount(self, mediaType, direction) ? V3_OK : V3_INVALID_ARG;
}

v3_result IPlugVST3::SetActive(void* self, v3_bool state) noexcept
{
    try {
        Owner(self)->plug->ActivationChanged(state != 0);
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

bool IPlugVST3::WriteState(v3_bstream** stream)
{
    IStateChunk chunk;
    plug->WriteStateChunk(chunk);
    chunk.PutInt32(bypassed.load() ? 1 : 0);
    int written = 0;
    while (written < chunk.Size()) {
        int32_t step = 0;
        if (Vtbl<v3_bstream_cpp>(stream)->stream.write(stream, chunk.Data() + written,
                                                       chunk.Size() - written, &step) != V3_OK ||
            step <= 0)
            return false;
        written += step;
    }
    return true;
}

bool IPlugVST3::ReadState(v3_bstream** stream)
{
    // The state has the length the instrument writes; learn it from the current state.
    IStateChunk current;
    plug->WriteStateChunk(current);
    const int wanted = current.Size() + 4;
    IStateChunk chunk;
    chunk.Resize(wanted);
    int got = 0;
    while (got < wanted) {
        int32_t step = 0;
        if (Vtbl<v3_bstream_cpp>(stream)->stream.read(stream, chunk.Data() + got, wanted - got,
                                                      &step) != V3_OK ||
            step <= 0)
            break;
        got += std::min(step, wanted - got);
    }
    if (got < wanted)
        return false;
    if (plug->ReadStateChunk(chunk, 0) < 0)
        return false;
    int32_t flag = 0;
    chunk.GetInt32(flag, current.Size());
    bypassed.store(flag != 0);
    plug->RedrawParamControls();
    return true;
}

v3_result IPlugVST3::SetState(void* self, v3_bstream** stream) noexcept
{
    if (stream == nullptr)
        return V3_INVALID_ARG;
    try {
        return Owner(self)->ReadState(stream) ? V3_OK : V3_FALSE;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::GetState(void* self, v3_bstream** stream) noexcept
{
    if (stream == nullptr)
        return V3_INVALID_ARG;
    try {
        return Owner(self)->WriteState(stream) ? V3_OK : V3_FALSE;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

// ---- IAudioProcessor ---------------------------------------------------------------------------

v3_result IPlugVST3::SetBusArrangements(void* self, v3_speaker_arrangement* inputs,
                                        int32_t inputCount, v3_speaker_arrangement* outputs,
                                        int32_t outputCount) noexcept
{
    IPlugVST3* owner = Owner(self);
    (void)inputs;
    if (inputCount != 0 || outputCount != 1 || outputs == nullptr)
        return V3_FALSE;
    // Stereo, or mono when the channel list offers one output ("0-1").
    const std::string& io = owner->plug->GetConfig().channelIO;
    bool monoAllowed = io.find("-1") != std::string::npos;
    if (outputs[0] == kStereo && owner->plug->NOutputs() >= 2) {
        owner->outputChannels = 2;
        return V3_OK;
    }
    if (outputs[0] == kMono && monoAllowed) {
        owner->outputChannels = 1;
        return V3_OK;
    }
    return V3_FALSE;
}

v3_result IPlugVST3::GetBusArrangement(void* self, int32_t direction, int32_t index,
                                       v3_speaker_arrangement* arrangement) noexcept
{
    if (arrangement == nullptr || direction != V3_OUTPUT || index != 0)
        return V3_INVALID_ARG;
    *arrangement = Owner(self)->outputChannels == 1 ? kMono : kStereo;
    return V3_OK;
}

v3_result IPlugVST3::CanProcessSampleSize(void* /*self*/, int32_t size) noexcept
{
    return size == V3_SAMPLE_32 || size == V3_SAMPLE_64 ? V3_OK : V3_FALSE;
}

uint32_t IPlugVST3::GetLatencySamples(void* self) noexcept
{
    return static_cast<uint32_t>(std::max(0, Owner(self)->plug->GetConfig().latency));
}

v3_result IPlugVST3::SetupProcessing(void* self, v3_process_setup* setup) noexcept
{
    if (setup == nullptr)
        return V3_INVALID_ARG;
    if (setup->symbolic_sample_size != V3_SAMPLE_32 && setup->symbolic_sample_size != V3_SAMPLE_64)
        return V3_FALSE;
    if (!std::isfinite(setup->sample_rate) || setup->sample_rate <= 0.0 ||
        setup->max_block_size <= 0)
        return V3_INVALID_ARG;
    IPlugVST3* owner = Owner(self);
    try {
        std::lock_guard guard(owner->plug->GetInstanceLock());
        owner->sampleSize = setup->symbolic_sample_size;
        int block = std::min(setup->max_block_size, kMaxBlockFrames);
        owner->ResizeScratch(block);
        owner->plug->Reset(setup->sample_rate, block);
        return V3_OK;
    } catch (...) {
        return V3_NOMEM;
    }
}

v3_result IPlugVST3::SetProcessing(void* /*self*/, v3_bool /*state*/) noexcept
{
    return V3_OK;
}

uint32_t IPlugVST3::GetTailSamples(void* /*self*/) noexcept
{
    return 0;
}

void IPlugVST3::CollectEvents(v3_event_list** events) noexcept
{
    if (events == nullptr)
        return;
    auto* list = &Vtbl<v3_event_list_cpp>(events)->list;
    uint32_t count = list->get_event_count(events);
    for (uint32_t i = 0; i < count && i < (1u << 16); ++i) {
        v3_event event{};
        if (list->get_event(events, static_cast<int32_t>(i), &event) != V3_OK)
            continue;
        IMidiEvent message;
        message.mOffset = std::max(0, event.sample_offset);
        if (event.type == V3_EVENT_NOTE_ON) {
            const v3_event_note_on& note = event.note_on;
            if (note.pitch < 0 || note.pitch > 127)
                continue;
            float velocity = std::isfinite(note.velocity) ? note.velocity : 0.0f;
            // A note-on keeps at least velocity 1, so it never turns into a note-off.
            int value = std::clamp(static_cast<int>(std::lround(velocity * 127.0f)), 1, 127);
            message.mStatus = static_cast<uint8_t>(0x90 | (note.channel & 0x0F));
            message.mData1 = static_cast<uint8_t>(note.pitch);
            message.mData2 = static_cast<uint8_t>(value);
        } else if (event.type == V3_EVENT_NOTE_OFF) {
            const v3_event_note_off& note = event.note_off;
            if (note.pitch < 0 || note.pitch > 127)
                continue;
            float velocity = std::isfinite(note.velocity) ? note.velocity : 0.0f;
            int value = std::clamp(static_cast<int>(std::lround(velocity * 127.0f)), 0, 127);
            message.mStatus = static_cast<uint8_t>(0x80 | (note.channel & 0x0F));
            message.mData1 = static_cast<uint8_t>(note.pitch);
            message.mData2 = static_cast<uint8_t>(value);
        } else {
            continue;
        }
        plug->ProcessMidiMessage(message);
    }
}

int IPlugVST3::CollectParamQueues(v3_param_changes** changes) noexcept
{
    if (changes == nullptr)
        return 0;
    auto* list = &Vtbl<v3_param_changes_cpp>(changes)->changes;
    int32_t count = list->get_param_count(changes);
    int active = 0;
    for (int32_t q = 0; q < count; ++q) {
        v3_param_value_queue** queue = list->get_param_data(changes, q);
        if (queue == nullptr)
            continue;
        auto* points = &Vtbl<v3_param_value_queue_cpp>(queue)->queue;
        v3_param_id id = points->get_param_id(queue);
        int32_t pointCount = std::max(0, points->get_point_count(queue));
        if (id == kPitchBendParamId) {
            for (int32_t p = 0; p < pointCount; ++p) {
                int32_t offset = 0;
                double value = 0.5;
                if (points->get_point(queue, p, &offset, &value) != V3_OK || !std::isfinite(value))
                    continue;
                value = std::clamp(value, 0.0, 1.0);
                pitchBend.store(value);
                int bend = std::clamp(static_cast<int>(std::lround(value * 16383.0)), 0, 16383);
                IMidiEvent message;
                message.mOffset = std::max(0, offset);
                message.mStatus = 0xE0;
                message.mData1 = static_cast<uint8_t>(bend & 0x7F);
                message.mData2 = static_cast<uint8_t>(bend >> 7);
                plug->ProcessMidiMessage(message);
            }
        } else if (id == kBypassParamId) {
            int32_t offset = 0;
            double value = 0.0;
            if (pointCount > 0 &&
                points->get_point(queue, pointCount - 1, &offset, &value) == V3_OK)
                bypassed.store(value >= 0.5);
        } else if (id == kPresetParamId) {
            // Program changes are recalled on the host's main thread, where the controller gets
            // the same value (a recall reads a whole state and may allocate).
        } else if (id < static_cast<v3_param_id>(plug->NParams()) && active < kMaxActiveQueues &&
                   pointCount > 0) {
            queues[active++] = {queue, static_cast<int>(id), pointCount, 0};
        }
    }
    return active;
}

void IPlugVST3::RenderRange(v3_process_data& data, int start, int frames) noexcept
{
    if (frames <= 0)
        return;
    blockPosition = start;
    const int channels = plug->NOutputs();
    v3_audio_bus_buffers* bus =
        data.num_output_buses > 0 && data.outputs != nullptr ? &data.outputs[0] : nullptr;
    const int hostChannels = bus != nullptr ? std::max(0, bus->num_channels) : 0;
    const bool is64 = data.symbolic_sample_size == V3_SAMPLE_64;

    bool direct = is64 && hostChannels >= channels && bus->channel_buffers_64 != nullptr;
    for (int c = 0; direct && c < channels; ++c)
        direct = bus->channel_buffers_64[c] != nullptr;
    if (direct) {
        double* out[IPlugBase::kMaxChannels] = {};
        for (int c = 0; c < channels; ++c)
            out[c] = bus->channel_buffers_64[c] + start;
        plug->ProcessBlock(nullptr, out, frames);
    } else {
        const int capacity = channels > 0 ? static_cast<int>(scratch[0].size()) : 0;
        double* pieces[IPlugBase::kMaxChannels] = {};
        for (int c = 0; c < channels; ++c)
            pieces[c] = scratch[c].data();
        for (int done = 0; done < frames && capacity > 0;) {
            int n = std::min(capacity, frames - done);
            plug->ProcessBlock(nullptr, pieces, n);
            for (int c = 0; c < std::min(channels, hostChannels); ++c) {
                if (is64) {
                    double* out = bus->channel_buffers_64 ? bus->channel_buffers_64[c] : nullptr;
                    if (out != nullptr)
                        std::copy(pieces[c], pieces[c] + n, out + start + done);
                } else {
                    float* out = bus->channel_buffers_32 ? bus->channel_buffers_32[c] : nullptr;
                    if (out != nullptr)
                        for (int i = 0; i < n; ++i)
                            out[start + done + i] = static_cast<float>(pieces[c][i]);
                }
            }
            done += n;
        }
    }
    if (bypassed.load(std::memory_order_relaxed) && bus != nullptr) {
        for (int c = 0; c < hostChannels; ++c) {
            if (is64 && bus->channel_buffers_64 && bus->channel_buffers_64[c])
                std::fill_n(bus->channel_buffers_64[c] + start, frames, 0.0);
            else if (!is64 && bus->channel_buffers_32 && bus->channel_buffers_32[c])
                std::fill_n(bus->channel_buffers_32[c] + start, frames, 0.0f);
        }
    }
}

void IPlugVST3::ProcessLocked(v3_process_data& data) noexcept
{
    ProcessingScope scope(this);
    outputChanges = data.output_params;
    blockPosition = 0;
    if (data.ctx != nullptr && (data.ctx->state & V3_PROCESS_CTX_TEMPO_VALID) != 0)
        plug->SetHostTempo(data.ctx->bpm);

    // Notes and pitch bends are handed over first, with offsets from the start of the call; the
    // instrument moves them on as the pieces below are rendered.
    CollectEvents(data.input_events);
    const int active = CollectParamQueues(data.input_params);

    // Instrument parameters change at their offsets: the call is rendered in pieces between
    // consecutive change points.
    const int frames = std::max(0, data.nframes);
    int position = 0;
    while (true) {
        int next = frames;
        for (int q = 0; q < active; ++q) {
            ActiveQueue& entry = queues[q];
            auto* points = &Vtbl<v3_param_value_queue_cpp>(entry.queue)->queue;
            while (entry.cursor < entry.points) {
                int32_t offset = 0;
                double value = 0.0;
                if (points->get_point(entry.queue, entry.cursor, &offset, &value) != V3_OK) {
                    ++entry.cursor;
                    continue;
                }
                offset = std::clamp(offset, 0, frames);
                if (offset > position) {
                    next = std::min(next, static_cast<int>(offset));
                    break;
                }
                if (std::isfinite(value))
                    plug->SetParamFromHost(entry.index, value);
                ++entry.cursor;
            }
        }
        if (position >= frames)
            break;
        RenderRange(data, position, next - position);
        position = next;
    }
    if (data.num_output_buses > 0 && data.outputs != nullptr)
        data.outputs[0].channel_silence_bitset = 0;
    outputChanges = nullptr;
}

v3_result IPlugVST3::Process(void* self, v3_process_data* data) noexcept
{
    if (data == nullptr)
        return V3_INVALID_ARG;
    IPlugVST3* owner = Owner(self);
    try {
        std::lock_guard guard(owner->plug->GetInstanceLock());
        owner->ProcessLocked(*data);
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

// ---- IEditController ---------------------------------------------------------------------------

v3_result IPlugVST3::SetComponentState(void* self, v3_bstream** /*stream*/) noexcept
{
    // Component and controller share the instrument: the values are already in place.
    try {
        Owner(self)->plug->RedrawParamControls();
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::SetControllerState(void* /*self*/, v3_bstream** /*stream*/) noexcept
{
    return V3_OK;
}

v3_result IPlugVST3::GetControllerState(void* /*self*/, v3_bstream** /*stream*/) noexcept
{
    return V3_OK;
}

int IPlugVST3::ExtraParamCount() const noexcept
{
    return 1 + (plug->NPresets() > 0 ? 1 : 0) + (plug->GetConfig().receivesMidi ? 1 : 0);
}

v3_param_id IPlugVST3::ExtraParamId(int extra) const noexcept
{
    if (extra == 0)
        return kBypassParamId;
    if (extra == 1 && plug->NPresets() > 0)
        return kPresetParamId;
    return kPitchBendParamId;
}

double IPlugVST3::PresetToNormalized(int preset) const noexcept
{
    int last = plug->NPresets() - 1;
    return last > 0 ? std::clamp(preset, 0, last) / static_cast<double>(last) : 0.0;
}

int IPlugVST3::NormalizedToPreset(double normalized) const noexcept
{
    int last = plug->NPresets() - 1;
    if (last <= 0 || !std::isfinite(normalized))
        return 0;
    return static_cast<int>(std::lround(std::clamp(normalized, 0.0, 1.0) * last));
}

int32_t IPlugVST3::GetParameterCount(void* self) noexcept
{
    IPlugVST3* owner = Owner(self);
    return owner->plug->NParams() + owner->ExtraParamCount();
}

v3_result IPlugVST3::GetParameterInfo(void* self, int32_t index, v3_param_info* info) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (info == nullptr || index < 0 || index >= GetParameterCount(self))
        return V3_INVALID_ARG;
    std::memset(info, 0, sizeof(v3_param_info));
    info->unit_id = kRootUnitId;
    if (const IParamRecord* param = owner->plug->GetParam(index)) {
        info->param_id = static_cast<v3_param_id>(index);
        Vst3Text::ToUtf16(param->GetName(), info->title, 128);
        Vst3Text::ToUtf16(param->GetName(), info->short_title, 128);
        Vst3Text::ToUtf16(param->GetLabel(), info->units, 128);
        info->default_normalised_value = param->GetDefaultNormalized();
        info->flags = V3_PARAM_CAN_AUTOMATE;
        return V3_OK;
    }
    v3_param_id id = owner->ExtraParamId(index - owner->plug->NParams());
    info->param_id = id;
    if (id == kBypassParamId) {
        Vst3Text::ToUtf16("Bypass", info->title, 128);
        Vst3Text::ToUtf16("Bypass", info->short_title, 128);
        info->step_count = 1;
        info->flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS;
    } else if (id == kPresetParamId) {
        Vst3Text::ToUtf16("Preset", info->title, 128);
        Vst3Text::ToUtf16("Preset", info->short_title, 128);
        info->step_count = owner->plug->NPresets() - 1;
        info->flags = V3_PARAM_IS_LIST | V3_PARAM_PROGRAM_CHANGE;
    } else {
        Vst3Text::ToUtf16("Pitch Bend", info->title, 128);
        Vst3Text::ToUtf16("Bend", info->short_title, 128);
        info->default_normalised_value = 0.5;
        info->flags = V3_PARAM_IS_HIDDEN;
    }
    return V3_OK;
}

v3_result IPlugVST3::GetParameterStringForValue(void* self, v3_param_id id, double normalized,
                                                int16_t* text) noexcept
{
    if (text == nullptr)
        return V3_INVALID_ARG;
    IPlugVST3* owner = Owner(self);
    try {
        if (!std::isfinite(normalized))
            normalized = 0.0;
        normalized = std::clamp(normalized, 0.0, 1.0);
        std::string value;
        if (const IParamRecord* param = owner->plug->GetParam(static_cast<int>(
                std::min<v3_param_id>(id, static_cast<v3_param_id>(owner->plug->NParams()))))) {
            value = param->GetDisplayText(param->FromNormalized(normalized));
        } else if (id == kBypassParamId) {
            value = normalized >= 0.5 ? "On" : "Off";
        } else if (id == kPresetParamId && owner->plug->NPresets() > 0) {
            value = owner->plug->GetPresetName(owner->NormalizedToPreset(normalized));
        } else if (id == kPitchBendParamId) {
            value = crt::FormatFixed(normalized * 2.0 - 1.0, 3);
        } else {
            return V3_INVALID_ARG;
        }
        Vst3Text::ToUtf16(value, text, 128);
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::GetParameterValueForString(void* self, v3_param_id id, int16_t* text,
                                                double* normalized) noexcept
{
    if (text == nullptr || normalized == nullptr)
        return V3_INVALID_ARG;
    IPlugVST3* owner = Owner(self);
    try {
        std::string value = Vst3Text::FromUtf16(text, 128);
        if (id == kBypassParamId) {
            *normalized = value == "On" ? 1.0 : 0.0;
            return value == "On" || value == "Off" ? V3_OK : V3_FALSE;
        }
        if (id == kPresetParamId) {
            for (int i = 0; i < owner->plug->NPresets(); ++i) {
                if (owner->plug->GetPresetName(i) == value) {
                    *normalized = owner->PresetToNormalized(i);
                    return V3_OK;
                }
            }
            return V3_FALSE;
        }
        std::optional<double> number = crt::ParseFiniteNumber(value);
        if (!number)
            return V3_FALSE;
        if (id == kPitchBendParamId) {
            *normalized = std::clamp((*number + 1.0) * 0.5, 0.0, 1.0);
            return V3_OK;
        }
        const IParamRecord* param = id < static_cast<v3_param_id>(owner->plug->NParams())
                                        ? owner->plug->GetParam(static_cast<int>(id))
                                        : nullptr;
        if (param == nullptr)
            return V3_INVALID_ARG;
        *normalized = param->ToNormalized(param->Clamp(*number));
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

double IPlugVST3::NormalizedToPlain(void* self, v3_param_id id, double normalized) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (id < static_cast<v3_param_id>(owner->plug->NParams()))
        return owner->plug->GetParam(static_cast<int>(id))->FromNormalized(normalized);
    if (id == kPresetParamId)
        return owner->NormalizedToPreset(normalized);
    return normalized;
}

double IPlugVST3::PlainToNormalized(void* self, v3_param_id id, double plain) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (id < static_cast<v3_param_id>(owner->plug->NParams())) {
        const IParamRecord* param = owner->plug->GetParam(static_cast<int>(id));
        return param->ToNormalized(param->Clamp(plain));
    }
    if (id == kPresetParamId)
        return owner->PresetToNormalized(
            static_cast<int>(std::lround(std::isfinite(plain) ? plain : 0.0)));
    return std::isfinite(plain) ? std::clamp(plain, 0.0, 1.0) : 0.0;
}

double IPlugVST3::GetParamNormalized(void* self, v3_param_id id) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (id < static_cast<v3_param_id>(owner->plug->NParams()))
        return owner->plug->GetParam(static_cast<int>(id))->GetNormalized();
    if (id == kBypassParamId)
        return owner->bypassed.load() ? 1.0 : 0.0;
    if (id == kPresetParamId)
        return owner->PresetToNormalized(owner->plug->GetCurrentPresetIndex());
    if (id == kPitchBendParamId)
        return owner->pitchBend.load();
    return 0.0;
}

v3_result IPlugVST3::SetParamNormalized(void* self, v3_param_id id, double normalized) noexcept
{
    IPlugVST3* owner = Owner(self);
    try {
        if (id < static_cast<v3_param_id>(owner->plug->NParams())) {
            // The processor owns the values (they reach it at their offsets); the controller
            // side only moves the editor's controls.
            if (IPlugEditor* gui = owner->plug->GetGui()) {
                std::lock_guard guard(owner->plug->GetInstanceLock());
                gui->SetControlsFromParam(static_cast<int>(id), std::clamp(normalized, 0.0, 1.0),
                                          true);
            }
            return V3_OK;
        }
        if (id == kPresetParamId) {
            int preset = owner->NormalizedToPreset(normalized);
            if (preset != owner->plug->GetCurrentPresetIndex())
                owner->plug->RecallPreset(preset);
            return V3_OK;
        }
        if (id == kBypassParamId || id == kPitchBendParamId)
            return V3_OK;
        return V3_INVALID_ARG;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::SetComponentHandler(void* self, v3_component_handler** newHandler) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (newHandler != nullptr)
        Vtbl<v3_funknown>(newHandler)->ref(newHandler);
    if (v3_component_handler** old = owner->handler.exchange(newHandler))
        Vtbl<v3_funknown>(old)->unref(old);
    return V3_OK;
}

v3_plugin_view** IPlugVST3::CreateView(void* /*self*/, const char* /*name*/) noexcept
{
    return nullptr; // no editor view yet
}

// ---- IMidiMapping ------------------------------------------------------------------------------

v3_result IPlugVST3::GetMidiControllerAssignment(void* self, int32_t bus, int16_t /*channel*/,
                                                 int16_t controller, v3_param_id* id) noexcept
{
    if (id == nullptr)
        return V3_INVALID_ARG;
    if (bus != 0 || controller != kMidiPitchBend || !Owner(self)->plug->GetConfig().receivesMidi)
        return V3_FALSE;
    *id = kPitchBendParamId;
    return V3_OK;
}

// ---- IUnitInfo ---------------------------------------------------------------------------------

int32_t IPlugVST3::GetUnitCount(void* /*self*/) noexcept
{
    return 1;
}

v3_result IPlugVST3::GetUnitInfo(void* self, int32_t index, v3_unit_info* info) noexcept
{
    if (info == nullptr || index != 0)
        return V3_INVALID_ARG;
    std::memset(info, 0, sizeof(v3_unit_info));
    info->id = kRootUnitId;
    info->parent_unit_id = -1;
    Vst3Text::ToUtf16("Root", info->name, 128);
    info->program_list_id = Owner(self)->plug->NPresets() > 0 ? kProgramListId : -1;
    return V3_OK;
}

int32_t IPlugVST3::GetProgramListCount(void* self) noexcept
{
    return Owner(self)->plug->NPresets() > 0 ? 1 : 0;
}

v3_result IPlugVST3::GetProgramListInfo(void* self, int32_t index,
                                        v3_program_list_info* info) noexcept
{
    if (info == nullptr || index != 0 || GetProgramListCount(self) == 0)
        return V3_INVALID_ARG;
    std::memset(info, 0, sizeof(v3_program_list_info));
    info->id = kProgramListId;
    Vst3Text::ToUtf16("Factory Presets", info->name, 128);
    info->programCount = Owner(self)->plug->NPresets();
    return V3_OK;
}

v3_result IPlugVST3::GetProgramName(void* self, int32_t listId, int32_t index,
                                    int16_t* name) noexcept
{
    IPlugVST3* owner = Owner(self);
    if (name == nullptr || listId != kProgramListId || index < 0 ||
        index >= owner->plug->NPresets())
        return V3_INVALID_ARG;
    try {
        Vst3Text::ToUtf16(owner->plug->GetPresetName(index), name, 128);
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::GetProgramInfo(void* /*self*/, int32_t /*listId*/, int32_t /*index*/,
                                    const char* /*attribute*/, int16_t* /*value*/) noexcept
{
    return V3_FALSE;
}

v3_result IPlugVST3::HasProgramPitchNames(void* /*self*/, int32_t /*listId*/,
                                          int32_t /*index*/) noexcept
{
    return V3_FALSE;
}

v3_result IPlugVST3::GetProgramPitchName(void* /*self*/, int32_t /*listId*/, int32_t /*index*/,
                                         int16_t /*pitch*/, int16_t* /*name*/) noexcept
{
    return V3_FALSE;
}

int32_t IPlugVST3::GetSelectedUnit(void* /*self*/) noexcept
{
    return kRootUnitId;
}

v3_result IPlugVST3::SelectUnit(void* /*self*/, int32_t id) noexcept
{
    return id == kRootUnitId ? V3_OK : V3_FALSE;
}

v3_result IPlugVST3::GetUnitByBus(void* /*self*/, int32_t /*type*/, int32_t /*direction*/,
                                  int32_t /*bus*/, int32_t /*channel*/, int32_t* unit) noexcept
{
    if (unit == nullptr)
        return V3_INVALID_ARG;
    *unit = kRootUnitId;
    return V3_OK;
}

v3_result IPlugVST3::SetUnitProgramData(void* /*self*/, int32_t /*listOrUnit*/, int32_t /*index*/,
                                        v3_bstream** /*data*/) noexcept
{
    return V3_NOT_IMPLEMENTED;
}

// ---- IProcessContextRequirements ---------------------------------------------------------------

uint32_t IPlugVST3::GetProcessContextRequirements(void* /*self*/) noexcept
{
    return V3_PROCESS_CTX_NEED_TEMPO;
}

// ---- IPlugHost ---------------------------------------------------------------------------------

void IPlugVST3::InformHostOfParamChange(int index, double normalized)
{
    auto id = static_cast<v3_param_id>(index);
    if (tlsProcessing == this) {
        // The host reads these after the call; adding points does not allocate on our side.
        if (outputChanges != nullptr) {
            auto* list = &Vtbl<v3_param_changes_cpp>(outputChanges)->changes;
            int32_t queueIndex = 0;
            v3_param_value_queue** queue = list->add_param_data(outputChanges, &id, &queueIndex);
            if (queue != nullptr) {
                int32_t pointIndex = 0;
                Vtbl<v3_param_value_queue_cpp>(queue)->queue.add_point(queue, blockPosition,
                                                                       normalized, &pointIndex);
            }
        }
        return;
    }
    if (v3_component_handler** target = handler.load()) {
        auto* calls = &Vtbl<v3_component_handler_cpp>(target)->handler;
        calls->begin_edit(target, id);
        calls->perform_edit(target, id, normalized);
        calls->end_edit(target, id);
    }
}

void IPlugVST3::InformHostOfDisplayChange()
{
    if (tlsProcessing == this)
        return;
    if (v3_component_handler** target = handler.load())
        Vtbl<v3_component_handler_cpp>(target)->handler.restart_component(
            target, V3_RESTART_PARAM_VALUES_CHANGED);
}

void IPlugVST3::InformHostOfPresetsChange()
{
    InformHostOfDisplayChange();
}
