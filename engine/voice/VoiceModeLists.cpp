/*
 * Fixed tables of the voice's mode choices and the functions that read them. Each function checks
 * its index against its table's size and falls back to a default outside it. TempoSyncedRate
 * builds on LfoRateMultiplier, so a sync index picks the multiplier that scales a beat rate.
 */
#include "engine/voice/VoiceModeLists.h"

#include "engine/core/ChoiceIndex.h"
#include "platform/crt/NumberText.h"

#include <cmath>

namespace Vorelan {

namespace {

struct RateEntry {
    double multiplier;
    const char* name;
};

// Index 0 means "not synced"; its multiplier of 1 is never used for a rate.
constexpr RateEntry kRates[] = {
    {1.0, "off"},  {0.0625, "1/16x"}, {0.125, "1/8x"}, {0.25, "1/4x"}, {0.5, "1/2x"},
    {1.0, "1.0x"}, {2.0, "2.0x"},     {4.0, "4.0x"},   {8.0, "8.0x"},  {16.0, "16.0x"},
};
constexpr int kRateCount = sizeof kRates / sizeof kRates[0];

// Fixed-pitch modes show their frequency in Hz with one decimal ("%3.1f").
struct NoteModeEntry {
    const char* prefix;
    double hz; // < 0: the prefix is the whole text
};

constexpr NoteModeEntry kNoteModes[] = {
    {"Standard MIDI", -1.0},     {"Octave Down", -1.0}, {"Octave Up", -1.0},
    {"F1 Kick ", 43.65},         {"F#1 Kick ", 46.25},  {"G1 Kick ", 49.0},
    {"G#1 Kick ", 51.91},        {"Drum Body ", 65.4},  {"Arp. Dur Up 1/16", -1.0},
    {"Arp. Moll Up 1/16", -1.0},
};
constexpr int kNoteModeCount = sizeof kNoteModes / sizeof kNoteModes[0];

constexpr const char* kSignalTypeNames[] = {"Sine", "Sine (Positive Part)", "Sine (Negative Part)",
                                            "Sine (Absolute Value)", "Sine (Inverted)"};
constexpr const char* kSignalTypeShortNames[] = {"Sine", "Sine(Pos.)", "Sine(Neg.)", "Sine(Abs.)",
                                                 "Sine(Inv.)"};
// A literal, not derived from the arrays: both name arrays must keep exactly this many entries, in
// the same order.
constexpr int kSignalTypeCount = 5;

} // namespace

double LfoRateMultiplier(int index) noexcept
{
    return index >= 0 && index < kRateCount ? kRates[index].multiplier : 1.0;
}

double TempoSyncedRate(double beatsPerMinute, int index) noexcept
{
    // Beats per second times the multiplier, divided by the 20 Hz span: 120 BPM at index 5 gives
    // 120 * 1 / 60 = 2 Hz, then 2 / 20 = 0.1.
    return beatsPerMinute * LfoRateMultiplier(index) / 60.0 / 20.0;
}

std::string LfoRateName(int index)
{
    return index >= 0 && index < kRateCount ? kRates[index].name : "1.0x";
}

std::string NoteModeName(int index)
{
    // Out-of-range indices show the first mode rather than failing.
    if (index < 0 || index >= kNoteModeCount)
        index = 0;
    const NoteModeEntry& entry = kNoteModes[index];
    if (entry.hz < 0.0)
        return entry.prefix;
    // For example, index 5 gives "G1 Kick " + "49.0" + "Hz", that is "G1 Kick 49.0Hz".
    return entry.prefix + crt::FormatFixed(entry.hz, 1) + "Hz";
}

std::string LfoSignalTypeName(int index)
{
    return index >= 0 && index < kSignalTypeCount ? kSignalTypeNames[index] : "Unknown";
}

std::string LfoSignalTypeShortName(double x)
{
    const int index = ChoiceIndexOrNone(x, kSignalTypeCount - 1);
    // A negative index means x lay outside the five choices or was not a number.
    return index >= 0 ? kSignalTypeShortNames[index] : "Unknown";
}

} // namespace Vorelan
