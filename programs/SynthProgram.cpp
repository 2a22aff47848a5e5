/*
 * Holds one program and moves it between the value block, the program text file and the preset
 * layout. The constructor builds the key table from kKeyOrder and lays the "Basic Bass Drum"
 * changes over the slot defaults. GetParameter and SetParameter map ids to slots. Text output goes
 * through ToText. Input goes through LoadTextFile, which reads the file and rejects non-program
 * text with WhyNotProgramText; only after that does LoadText overwrite the values and name, so a
 * rejected file changes nothing.
 */
#include "programs/SynthProgram.h"

#include "engine/core/ChoiceIndex.h"
#include "engine/core/ParamId.h"
#include "engine/distortion/CurveTextParser.h"
#include "engine/distortion/Distortion.h"
#include "engine/distortion/DistortionType.h"
#include "engine/effects/FilterUnit.h"
#include "engine/oscillators/WaveformProvider.h"
#include "platform/crt/NumberText.h"
#include "platform/crt/RegularFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vorelan {

namespace {

// Order of the key table by parameter id: each oscillator field for oscillators 1, 2 and 3,
// then envelopes, pitch, sub-oscillator, equalizer, distortion, filter, modulation, delay and
// output, then the reserved ids.
constexpr int kKeyOrder[SynthProgram::kParameterCount] = {
    0,   21,  42,  1,   22,  43,  2,   23,  44,  3,   24,  45,  4,   25,  46,  5,   26,  47,
    6,   27,  48,  7,   28,  49,  8,   29,  50,  9,   30,  51,  10,  31,  52,  11,  12,  32,
    33,  53,  54,  13,  34,  55,  14,  35,  56,  15,  36,  57,  16,  37,  58,  17,  38,  59,
    18,  39,  60,  19,  40,  61,  20,  41,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,
    72,  73,  74,  75,  76,  77,  78,  79,  88,  90,  89,  91,  92,  93,  94,  95,  85,  86,
    87,  80,  81,  82,  83,  84,  96,  97,  98,  99,  110, 111, 112, 101, 102, 103, 104, 100,
    105, 106, 107, 108, 109, 113, 115, 116, 117, 118, 119, 114, 120, 122, 123, 124, 125, 126,
    127, 139, 121, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
};

struct ProgramChange {
    int id;
    double value;
};

// "Basic Bass Drum": the defaults with these parameters changed.
constexpr ProgramChange kConstructorProgram[] = {
    {4, 0.3},   // OscVolume1
    {13, 0.05}, // OscModFrequency1
    {21, 1.0},  // Osc2OnOff
    {24, 0.55}, // OscFreq2
    {25, 0.3},  // OscVolume2
    {33, 0.25}, // OscFilterType2Right
    {34, 0.05}, // OscModFrequency2
    {42, 1.0},  // Osc3OnOff
    {45, 0.45}, // OscFreq3
    {46, 0.3},  // OscVolume3
    {55, 0.05}, // OscModFrequency3
    {89, 0.4},  // PitchAmount
    {90, 0.15}, // PitchDuration
    {91, 0.7},  // PitchPower
    {94, 0.0},  // UnisonDetune
};

constexpr int kWaveformIds[] = {ParamId::kOscWaveform1, ParamId::kOscWaveform2,
                                ParamId::kOscWaveform3};
constexpr std::string_view kCurveKey = "DistortionCurveData";
constexpr std::string_view kWaveKey = "OscWaveData";

// One spelling of a choice and the index it stands for; several spellings may share an index.
struct ChoiceName {
    const char* text;
    int index;
};

// Filter-unit types as a program file may spell them: the menu's short form and the long name.
constexpr ChoiceName kFilterANames[] = {
    {"RBJ-LP", 0},  {"RBJ LowPass", 0},    {"RBJ-HP", 1}, {"RBJ HighPass", 1}, {"RBJ-BP", 2},
    {"RBJ-BP1", 2}, {"RBJ BandPass 1", 2}, {"RBJ-BS", 3}, {"RBJ BandStop", 3},
};
constexpr ChoiceName kFilterBNames[] = {
    {"HP 12dB", 0}, {"Chebyshev HighPass 12dB", 0},
    {"HP 24dB", 1}, {"Chebyshev HighPass 24dB", 1},
    {"LP 12dB", 2}, {"Chebyshev LowPass 12dB", 2},
    {"LP 24dB", 3}, {"Chebyshev LowPass 24dB", 3},
    {"BP 12dB", 4}, {"Butterworth BandPass 12dB", 4},
    {"BS 12dB", 5}, {"Butterworth BandStop 12dB", 5},
};

// Compares the text byte for byte with each spelling in table order; text that matches no entry
// gives index 0, the same as the first choice.
template <size_t N> int IndexOfChoiceName(const ChoiceName (&names)[N], std::string_view text)
{
    for (const ChoiceName& name : names)
        if (text == name.text)
            return name.index;
    return 0;
}

bool IsWaveformId(int id)
{
    return std::find(std::begin(kWaveformIds), std::end(kWaveformIds), id) !=
           std::end(kWaveformIds);
}

// At most maxBytes of the name, backing off (by up to three bytes) rather than splitting a UTF-8
// character.
std::string CutName(std::string_view name, size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return std::string(name);
    // name[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx), the cut
    // moves back, at most three times. Example: with maxBytes 32 and a two-byte character in bytes
    // 31..32, cut becomes 31 and the character is dropped whole.
    size_t cut = maxBytes;
    auto continuation = [&](size_t i) {
        return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
    };
    for (int back = 0; back < 3 && cut > 0 && continuation(cut); ++back)
        --cut;
    // Still on a continuation byte after three steps means a run longer than any UTF-8 character.
    if (continuation(cut))
        cut = maxBytes; // not UTF-8 at all: a plain byte cut
    return std::string(name.substr(0, cut));
}

// The key-and-value form of one line: '=' at e >= 3 and the first ';' at s > e + 2.
struct KeyValue {
    std::string_view key;   // the first e - 1 characters
    std::string_view value; // from e + 2 up to s
};

bool SplitLine(std::string_view line, KeyValue& out)
{
    // Example: "Name = x;" has e = 5 and s = 8. Since 8 > 7 the line is formed, with key "Name"
    // (the space before '=' dropped) and value "x".
    const size_t e = line.find('=');
    const size_t s = line.find(';');
    // A ';' before or just after the '=' rejects the line, so a formed line has a value of at
    // least one character; the e >= 3 rule is left to the callers.
    if (e == std::string_view::npos || s == std::string_view::npos || s <= e + 2)
        return false;
    out.key = line.substr(0, e == 0 ? 0 : e - 1);
    out.value = line.substr(e + 2, s - (e + 2));
    return true;
}

// Takes the next line off `text`. A line ends at "\n", "\r\n" or a lone "\r" (files written on
// other systems), which is not part of the line.
std::string_view NextLine(std::string_view& text)
{
    // Example: "a\r\nb" ends the line at 1, and the two-byte "\r\n" is removed with it, leaving
    // "b"; a "\r\n" pair therefore yields no empty line.
    const size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    return line;
}

// A byte no text file holds: control characters other than tab, line ends and form feed.
bool IsBinaryByte(char c)
{
    // Compared unsigned, so bytes 0x80 and above, as in UTF-8 names, do not count as binary.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
}

std::string KeyForId(int id)
{
    if (id < ProgramValues::kIdsWithSlot)
        return ProgramValues::KeyOfSlot(ProgramValues::SlotOfId(id));
    char reserved[32];
    // Reserved ids are numbered from 140: id 145 gives "Reserved_05".
    std::snprintf(reserved, sizeof reserved, "Reserved_%02d", id - ProgramValues::kIdsWithSlot);
    return reserved;
}

} // namespace

SynthProgram::SynthProgram()
{
    // The table starts empty here, so the append leaves exactly 159 entries.
    BuildParameterTable();
    values.SetDefaults();
    // Written straight into the slots without SetParameter's clamp; every listed value lies in
    // 0..1.
    for (const ProgramChange& change : kConstructorProgram)
        values[ProgramValues::SlotOfId(change.id)] = change.value;
    name = "Basic Bass Drum";
}

void SynthProgram::BuildParameterTable()
{
    parameterTable.reserve(parameterTable.size() + kParameterCount);
    for (int id : kKeyOrder)
        parameterTable.push_back({KeyForId(id), id});
}

double SynthProgram::GetParameter(int id) const noexcept
{
    const int slot = ProgramValues::SlotOfId(id);
    // Reserved ids 140..158 and kUnknownId have no slot and read 0.0, which is how reserved ids
    // reach the file and the preset.
    return slot < 0 ? 0.0 : values[slot];
}

void SynthProgram::SetParameter(int id, double value) noexcept
{
    const int slot = ProgramValues::SlotOfId(id);
    if (slot < 0)
        return;
    // std::min/std::max would pass NaN through to the voices.
    if (std::isnan(value))
        value = 0.0;
    const double upper = id == kSubOscillatorId ? kSubOscillatorMax : 1.0;
    // Example: 1.7 stores 1.259 for id 80 and 1.0 for any other id; -0.2 stores 0.
    values[slot] = std::clamp(value, 0.0, upper);
}

std::string_view SynthProgram::KeyOfId(int id) const noexcept
{
    for (const ParameterKey& entry : parameterTable)
        if (entry.id == id)
            return entry.key;
    return {};
}

int SynthProgram::IdOfKey(std::string_view key) const noexcept
{
    for (const ParameterKey& entry : parameterTable)
        if (entry.key == key)
            return entry.id;
    return kUnknownId;
}

std::vector<double> SynthProgram::ToPresetValues(const Distortion& distortion) const
{
    double type = GetParameter(102);
    if (std::isnan(type))
        type = 0.0;
    // The distortion type is rounded to the nearest of 0..41: v = 0.5 gives floor(21.0) = 21, and
    // v = 1 gives floor(41.5) = 41.
    const int typeId = static_cast<int>(std::floor(41.0 * std::clamp(type, 0.0, 1.0) + 0.5));

    std::vector<double> preset;
    preset.reserve(kPresetValueCount);
    const double* table = distortion.TypeTable(typeId);
    // kCurvePointCount points are read from the type table ahead of the 159 parameter values, 512
    // + 159 = 671 in all.
    preset.insert(preset.end(), table, table + kCurvePointCount);
    for (int id = 0; id < kParameterCount; ++id)
        preset.push_back(GetParameter(id));
    return preset;
}

std::string SynthProgram::FileSafeName(std::string_view name)
{
    std::string safe(name);
    for (char& c : safe) {
        // Unlike ToText, this also replaces ';', since reading ends the name at the first ';'.
        if (c == ';')
            c = ',';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return safe;
}

std::string SynthProgram::ToText(std::string_view curveText, std::string_view waveText) const
{
    std::string safeName = name;
    for (char& c : safeName)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';

    std::string text;
    text.reserve(curveText.size() + waveText.size() + 8192);
    text.append("Name = ").append(safeName).append(";\n");
    // Parameters are written in id order, not in the key table's order; reading looks each key up
    // by its text.
    for (int id = 0; id < kParameterCount; ++id) {
        const double x = GetParameter(id);
        text.append(KeyOfId(id)).append(" = ");
        // Choice parameters are written as names, after the stored value is turned into an index
        // over the number of choices less one.
        if (IsWaveformId(id))
            text.append(WaveformName(WaveformProvider::WaveformFromValue(x)));
        else if (id == ParamId::kDistortionType)
            text.append(DistortionTypeName(ChoiceIndex(x, kDistortionTypeCount - 1)));
        else if (id == ParamId::kFilterMode1)
            text.append(FilterATypeName(ChoiceIndex(x, FilterUnit::kTypesA - 1)));
        else if (id == ParamId::kFilterMode2)
            text.append(FilterBTypeName(ChoiceIndex(x, FilterUnit::kTypesB - 1)));
        else
            text.append(crt::FormatRoundTrip(x));
        text.append(";\n");
    }
    text.append(kCurveKey).append(" = ").append(curveText).append(";\n");
    text.append(kWaveKey).append(" = ").append(waveText).append(";\n");
    return text;
}

void SynthProgram::LoadText(std::string_view text, std::string& curveOut)
{
    bool first = true;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);

        KeyValue item;
        const bool formed = SplitLine(line, item);
        // The first line is always treated as the name line, whatever its key, and never as a
        // parameter.
        if (first) {
            first = false;
            // Example: "Name = Kick;" sets the name "Kick"; "Name = ;" fails SplitLine, so the
            // name stays.
            if (formed && line.find('=') >= 3 && !item.value.empty())
                name = CutName(item.value, kMaxNameBytes);
            continue;
        }
        if (!formed)
            continue;
        // The curve key may appear anywhere in a formed line, and this test comes before the check
        // on the '=' position.
        if (line.find(kCurveKey) != std::string_view::npos) {
            curveOut.assign(item.value);
            continue;
        }
        // An '=' at 0..2 leaves a key of under two characters, and such a line is skipped.
        if (line.find('=') < 3)
            continue;
        const int id = IdOfKey(item.key);
        const int slot = ProgramValues::SlotOfId(id);
        if (slot < 0)
            continue; // reserved ids, unknown keys, the wave line
        // Choice names are stored as index over the number of choices less one, straight into the
        // slot. Example: "LP 24dB" is index 3 and is stored as 3 / (FilterUnit::kTypesB - 1).
        if (IsWaveformId(id))
            values[slot] = WaveformIndexFromName(item.value) / double(kWaveformCount - 1);
        else if (id == ParamId::kDistortionType)
            values[slot] = DistortionTypeFromName(item.value) / double(kDistortionTypeCount - 1);
        else if (id == ParamId::kFilterMode1)
            values[slot] =
                IndexOfChoiceName(kFilterANames, item.value) / double(FilterUnit::kTypesA - 1);
        else if (id == ParamId::kFilterMode2)
            values[slot] =
                IndexOfChoiceName(kFilterBNames, item.value) / double(FilterUnit::kTypesB - 1);
        else
            SetParameter(id, CurveTextParser::TokenValue(item.value));
    }
}

std::string SynthProgram::WhyNotProgramText(std::string_view text) const
{
    // The checks run in order (blank, binary, cut short, then a known key), and the first that
    // fails gives the reason.
    if (text.find_first_not_of(" \t\r\n\f") == std::string_view::npos)
        return "it is empty";
    if (std::any_of(text.begin(), text.end(), IsBinaryByte))
        return "it holds binary data";
    // Every line this program writes ends in ';' and a line end: a last line left open is a file
    // cut short (a copy or a download that stopped), whatever the lines before it hold.
    const size_t lastBreak = text.find_last_of("\r\n");
    const std::string_view last =
        lastBreak == std::string_view::npos ? text : text.substr(lastBreak + 1);
    if (last.find('=') != std::string_view::npos && last.find(';') == std::string_view::npos)
        return "it ends in the middle of a line, as if cut short";

    bool first = true;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        KeyValue item;
        // Unlike in LoadText, the '=' position is part of the form here, and the curve and wave
        // keys must match exactly.
        const bool formed = SplitLine(line, item) && line.find('=') >= 3;
        // Only the first line may pass as "Name"; a later Name line counts for nothing.
        if (formed && first && item.key == "Name")
            return {};
        first = false;
        if (formed &&
            (IdOfKey(item.key) != kUnknownId || item.key == kCurveKey || item.key == kWaveKey))
            return {};
    }
    return "it holds no program settings";
}

crt::FileResult SynthProgram::LoadTextFile(const std::string& path, std::string& curveOut)
{
    std::string text;
    crt::FileResult read = crt::RegularFileReader::ReadAll(path, kMaxTextFileBytes, text);
    if (!read)
        return read;
    const std::string why = WhyNotProgramText(text);
    if (!why.empty())
        return crt::FileResult::Failure(std::string("\"")
                                            .append(crt::FileNameOf(path))
                                            .append("\" is not a program file: ")
                                            .append(why)
                                            .append("."));
    // The whole text has been accepted; lines that LoadText cannot use are skipped one at a time.
    LoadText(text, curveOut);
    return crt::FileResult::Success();
}

} // namespace Vorelan
