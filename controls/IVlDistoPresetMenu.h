#pragma once

#include "controls/IVlChoiceMenu.h"

// The distortion type box: "00: Linear" counts types from 00, while its popup numbers the
// same entries from 01.
class IVlDistoPresetMenu : public IVlChoiceMenu {
public:
    IVlDistoPresetMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                       const ITextStyle& style);

    int Param() const noexcept override;
    int ChoiceCount() const override;
    std::string ChoiceName(int k) const override;
    int CurrentChoice() const override;
    double ValueOf(int k) const override;

protected:
    std::string CurrentText() const override;
};
