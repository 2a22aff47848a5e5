#pragma once

#include "engine/core/ProgramValues.h"
#include "platform/crt/FileResult.h"

#include <cstddef>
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
    static constexpr size_t kMaxNameBytes = 32;                  // of a name read from a file
    static constexpr size_t kMaxTextFileBytes = 4 * 1024 * 1024; // a written file is ~70 KB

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

    // ---- Program text file -----------------------------------------------------------------
    // One item per line, each "key = value;" (lines read end at "\n", "\r\n" or "\r"): the name
    // line "Name = <name>;", the 159 parameters in id order, "DistortionCurveData = <curve text>;"
    // and "OscWaveData = <wave text>;". Numbers are written as printf's "%g" in the C locale (six
    // significant digits), with more digits where six would not read back as the same value (a
    // pitch of 7/24 or a quantisation of 1/3 would otherwise come back audibly changed); waveforms
    // (ids 1, 22, 43), the distortion type (102) and the two filter-unit types (118, 119) as their
    // names; the reserved ids as 0.

    // The name as a program file brings it back, for an editor to show before it is saved:
    // ';' (which ends the name on reading) becomes ',', and tabs, line breaks and other control
    // characters become blanks. The length is left alone; reading keeps kMaxNameBytes of it.
    static std::string FileSafeName(std::string_view name);

    // The file text of this program. Control characters in the name become blanks, so the name
    // stays on its line. curveText and waveText are written as given.
    std::string ToText(std::string_view curveText, std::string_view waveText) const;

    // Reads program text into this object (callers start from a new program, so keys the text
    // does not name keep the constructor program's values):
    // - the first line is the name line whatever its key: the text between "= " and the first
    //   ';' becomes the name, cut to kMaxNameBytes without splitting a UTF-8 character; an empty
    //   one leaves the name;
    // - a later line containing "DistortionCurveData" in the key-and-value form hands its value
    //   to curveOut (the last such line wins); curveOut is left alone when there is none;
    // - any other line needs '=' at position 3 or later and a ';' more than two characters after
    //   it; its key is the text before the character in front of the '=', its value the text
    //   from two characters after the '=' to the first ';'. A key not in the table, a line
    //   without that form, and the wave line change nothing; a later line of a key wins.
    // - choice names go back to their indices (unknown names to index 0); other values are read
    //   like the C library's atof in the C locale (leading number, 0 when there is none, 0 for a
    //   value that is not finite) and stored through SetParameter.
    void LoadText(std::string_view text, std::string& curveOut);

    // Why the text cannot be a program file ("it holds binary data"), or empty when it can: a
    // program file is text (no control bytes but tab, form feed and line ends), not empty or
    // blank, does not end inside an unfinished key-and-value line, and holds at least one line of
    // the key-and-value form whose key is a parameter's, the curve's, the wave's or, on the
    // first line, "Name". Files with missing, unknown or reordered keys pass.
    std::string WhyNotProgramText(std::string_view text) const;

    // LoadText of a whole file. Fails with the reason, changing neither this object nor curveOut,
    // when the path is empty or names no regular file of at most kMaxTextFileBytes that can be
    // read to its end, or when the file is not a program file (WhyNotProgramText).
    // Thread: GUI; touches no shared state.
    crt::FileResult LoadTextFile(const std::string& path, std::string& curveOut);

    ProgramValues values;                     // the program block
    std::string name;                         // program name; the file reader cuts it to 32 chars
    std::vector<ParameterKey> parameterTable; // program-file keys in their fixed order
};

} // namespace Vorelan
