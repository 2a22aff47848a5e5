/*
 * Declares the waveform menu for one oscillator. Its overrides give IVlChoiceMenu the parameter
 * index, 41 waveform names and the k/40 value mapping.
 */
#pragma once

#include "controls/IVlChoiceMenu.h"

// An oscillator's waveform box (kind 0-2: oscillator 1-3), showing the waveform's name.
class IVlWaveformPresetMenu : public IVlChoiceMenu {
public:
    IVlWaveformPresetMenu(IPlugBase* plug, IVlInstrument* instrument, const IRECT& rect,
                          const ITextStyle& style, int kind);

    int Param() const noexcept override;
    int ChoiceCount() const override;
    std::string ChoiceName(int k) const override;
    int CurrentChoice() const override;
    double ValueOf(int k) const override;

protected:
    std::string CurrentText() const override;

private:
    int kind; // oscillator 0-2
};
