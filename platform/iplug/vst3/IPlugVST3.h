#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPlugHost.h"
#include "platform/iplug/IRenderScratch.h"

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/unit.h"

#include <atomic>
#include <memory>
#include <vector>

// One VST3 plug-in instance: a single object that is component, audio processor and edit
// controller at once (the class is not distributable), with MIDI mapping, a program list and its
// process-context needs. It owns the instrument and reports to it as its IPlugHost.
//
// Parameters: ids 0..NParams()-1 are the instrument's, in index order; then come the framework's
// own: "Bypass" (kBypassParamId), "Preset" (kPresetParamId, a program change over the factory
// program list) and a hidden pitch-bend parameter (kPitchBendParamId) that the MIDI mapping
// assigns to the pitch wheel and that reaches the instrument as 0xE0 messages.
//
// Lifecycle as hosts drive it: create (one reference) -> initialize -> bus arrangements ->
// setupProcessing (Reset) -> setActive(true) (Reset to rest, ActivationChanged) -> process calls ->
// setActive(false) -> terminate -> last release (deletes the object and the instrument).
//
// Threads: process on the audio thread, under the instance lock for the whole call; state,
// setup and activation on the host's main thread. Parameter changes that the instrument makes
// during process (tempo sync from the render) go to the host through the process call's output
// parameter changes, written once the render is done; changes made elsewhere go through the
// host's component handler. A value the host sets through the controller holds at once: the
// object has one value per parameter.
//
// Every function the host calls catches all exceptions: nothing unwinds into the host.
class IPlugVST3 final : public IPlugHost {
public:
    static constexpr v3_param_id kBypassParamId = 0x62706173;    // 'bpas'
    static constexpr v3_param_id kPresetParamId = 0x70727374;    // 'prst'
    static constexpr v3_param_id kPitchBendParamId = 0x70626E64; // 'pbnd'
    static constexpr int32_t kRootUnitId = 0;
    static constexpr int32_t kProgramListId = 1;
    static constexpr int16_t kMidiPitchBend = 129; // the MIDI mapping's pitch-wheel controller
    // The interface version the object serves, for its class information: the newest interface
    // it implements, IProcessContextRequirements, came with 3.7.0.
    static constexpr const char* kSdkVersion = "VST 3.7.0";

    // Takes the instrument; the object starts with one reference, held by the caller.
    // Thread: host; allocates.
    explicit IPlugVST3(std::unique_ptr<IPlugBase> plug);
    ~IPlugVST3() override;

    IPlugVST3(const IPlugVST3&) = delete;
    IPlugVST3& operator=(const IPlugVST3&) = delete;

    // The audio-processor interface, as a factory's create function returns it (no reference
    // added).
    v3_funknown** AsProcessor() noexcept { return reinterpret_cast<v3_funknown**>(&processor); }
    IPlugBase& GetPlug() noexcept { return *plug; }

    // ---- IPlugHost --------------------------------------------------------------------------
    // Thread: any; during a process call on its thread the change is held without allocating and
    // written to the call's output once the render is done, elsewhere it goes to the component
    // handler.
    void InformHostOfParamChange(int index, double normalized) override;
    // The component handler's beginEdit and endEdit; nothing inside a process call.
    void BeginInformHostOfParamChange(int index) override;
    void EndInformHostOfParamChange(int index) override;
    void InformHostOfDisplayChange() override;
    void InformHostOfPresetsChange() override;

private:
    // One interface of the object: the pointer the host holds points here; the first word is
    // the interface's function table, the second finds the object.
    struct Face {
        const void* vtable;
        IPlugVST3* owner;
    };

    // One host parameter queue being read during a process call. The queue ends at its first
    // point that fails or that is not after the point before it (a queue holds one point per
    // offset, in order), and after its first point at or beyond the end of the call, whatever
    // count it claimed.
    struct ActiveQueue {
        v3_param_value_queue** queue = nullptr; // host-owned
        int index = 0;                          // instrument parameter
        int32_t points = 0;                     // points in the queue, as far as they can be used
        int32_t cursor = 0;                     // next point to read
        int32_t lastOffset = -1;                // offset of the last point read, 0..frames
        bool peeked = false;                    // the last point read is not applied yet
        double peekedValue = 0.0;               // its value

        // The next point not yet applied, its offset clamped to 0..frames; false at the end.
        bool Peek(int frames, int32_t& offset, double& value) noexcept;
    };

    static constexpr int kMaxBlockFrames = 8192; // largest block the instrument is reset for
    static constexpr int kMaxActiveQueues = 512; // parameter queues applied per process call

    static IPlugVST3* Owner(void* self) noexcept { return static_cast<Face*>(self)->owner; }

    // FUnknown, shared by every face.
    static v3_result QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept;
    static uint32_t AddRef(void* self) noexcept;
    static uint32_t Release(void* self) noexcept;
    // IPluginBase
    static v3_result Initialize(void* self, v3_funknown** context) noexcept;
    static v3_result Terminate(void* self) noexcept;
    // IComponent
    static v3_result GetControllerClassId(void* self, v3_tuid classId) noexcept;
    static v3_result SetIoMode(void* self, int32_t mode) noexcept;
    static int32_t GetBusCount(void* self, int32_t mediaType, int32_t direction) noexcept;
    static v3_result GetBusInfo(void* self, int32_t mediaType, int32_t direction, int32_t index,
                                v3_bus_info* info) noexcept;
    static v3_result GetRoutingInfo(void* self, v3_routing_info* input,
                                    v3_routing_info* output) noexcept;
    static v3_result ActivateBus(void* self, int32_t mediaType, int32_t direction, int32_t index,
                                 v3_bool state) noexcept;
    static v3_result SetActive(void* self, v3_bool state) noexcept;
    static v3_result SetState(void* self, v3_bstream** stream) noexcept;
    static v3_result GetState(void* self, v3_bstream** stream) noexcept;
    // IAudioProcessor
    static v3_result SetBusArrangements(void* self, v3_speaker_arrangement* inputs,
                                        int32_t inputCount, v3_speaker_arrangement* outputs,
                                        int32_t outputCount) noexcept;
    static v3_result GetBusArrangement(void* self, int32_t direction, int32_t index,
                                       v3_speaker_arrangement* arrangement) noexcept;
    static v3_result CanProcessSampleSize(void* self, int32_t size) noexcept;
    static uint32_t GetLatencySamples(void* self) noexcept;
    static v3_result SetupProcessing(void* self, v3_process_setup* setup) noexcept;
    static v3_result SetProcessing(void* self, v3_bool state) noexcept;
    static v3_result Process(void* self, v3_process_data* data) noexcept;
    static uint32_t GetTailSamples(void* self) noexcept;
    // IEditController
    static v3_result SetComponentState(void* self, v3_bstream** stream) noexcept;
    static v3_result SetControllerState(void* self, v3_bstream** stream) noexcept;
    static v3_result GetControllerState(void* self, v3_bstream** stream) noexcept;
    static int32_t GetParameterCount(void* self) noexcept;
    static v3_result GetParameterInfo(void* self, int32_t index, v3_param_info* info) noexcept;
    static v3_result GetParameterStringForValue(void* self, v3_param_id id, double normalized,
                                                int16_t* text) noexcept;
    static v3_result GetParameterValueForString(void* self, v3_param_id id, int16_t* text,
                                                double* normalized) noexcept;
    static double NormalizedToPlain(void* self, v3_param_id id, double normalized) noexcept;
    static double PlainToNormalized(void* self, v3_param_id id, double plain) noexcept;
    static double GetParamNormalized(void* self, v3_param_id id) noexcept;
    static v3_result SetParamNormalized(void* self, v3_param_id id, double normalized) noexcept;
    static v3_result SetComponentHandler(void* self, v3_component_handler** handler) noexcept;
    static v3_plugin_view** CreateView(void* self, const char* name) noexcept;
    // IMidiMapping
    static v3_result GetMidiControllerAssignment(void* self, int32_t bus, int16_t channel,
                                                 int16_t controller, v3_param_id* id) noexcept;
    // IUnitInfo
    static int32_t GetUnitCount(void* self) noexcept;
    static v3_result GetUnitInfo(void* self, int32_t index, v3_unit_info* info) noexcept;
    static int32_t GetProgramListCount(void* self) noexcept;
    static v3_result GetProgramListInfo(void* self, int32_t index,
                                        v3_program_list_info* info) noexcept;
    static v3_result GetProgramName(void* self, int32_t listId, int32_t index,
                                    int16_t* name) noexcept;
    static v3_result GetProgramInfo(void* self, int32_t listId, int32_t index,
                                    const char* attribute, int16_t* value) noexcept;
    static v3_result HasProgramPitchNames(void* self, int32_t listId, int32_t index) noexcept;
    static v3_result GetProgramPitchName(void* self, int32_t listId, int32_t index, int16_t pitch,
                                         int16_t* name) noexcept;
    static int32_t GetSelectedUnit(void* self) noexcept;
    static v3_result SelectUnit(void* self, int32_t id) noexcept;
    static v3_result GetUnitByBus(void* self, int32_t type, int32_t direction, int32_t bus,
                                  int32_t channel, int32_t* unit) noexcept;
    static v3_result SetUnitProgramData(void* self, int32_t listOrUnit, int32_t index,
                                        v3_bstream** data) noexcept;
    // IProcessContextRequirements
    static uint32_t GetProcessContextRequirements(void* self) noexcept;

    static const v3_component_cpp kComponentTable;
    static const v3_audio_processor_cpp kProcessorTable;
    static const v3_edit_controller_cpp kControllerTable;
    static const v3_midi_mapping_cpp kMidiMappingTable;
    static const v3_unit_information_cpp kUnitTable;
    static const v3_process_context_requirements_cpp kContextTable;

    int ExtraParamCount() const noexcept;
    v3_param_id ExtraParamId(int extra) const noexcept;
    double PresetToNormalized(int preset) const noexcept;
    int NormalizedToPreset(double normalized) const noexcept;
    bool WriteState(v3_bstream** stream);
    bool ReadState(v3_bstream** stream);
    void ProcessLocked(v3_process_data& data) noexcept;
    // Note events of a call of frames frames; one due beyond the call sounds in its last frame.
    void CollectEvents(v3_event_list** events, int frames) noexcept;
    // The host's parameter queues of a call of frames frames; returns the instrument's queues
    // kept in queues.
    int CollectParamQueues(v3_param_changes** changes, int frames) noexcept;
    void RenderRange(v3_process_data& data, int start, int frames) noexcept;
    // Writes the held reports into the call's output changes. Thread: audio, after the render.
    void DeliverHeldReports() noexcept;

    Face component{&kComponentTable, this};     // also FUnknown and IPluginBase
    Face processor{&kProcessorTable, this};     // IAudioProcessor
    Face controller{&kControllerTable, this};   // IEditController
    Face midiMapping{&kMidiMappingTable, this}; // IMidiMapping
    Face unitInfo{&kUnitTable, this};           // IUnitInfo
    Face contextNeeds{&kContextTable, this};    // IProcessContextRequirements

    std::atomic<uint32_t> references{1};                  // host references
    std::unique_ptr<IPlugBase> plug;                      // the instrument
    std::atomic<v3_component_handler**> handler{nullptr}; // host's handler, referenced
    std::atomic<bool> bypassed{false};          // "Bypass": outputs silent, render goes on
    std::atomic<double> pitchBend{0.5};         // last pitch-bend value, normalised
    int32_t sampleSize = V3_SAMPLE_32;          // symbolic sample size from setup
    int outputChannels = 2;                     // channels of the output bus arrangement
    IRenderScratch scratch;                     // render target for conversions
    ActiveQueue queues[kMaxActiveQueues];       // parameter queues of the current call
    v3_param_changes** outputChanges = nullptr; // output queues of the current call
    int blockPosition = 0;                      // frame of the current call being rendered

    // Reports made during a process call, held until its render is done and then written to
    // the call's output changes (the host's queues are its code, called back from there): the
    // last value per parameter with the frame it was reported at. Sized at construction.
    struct HeldReport {
        double value = 0.0; // normalised
        int32_t offset = 0; // frame of the call
        bool held = false;
    };
    std::vector<HeldReport> heldReports; // per instrument parameter
    std::vector<int> heldOrder;          // parameters with a held report, in report order
    int heldCount = 0;                   // entries of heldOrder in use

    // A host's second queue for a parameter in one call is ignored: each parameter's stamp is the
    // number of the call that last queued it. Sized at construction.
    std::vector<uint32_t> queueSeen; // per instrument parameter
    uint32_t queueCall = 0;          // process calls that brought parameter changes
};
