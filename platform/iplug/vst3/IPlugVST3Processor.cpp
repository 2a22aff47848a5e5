#include "platform/iplug/vst3/IPlugVST3.h"

#include "platform/iplug/vst3/Vst3Calls.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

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

} // namespace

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
    IPlugBase& plug = *Owner(self)->plug;
    try {
        // Hosts re-activate after every rate or block change and on some bypasses: each
        // activation starts from rest, as a fresh instance would, and as a resume does in the
        // VST 2.4 module (no note, bend or queued event carries over).
        if (state != 0)
            plug.Reset(plug.GetSampleRate(), plug.GetBlockSize());
        plug.ActivationChanged(state != 0);
        return V3_OK;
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
        owner->scratch.Resize(owner->plug->NOutputs(), block);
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

void IPlugVST3::CollectEvents(v3_event_list** events, int frames) noexcept
{
    if (events == nullptr)
        return;
    auto* list = &Vtbl<v3_event_list_cpp>(events)->list;
    uint32_t count = list->get_event_count(events);
    // An offset beyond the call is a host's mistake; left as it is, such an event would wait
    // (for hours, at INT32_MAX) in a place that later events need.
    const int lastFrame = std::max(0, frames - 1);
    for (uint32_t i = 0; i < count && i < (1u << 16); ++i) {
        v3_event event{};
        if (list->get_event(events, static_cast<int32_t>(i), &event) != V3_OK)
            continue;
        IMidiEvent message;
        message.mOffset = std::clamp(event.sample_offset, 0, lastFrame);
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

int IPlugVST3::CollectParamQueues(v3_param_changes** changes, int frames) noexcept
{
    if (changes == nullptr)
        return 0;
    auto* list = &Vtbl<v3_param_changes_cpp>(changes)->changes;
    // Counts as far as they can mean anything: one queue per parameter, one point per frame
    // (offsets 0..frames); a host that claims more is not asked for the rest. A queue is read up
    // to its first point that fails, and a second queue for an id already seen is ignored, so
    // a call never costs more than its frames and the instrument's parameters can use.
    const int32_t count =
        std::clamp(list->get_param_count(changes), 0, GetParameterCount(&controller));
    const auto maxPoints = static_cast<int32_t>(std::min<int64_t>(int64_t{frames} + 1, INT32_MAX));
    if (++queueCall == 0) { // wrapped: no stamp may look like this call's
        std::fill(queueSeen.begin(), queueSeen.end(), 0u);
        queueCall = 1;
    }
    bool bendSeen = false;
    bool bypassSeen = false;
    int active = 0;
    for (int32_t q = 0; q < count; ++q) {
        v3_param_value_queue** queue = list->get_param_data(changes, q);
        if (queue == nullptr)
            continue;
        auto* points = &Vtbl<v3_param_value_queue_cpp>(queue)->queue;
        v3_param_id id = points->get_param_id(queue);
        const int32_t pointCount = std::clamp(points->get_point_count(queue), 0, maxPoints);
        if (id == kPitchBendParamId) {
            if (std::exchange(bendSeen, true))
                continue;
            ActiveQueue bends{queue, 0, pointCount};
            int32_t offset = 0;
            double value = 0.5;
            while (bends.Peek(frames, offset, value)) {
                bends.peeked = false;
                if (!std::isfinite(value))
                    continue;
                value = std::clamp(value, 0.0, 1.0);
                pitchBend.store(value);
                int bend = std::clamp(static_cast<int>(std::lround(value * 16383.0)), 0, 16383);
                IMidiEvent message;
                message.mOffset = std::clamp(offset, 0, std::max(0, frames - 1));
                message.mStatus = 0xE0;
                message.mData1 = static_cast<uint8_t>(bend & 0x7F);
                message.mData2 = static_cast<uint8_t>(bend >> 7);
                plug->ProcessMidiMessage(message);
            }
        } else if (id == kBypassParamId) {
            if (std::exchange(bypassSeen, true))
                continue;
            // The last point the queue really has.
            ActiveQueue states{queue, 0, pointCount};
            int32_t offset = 0;
            double value = 0.0;
            while (states.Peek(frames, offset, value)) {
                states.peeked = false;
                if (std::isfinite(value))
                    bypassed.store(value >= 0.5);
            }
        } else if (id == kPresetParamId) {
            // Program changes are recalled on the host's main thread, where the controller gets
            // the same value (a recall reads a whole state and may allocate).
        } else if (id < static_cast<v3_param_id>(plug->NParams()) && active < kMaxActiveQueues &&
                   pointCount > 0) {
            uint32_t& seen = queueSeen[static_cast<size_t>(id)];
            if (seen == queueCall)
                continue;
            seen = queueCall;
            queues[active++] = {queue, static_cast<int>(id), pointCount, 0};
        }
    }
    return active;
}

bool IPlugVST3::ActiveQueue::Peek(int frames, int32_t& offset, double& value) noexcept
{
    if (!peeked) {
        if (cursor >= points)
            return false;
        int32_t read = 0;
        double readValue = 0.0;
        auto* calls = &Vtbl<v3_param_value_queue_cpp>(queue)->queue;
        if (calls->get_point(queue, cursor, &read, &readValue) != V3_OK ||
            std::clamp(read, 0, frames) <= lastOffset) {
            cursor = points;
            return false;
        }
        lastOffset = std::clamp(read, 0, frames);
        peekedValue = readValue;
        peeked = true;
        // A point at or beyond the end of the call applies there; none can come after it.
        cursor = read >= frames ? points : cursor + 1;
    }
    offset = lastOffset;
    value = peekedValue;
    return true;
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
        // The host's channels from the start of this range; those it leaves out stay null.
        const int copied = std::min(channels, hostChannels);
        float* out32[IPlugBase::kMaxChannels] = {};
        double* out64[IPlugBase::kMaxChannels] = {};
        for (int c = 0; c < copied; ++c) {
            if (is64 && bus->channel_buffers_64 && bus->channel_buffers_64[c])
                out64[c] = bus->channel_buffers_64[c] + start;
            else if (!is64 && bus->channel_buffers_32 && bus->channel_buffers_32[c])
                out32[c] = bus->channel_buffers_32[c] + start;
        }
        if (is64)
            scratch.Render(*plug, out64, copied, frames);
        else
            scratch.Render(*plug, out32, copied, frames, false);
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
    const int frames = std::max(0, data.nframes);
    CollectEvents(data.input_events, frames);
    const int active = CollectParamQueues(data.input_params, frames);

    // Instrument parameters change at their offsets: the call is rendered in pieces between
    // consecutive change points.
    int position = 0;
    while (true) {
        int next = frames;
        for (int q = 0; q < active; ++q) {
            ActiveQueue& entry = queues[q];
            // Of the points due by this position only the last one counts: one change each.
            bool due = false;
            double latest = 0.0;
            int32_t offset = 0;
            double value = 0.0;
            while (entry.Peek(frames, offset, value)) {
                if (offset > position) {
                    next = std::min(next, static_cast<int>(offset));
                    break;
                }
                entry.peeked = false;
                if (std::isfinite(value)) {
                    latest = value;
                    due = true;
                }
            }
            if (due)
                plug->SetParamFromHost(entry.index, latest);
        }
        if (position >= frames)
            break;
        RenderRange(data, position, next - position);
        position = next;
    }
    if (data.num_output_buses > 0 && data.outputs != nullptr)
        data.outputs[0].channel_silence_bitset = 0;
    DeliverHeldReports();
    outputChanges = nullptr;
}

void IPlugVST3::DeliverHeldReports() noexcept
{
    for (int i = 0; i < heldCount; ++i) {
        const int index = heldOrder[static_cast<size_t>(i)];
        HeldReport& report = heldReports[static_cast<size_t>(index)];
        report.held = false;
        if (outputChanges == nullptr)
            continue;
        auto id = static_cast<v3_param_id>(index);
        auto* list = &Vtbl<v3_param_changes_cpp>(outputChanges)->changes;
        int32_t queueIndex = 0;
        v3_param_value_queue** queue = list->add_param_data(outputChanges, &id, &queueIndex);
        if (queue != nullptr) {
            int32_t pointIndex = 0;
            Vtbl<v3_param_value_queue_cpp>(queue)->queue.add_point(queue, report.offset,
                                                                   report.value, &pointIndex);
        }
    }
    heldCount = 0;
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

// ---- IProcessContextRequirements ---------------------------------------------------------------

uint32_t IPlugVST3::GetProcessContextRequirements(void* /*self*/) noexcept
{
    return V3_PROCESS_CTX_NEED_TEMPO;
}

// ---- IPlugHost ---------------------------------------------------------------------------------
// Reports from the instrument: during a process call on this thread they go to the call's output
// parameter changes, elsewhere to the host's component handler.

void IPlugVST3::InformHostOfParamChange(int index, double normalized)
{
    auto id = static_cast<v3_param_id>(index);
    if (tlsProcessing == this) {
        // Held until the render is done (DeliverHeldReports); nothing is allocated here.
        if (index < 0 || index >= static_cast<int>(heldReports.size()))
            return;
        HeldReport& report = heldReports[static_cast<size_t>(index)];
        report.value = normalized;
        report.offset = blockPosition;
        if (!report.held && heldCount < static_cast<int>(heldOrder.size())) {
            report.held = true;
            heldOrder[static_cast<size_t>(heldCount++)] = index;
        }
        return;
    }
    if (v3_component_handler** target = handler.load())
        Vtbl<v3_component_handler_cpp>(target)->handler.perform_edit(target, id, normalized);
}

void IPlugVST3::BeginInformHostOfParamChange(int index)
{
    if (tlsProcessing == this)
        return;
    if (v3_component_handler** target = handler.load())
        Vtbl<v3_component_handler_cpp>(target)->handler.begin_edit(target,
                                                                   static_cast<v3_param_id>(index));
}

void IPlugVST3::EndInformHostOfParamChange(int index)
{
    if (tlsProcessing == this)
        return;
    if (v3_component_handler** target = handler.load())
        Vtbl<v3_component_handler_cpp>(target)->handler.end_edit(target,
                                                                 static_cast<v3_param_id>(index));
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
