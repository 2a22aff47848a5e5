/*
 * Each kind maps to its parameter id, choice count, names and normalised values. Kinds 6 and 7 use
 * the filter unit's own tables (4 and 6 choices) and take the current type from the instrument.
 * The oscillator kinds 0 to 5 use the engine's filter type names (5 choices) and round the program
 * value to a choice.
 */
#include "controls/IVlFilterUnitMenu.h"

#include "controls/IVlInstrument.h"
#include "engine/voice/OscFilterUnit.h"

namespace {

// The two kinds that address the filter unit rather than an oscillator.
constexpr int kFilter1Kind = 6;
constexpr int kFilter2Kind = 7;

// Full names fill the menu rows; the short tables give the box text.
constexpr const char* kFilter1Names[4] = {"RBJ LowPass", "RBJ HighPass", "RBJ BandPass 1",
                                          "RBJ BandStop"};
constexpr const char* kFilter1Short[4] = {"RBJ-LP", "RBJ-HP", "RBJ-BP1", "RBJ-BS"};
constexpr const char* kFilter2Names[6] = {"Chebyshev HighPass 12dB",   "Chebyshev HighPass 24dB",
                                          "Chebyshev LowPass 12dB",    "Chebyshev LowPass 24dB",
                                          "Butterworth BandPass 12dB", "Butterworth BandStop 12dB"};
constexpr const char* kFilter2Short[6] = {"CH-HP12", "CH-HP24", "CH-LP12",
                                          "CH-LP24", "BW-BP12", "BW-BS12"};

} // namespace

IVlFilterUnitMenu::IVlFilterUnitMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                                     const ITextStyle& style, int kind)
    : IVlChoiceMenu(plug, instrument, rect, style), kind(kind)
{
}

// For oscillator kinds the ids step by 21 per oscillator: kind 3 gives 11 + 1 + 21 = 33, kind 4
// gives 11 + 0 + 42 = 53.
int IVlFilterUnitMenu::Param() const noexcept
{
    if (kind == kFilter1Kind)
        return 118;
    if (kind == kFilter2Kind)
        return 119;
    // Left then right type of oscillator kind / 2.
    return 11 + kind % 2 + 21 * (kind / 2);
}

int IVlFilterUnitMenu::ChoiceCount() const
{
    return kind == kFilter1Kind ? 4 : (kind == kFilter2Kind ? 6 : 5);
}

std::string IVlFilterUnitMenu::ChoiceName(int k) const
{
    // An out-of-range index gives an empty name instead of reading past a table.
    if (k < 0 || k >= ChoiceCount())
        return {};
    if (kind == kFilter1Kind)
        return kFilter1Names[k];
    if (kind == kFilter2Kind)
        return kFilter2Names[k];
    return Vorelan::OscFilterTypeName(k);
}

int IVlFilterUnitMenu::CurrentChoice() const
{
    if (kind == kFilter1Kind || kind == kFilter2Kind)
        return instrument != nullptr ? instrument->FilterUnitType(kind == kFilter1Kind ? 0 : 1) : 0;
    return RoundedChoice(4);
}

// Choices are spread evenly over 0..1: four at 0, 1/3, 2/3, 1; six in steps of 1/5; five in steps
// of 0.25.
double IVlFilterUnitMenu::ValueOf(int k) const
{
    if (kind == kFilter1Kind)
        return k / 3.0;
    if (kind == kFilter2Kind)
        return k / 5.0;
    return k * 0.25;
}

std::string IVlFilterUnitMenu::CurrentText() const
{
    const int type = CurrentChoice();
    // An out-of-range type shows an empty box.
    if (kind == kFilter1Kind)
        return type >= 0 && type < 4 ? kFilter1Short[type] : "";
    if (kind == kFilter2Kind)
        return type >= 0 && type < 6 ? kFilter2Short[type] : "";
    return Vorelan::OscFilterTypeShortName(type);
}
