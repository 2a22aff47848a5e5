#pragma once

#include "engine/core/ParamId.h"

#include <span>
#include <string>

class IPlugBase;

// Parameter ids by name (ParamId::kVolume); the plug-in side spells them without the namespace.
namespace ParamId = Vorelan::ParamId;

namespace Vorelan {
struct ProgramValues;
}

// The instrument's 159 host-visible parameters as one table: display name, unit label, group,
// range, step (display precision only), the number of positions of a stepped control, the name
// list of a choice and the editor panel that declares it. Minimum 0 and shape 1 throughout.
// Ids 140..158 are reserved placeholders.
//
// Declaration order, as the instrument's construction runs it: the reserved ids first, then panel
// by panel in kPanelOrder, each panel's ids just before its controls are placed. Every record is
// written by its own id, so the order changes no record.

// Which list names the entries of a choice parameter.
enum class ChoiceList {
    kNone,            // no names: a switch, a stepped knob or a continuous value
    kWaveform,        // oscillator waveforms, 41
    kOscFilterType,   // oscillator filter types, 5
    kLfoRate,         // tempo-sync multipliers, 10 ("off" first)
    kLfoSignalType,   // LFO shapes, 5
    kNoteMode,        // note modes, 10
    kDistortionType,  // distortion types, 42
    kFilterUnitType1, // the filter unit's first filter, 4
    kFilterUnitType2, // the filter unit's second filter, 6
};

// The editor panels whose builders declare parameters (ids in brackets).
enum class Panel {
    kReserved,       // [140-158], declared at construction, before the factory programs
    kPitchEnvelope,  // [88-92]
    kOscillator1,    // [0-20]
    kOscillator2,    // [21-41]
    kOscillator3,    // [42-62]
    kVolumeEnvelope, // [63-69, 79]
    kFilterEnvelope, // [70-78]
    kUnison,         // [93-94]
    kFm,             // [95]
    kTranspose,      // [85-86]
    kSubOscillator,  // [80-84]
    kPitchBend,      // [87]
    kFilterFx,       // [113-120]
    kModulationFx,   // [121-127, 139]
    kDistortion,     // [100-112]
    kEqualizer,      // [96-99]
    kTempoDelay,     // [128-131]
    kOutput,         // [132-138]
};

struct ParameterSpec {
    int id = 0;             // 0..158
    const char* name = "";  // display name, at most 31 bytes
    const char* label = ""; // unit label: "", "Hz", "s" or "%"
    const char* group = ""; // group title
    double maximum = 1.0;   // real value at normalised 1 (1.259 for id 80); minimum is 0
    double step = 0.001;    // declared step; decides only the display precision
    int entries = 0;        // positions of a stepped control (N); 0 = continuous
    ChoiceList choices = ChoiceList::kNone; // names of the N entries, if any
    Panel panel = Panel::kReserved;         // declaring panel
};

namespace ParameterTable {

constexpr int kCount = ParamId::kCount;                 // ids 0..158
constexpr int kFirstReserved = ParamId::kFirstReserved; // ids 140..158 are placeholders

// Panels in the order the editor builds them (the reserved ids come before all of them).
extern const Panel kPanelOrder[17];

// The row of id, or null for an id outside 0..158.
const ParameterSpec* Find(int id) noexcept;
std::span<const ParameterSpec> All() noexcept;

// A choice stored as index / (N - 1); read back as floor(x (N - 1) + 0.5) with x clamped to
// [0, 1] (NaN as 0). Ids without entries give index 0 and value 0.
int ChoiceIndex(int id, double value) noexcept;
double ChoiceValue(int id, int index) noexcept;

// Number of names in a list, and the name of entry index (empty outside 0..count-1).
int ChoiceCount(ChoiceList list) noexcept;
std::string ChoiceEntryName(ChoiceList list, int index);

// Ids 140..158: "Reserved Parameter 00".."18" in "Reserved Group", value and default 0.
void DeclareReserved(IPlugBase& plug);

// The ids of one panel, each with value and default from its slot of the current program block.
void DeclarePanel(IPlugBase& plug, Panel panel, const Vorelan::ProgramValues& current);

// All 159: the reserved ids, then every panel in kPanelOrder.
void DeclareAll(IPlugBase& plug, const Vorelan::ProgramValues& current);

} // namespace ParameterTable
