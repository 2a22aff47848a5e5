/*
 * Provides the plumbing of one VST3 object that serves six interfaces. Each Face's first word
 * points to a static function table, and the host's interface pointer is the Face's address. Owner
 * reads the second word to reach the object. All faces share one reference count, so a reference
 * taken through any face keeps the whole object alive. The constructor sizes the per-parameter
 * bookkeeping before registering as the instrument's host, and the destructor detaches and drops
 * the component handler.
 */
#include "platform/iplug/vst3/IPlugVST3.h"

#include "platform/iplug/vst3/Vst3Calls.h"

#include <algorithm>

// Object lifetime and interface plumbing: the function tables of every face, reference counting
// and the interface look-up. The faces' calls live by concern in IPlugVST3Processor.cpp (component
// and audio processor), IPlugVST3Controller.cpp (edit controller, MIDI mapping, units and program
// list) and IPlugVST3State.cpp (component state).

const v3_component_cpp IPlugVST3::kComponentTable = {
    {&QueryInterface, &AddRef, &Release},
    {&Initialize, &Terminate},
    {&GetControllerClassId, &SetIoMode, &GetBusCount, &GetBusInfo, &GetRoutingInfo, &ActivateBus,
     &SetActive, &SetState, &GetState},
};

// Every table starts with the same three FUnknown entries, so any face answers QueryInterface,
// AddRef and Release.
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
    // A negative parameter count is clamped to zero, which leaves the per-parameter vectors empty.
    const auto params = static_cast<size_t>(std::max(0, plug->NParams()));
    heldReports.assign(params, HeldReport{});
    heldOrder.assign(params, 0);
    queueSeen.assign(params, 0);
    // The output arrangement is capped at two channels: six outputs give 2, one output gives 1.
    outputChannels = std::min(2, plug->NOutputs());
    scratch.Resize(plug->NOutputs(), plug->GetBlockSize());
    // The instrument learns of its host only after the held-report buffers exist. The destructor
    // clears the host first, before anything is torn down.
    plug->SetHost(this);
}

IPlugVST3::~IPlugVST3()
{
    plug->SetHost(nullptr);
    // exchange empties the slot in one step, so the handler is unreferenced exactly once.
    if (v3_component_handler** old = handler.exchange(nullptr))
        Vtbl<v3_funknown>(old)->unref(old);
}

// ---- FUnknown ----------------------------------------------------------------------------------

v3_result IPlugVST3::QueryInterface(void* self, const v3_tuid iid, void** obj) noexcept
{
    // With a null obj there is nowhere to write, so the call fails. Otherwise obj is cleared
    // first, so every failure below leaves it null.
    if (obj == nullptr)
        return V3_INVALID_ARG;
    *obj = nullptr;
    if (self == nullptr || iid == nullptr)
        return V3_NO_INTERFACE;
    IPlugVST3* owner = Owner(self);
    Face* face = nullptr;
    // FUnknown, IPluginBase and IComponent all resolve to the component face.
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
    // The reference is counted on the object, not on the face, matching AddRef and Release.
    owner->references.fetch_add(1);
    *obj = face;
    return V3_OK;
}

uint32_t IPlugVST3::AddRef(void* self) noexcept
{
    return AddReference(Owner(self)->references);
}

uint32_t IPlugVST3::Release(void* self) noexcept
{
    IPlugVST3* owner = Owner(self);
    // ReleaseReference receives the owner so that the last release can end the object.
    return ReleaseReference(owner->references, owner);
}

// ---- IPluginBase -------------------------------------------------------------------------------

v3_result IPlugVST3::Initialize(void* /*self*/, v3_funknown** /*context*/) noexcept
{
    // Hosts may initialise the component and, through the same object, the controller.
    return V3_OK;
}

// Nothing is torn down here; the instrument lives until the last release.
v3_result IPlugVST3::Terminate(void* /*self*/) noexcept
{
    return V3_OK;
}
