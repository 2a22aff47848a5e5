/*
 * Presents the instrument to a VST3 host as an edit controller, a MIDI mapping and a
 * unit/program-list provider. Parameter ids 0..NParams-1 are the instrument's own parameters,
 * addressed by index; after them come the extras in a fixed order: bypass, then preset when
 * presets exist, then pitch bend when the instrument receives MIDI. Every value path (text, plain,
 * normalised, get and set) splits on these id ranges. Bypass and pitch bend live in atomic fields
 * shared with the processor. Controller state streams carry nothing, because component and
 * controller share one instrument.
 */
#include "platform/iplug/vst3/IPlugVST3.h"

#include "platform/crt/NumberText.h"
#include "platform/iplug/vst3/Vst3Calls.h"
#include "platform/iplug/vst3/Vst3EditorView.h"
#include "platform/iplug/vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// A normalised value from a host: 0..1, anything not finite as 0.
double ClampNormalized(double normalized) noexcept
{
    // Example: NaN gives 0, 1.7 gives 1, 0.3 stays 0.3.
    return std::isfinite(normalized) ? std::clamp(normalized, 0.0, 1.0) : 0.0;
}

} // namespace

// ---- IEditController ---------------------------------------------------------------------------

v3_result IPlugVST3::SetComponentState(void* self, v3_bstream** /*stream*/) noexcept
{
    // Component and controller share the instrument: the values are already in place.
    try {
        // The stream is not read; only the editor's controls need to catch up with values already
        // changed.
        Owner(self)->plug->RedrawParamControls();
        return V3_OK;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

// Nothing belongs to the controller alone, so any stream is accepted and every stream written is
// left empty.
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
    // Bypass is always present. Example: 5 presets and no MIDI give 2 extras; no presets with MIDI
    // also give 2, the second being pitch bend.
    return 1 + (plug->NPresets() > 0 ? 1 : 0) + (plug->GetConfig().receivesMidi ? 1 : 0);
}

v3_param_id IPlugVST3::ExtraParamId(int extra) const noexcept
{
    if (extra == 0)
        return kBypassParamId;
    // Extra 1 is the preset only when presets exist; otherwise the index slides down so pitch bend
    // takes its place.
    if (extra == 1 && plug->NPresets() > 0)
        return kPresetParamId;
    // Callers stay below ExtraParamCount, so this id is reached only when the instrument receives
    // MIDI.
    return kPitchBendParamId;
}

double IPlugVST3::PresetToNormalized(int preset) const noexcept
{
    int last = plug->NPresets() - 1;
    // Presets are evenly spaced over 0..1. Example: 5 presets give last = 4, so preset 3 maps to
    // 0.75. With one preset or none, last <= 0 and the result is 0, which avoids dividing by zero.
    return last > 0 ? std::clamp(preset, 0, last) / static_cast<double>(last) : 0.0;
}

int IPlugVST3::NormalizedToPreset(double normalized) const noexcept
{
    int last = plug->NPresets() - 1;
    if (last <= 0 || !std::isfinite(normalized))
        return 0;
    // This is the inverse of PresetToNormalized, rounded to the nearest preset. Example: 0.6 * 4 =
    // 2.4 gives preset 2.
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
    // The upper bound counts the extras too, so the valid indices run from 0 to NParams +
    // ExtraParamCount - 1.
    if (info == nullptr || index < 0 || index >= GetParameterCount(self))
        return V3_INVALID_ARG;
    // Zeroing leaves the fields that no branch sets at 0. For example, pitch bend keeps step_count
    // 0, which means continuous, and the preset gets default 0.
    std::memset(info, 0, sizeof(v3_param_info));
    info->unit_id = kRootUnitId;
    if (const IParamRecord* param = owner->plug->GetParam(index)) {
        // For instrument parameters the id is the index itself, which the id-range checks
        // elsewhere rely on.
        info->param_id = static_cast<v3_param_id>(index);
        Vst3Text::ToUtf16(param->GetName(), info->title, 128);
        Vst3Text::ToUtf16(param->GetName(), info->short_title, 128);
        Vst3Text::ToUtf16(param->GetLabel(), info->units, 128);
        info->default_normalised_value = param->GetDefaultNormalized();
        info->step_count = param->GetStepCount();
        info->flags = V3_PARAM_CAN_AUTOMATE;
        return V3_OK;
    }
    v3_param_id id = owner->ExtraParamId(index - owner->plug->NParams());
    info->param_id = id;
    if (id == kBypassParamId) {
        Vst3Text::ToUtf16("Bypass", info->title, 128);
        Vst3Text::ToUtf16("Bypass", info->short_title, 128);
        // One step means two states, off and on.
        info->step_count = 1;
        info->flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS;
    } else if (id == kPresetParamId) {
        Vst3Text::ToUtf16("Preset", info->title, 128);
        Vst3Text::ToUtf16("Preset", info->short_title, 128);
        // NPresets - 1 steps give one list entry per preset. Example: 5 presets give 4 steps,
        // matching the 0.25 spacing of PresetToNormalized.
        info->step_count = owner->plug->NPresets() - 1;
        info->flags = V3_PARAM_IS_LIST | V3_PARAM_PROGRAM_CHANGE;
    } else {
        Vst3Text::ToUtf16("Pitch Bend", info->title, 128);
        Vst3Text::ToUtf16("Bend", info->short_title, 128);
        // 0.5 is the centre, meaning no bend. The parameter is hidden from the host's lists and is
        // reached through GetMidiControllerAssignment.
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
        // Ids above NParams, including the extras, are narrowed to NParams before the int cast, so
        // a large id cannot wrap to a negative index. The extras are then matched by the branches
        // below.
        if (const IParamRecord* param = owner->plug->GetParam(static_cast<int>(
                std::min<v3_param_id>(id, static_cast<v3_param_id>(owner->plug->NParams()))))) {
            value = param->GetDisplayText(param->FromNormalized(normalized));
        } else if (id == kBypassParamId) {
            value = normalized >= 0.5 ? "On" : "Off";
        } else if (id == kPresetParamId && owner->plug->NPresets() > 0) {
            value = owner->plug->GetPresetName(owner->NormalizedToPreset(normalized));
        } else if (id == kPitchBendParamId) {
            // Shown as -1..1 with three decimals. Example: 0.75 becomes 0.500.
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
            // Only the exact texts "On" and "Off" are accepted. Any other text still writes 0 but
            // returns V3_FALSE.
            return value == "On" || value == "Off" ? V3_OK : V3_FALSE;
        }
        if (id == kPresetParamId) {
            for (int i = 0; i < owner->plug->NPresets(); ++i) {
                // Names must match exactly. With duplicate names, the first preset wins.
                if (owner->plug->GetPresetName(i) == value) {
                    *normalized = owner->PresetToNormalized(i);
                    return V3_OK;
                }
            }
            return V3_FALSE;
        }
        // From here on only pitch bend and instrument parameters remain, and both take numbers.
        std::optional<double> number = crt::ParseFiniteNumber(value);
        if (!number)
            return V3_FALSE;
        if (id == kPitchBendParamId) {
            *normalized = std::clamp((*number + 1.0) * 0.5, 0.0, 1.0);
            return V3_OK;
        }
        // The range is checked before the cast, so extra or unknown ids give V3_INVALID_ARG
        // instead of an index.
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
    normalized = ClampNormalized(normalized);
    if (id < static_cast<v3_param_id>(owner->plug->NParams()))
        return owner->plug->GetParam(static_cast<int>(id))->FromNormalized(normalized);
    if (id == kPresetParamId)
        return owner->NormalizedToPreset(normalized);
    if (id == kBypassParamId)
        return normalized >= 0.5 ? 1.0 : 0.0;
    // For pitch bend and unknown ids, plain and normalised values are the same.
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
    // Bypass, pitch bend and unknown ids are simply held to 0..1.
    return ClampNormalized(plain);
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
    // Unlike the conversion methods, which turn a non-finite value into 0, a set with a non-finite
    // value is refused outright.
    if (!std::isfinite(normalized))
        return V3_INVALID_ARG;
    normalized = std::clamp(normalized, 0.0, 1.0);
    try {
        if (id < static_cast<v3_param_id>(owner->plug->NParams())) {
            // Controller and processor are one object with one value per parameter: the host's
            // value holds at once, for read-back, for a state saved before the next process
            // call and for the sound. The same value arriving again through the processor's
            // queue changes nothing.
            const IParamRecord* param = owner->plug->GetParam(static_cast<int>(id));
            if (param->GetNormalized() != normalized)
                owner->plug->SetParamFromHost(static_cast<int>(id), normalized);
            return V3_OK;
        }
        if (id == kPresetParamId) {
            int preset = owner->NormalizedToPreset(normalized);
            // Only a different index triggers a recall, so repeating the current program value
            // does nothing.
            if (preset != owner->plug->GetCurrentPresetIndex())
                owner->plug->RecallPreset(preset);
            return V3_OK;
        }
        if (id == kBypassParamId) {
            // The same 0.5 threshold is used by the processor's bypass queue.
            owner->bypassed.store(normalized >= 0.5);
            return V3_OK;
        }
        if (id == kPitchBendParamId) {
            // The bend itself reaches the instrument through the processor's queue.
            owner->pitchBend.store(normalized);
            return V3_OK;
        }
        return V3_INVALID_ARG;
    } catch (...) {
        return V3_INTERNAL_ERR;
    }
}

v3_result IPlugVST3::SetComponentHandler(void* self, v3_component_handler** newHandler) noexcept
{
    IPlugVST3* owner = Owner(self);
    // The new handler is referenced before the old one is released. Passing the handler already
    // held therefore never drops its count to zero in between, and nullptr simply releases the
    // current handler.
    if (newHandler != nullptr)
        Vtbl<v3_funknown>(newHandler)->ref(newHandler);
    // The exchange means a concurrent handler.load() sees either the old pointer or the new one.
    if (v3_component_handler** old = owner->handler.exchange(newHandler))
        Vtbl<v3_funknown>(old)->unref(old);
    return V3_OK;
}

v3_plugin_view** IPlugVST3::CreateView(void* self, const char* name) noexcept
{
    IPlugVST3* owner = Owner(self);
    try {
        // Any exception yields nullptr, which the host takes to mean there is no editor.
        return Vst3EditorView::Create(*owner->plug, owner->AsProcessor(), name);
    } catch (...) {
        return nullptr;
    }
}

// ---- IMidiMapping ------------------------------------------------------------------------------

v3_result IPlugVST3::GetMidiControllerAssignment(void* self, int32_t bus, int16_t /*channel*/,
                                                 int16_t controller, v3_param_id* id) noexcept
{
    if (id == nullptr)
        return V3_INVALID_ARG;
    // The channel is ignored, so pitch bend on every channel maps to the single pitch-bend
    // parameter, and only on bus 0.
    if (bus != 0 || controller != kMidiPitchBend || !Owner(self)->plug->GetConfig().receivesMidi)
        return V3_FALSE;
    *id = kPitchBendParamId;
    return V3_OK;
}

// ---- IUnitInfo ---------------------------------------------------------------------------------

int32_t IPlugVST3::GetUnitCount(void* /*self*/) noexcept
{
    // Every parameter reports kRootUnitId, so this single unit holds them all.
    return 1;
}

v3_result IPlugVST3::GetUnitInfo(void* self, int32_t index, v3_unit_info* info) noexcept
{
    if (info == nullptr || index != 0)
        return V3_INVALID_ARG;
    std::memset(info, 0, sizeof(v3_unit_info));
    info->id = kRootUnitId;
    // -1 marks a unit with no parent.
    info->parent_unit_id = -1;
    Vst3Text::ToUtf16("Root", info->name, 128);
    // The unit gets a program list only when presets exist; -1 means none.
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
    // Without presets there is no list at index 0.
    if (info == nullptr || index != 0 || GetProgramListCount(self) == 0)
        return V3_INVALID_ARG;
    std::memset(info, 0, sizeof(v3_program_list_info));
    info->id = kProgramListId;
    Vst3Text::ToUtf16("Factory Presets", info->name, 128);
    // The programs are the presets in index order, matching the preset parameter's steps.
    info->programCount = Owner(self)->plug->NPresets();
    return V3_OK;
}

v3_result IPlugVST3::GetProgramName(void* self, int32_t listId, int32_t index,
                                    int16_t* name) noexcept
{
    IPlugVST3* owner = Owner(self);
    // A name is given only for the one list id, and only within 0..NPresets-1.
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
    // No program attributes are offered.
    return V3_FALSE;
}

v3_result IPlugVST3::HasProgramPitchNames(void* /*self*/, int32_t /*listId*/,
                                          int32_t /*index*/) noexcept
{
    // Programs carry no pitch names, so GetProgramPitchName returns V3_FALSE for every pitch as
    // well.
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
    // Only the root unit exists, so it is the only one that can be selected.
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
    // Program data cannot be loaded from a stream; presets change only through the preset
    // parameter.
    return V3_NOT_IMPLEMENTED;
}
