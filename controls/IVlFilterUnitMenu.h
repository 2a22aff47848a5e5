#pragma once

#include "controls/IVlChoiceMenu.h"

// A filter type box. Kinds 0-5 serve the oscillators' left and right filter types (ids 11, 12,
// 32, 33, 53, 54) and follow the program value; kind 6 the filter unit's filter 1 (id 118) and
// kind 7 its filter 2 (id 119), which follow the unit's own type.
class IVlFilterUnitMenu : public IVlChoiceMenu {
public:
    IVlFilterUnitMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                      const ITextStyle& style, int kind);

    int Param() const noexcept override;
    int ChoiceCount() const override;
    std::string ChoiceName(int k) const override;
    int CurrentChoice() const override;
    double ValueOf(int k) const override;
    int Kind() const noexcept { return kind; }

protected:
    std::string CurrentText() const override;

private:
    int kind; // 0..7
};
