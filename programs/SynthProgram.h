#pragma once

#include "programs/ProgramValues.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vorelan {

class Distortion;

// One program: a value block, a name and the program-file key table (159 keys, one per
// parameter id 0..158; ids 140..158 are reserved and have a key but no slot). Every new program
// holds the constructor program "Basic Bass Drum". Copies are deep.
//
// No lock of its own; used by one thread at a time (the factory bank on the constructing
// thread, the program file functions on the GUI thread under the instance lock).
class SynthProgram {
public:
    struct ParameterKey {
        std::string key; // program-file key, case-sensitive
        int id = 0;      // parameter id 0..158
        bool operator==(const ParameterKey&) const = default;
    };

    static constexpr int kParameterCount = 159;        // ids 0..158 have a key
    static constexpr int kUnknownId = 159;             // id of a key not in the table
    static constexpr int kSubOscillatorId = 80;        // the one parameter not ranging 0..1
    static constexpr double kSubOscillatorMax = 1.259; // its upper bound, real value
    static constexpr int kCurvePointCount = 512;       // points of a distortion type table
    static constexpr int kPresetValueCount = kCurvePointCount + kParameterCount; // 671

    SynthProgram();
    SynthProgram(const SynthProgram&) = default;
    SynthProgram& operator=(const SynthProgram&) = default;
    virtual ~SynthProgram() = default;

    // Appends the 159 key entries in the table's fixed order.
    void BuildParameterTable();

    // Value of id 0..139 from its slot; 0.0 for any other id.
    double GetParameter(int id) const noexcept;

    // Stores a value into the slot of id 0..139, clamped to 0..1 (the sub-oscillator amount to
    // 0..1.259); NaN counts as 0, infinities clamp like any other out-of-range value. Any other id
    // stores nothing.
    void SetParameter(int id, double value) noexcept;

    // Key of the first entry with the id; empty for an id that has none.
    std::string_view KeyOfId(int id) const noexcept;
    // Id of the first entry whose key matches exactly (same length, same bytes); kUnknownId when
    // none does.
    int IdOfKey(std::string_view key) const noexcept;

    const std::vector<ParameterKey>& ParameterTable() const noexcept { return parameterTable; }

    // The program in the state-chunk layout, without the leading count: the 512 points of the
    // transfer table of the program's distortion type (id 102, type floor(41 clamp(v) + 0.5);
    // NaN counts as type 0), then GetParameter for ids 0..158. A factory preset carries its
    // type's table, not a drawn curve.
    std::vector<double> ToPresetValues(const Distortion& distortion) const;

    ProgramValues values;                     // the program block
    std::string name;                         // program name; the file reader cuts it to 32 chars
    std::vector<ParameterKey> parameterTable; // program-file keys in their fixed order
};

} // namespace Vorelan
