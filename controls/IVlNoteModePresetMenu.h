#pragma once

#include "controls/IVlChoiceMenu.h"

// The note/kick mode box of the transpose panel ("Note Transpose Mode").
class IVlNoteModePresetMenu : public IVlChoiceMenu {
public:
    IVlNoteModePresetMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                          const ITextStyle& style);

    int Param() const noexcept override;
    int ChoiceCount() const override;
    std::string ChoiceName(int k) const override;
    int CurrentChoice() const override;
    double ValueOf(int k) const override;

protected:
    std::string CurrentText() const override;
};
