#pragma once

#include "controls/IVlMenuBox.h"

#include <string>

// A box over a choice parameter whose click opens every choice in a numbered popup ("01: ..."),
// the current one checked; choosing entry k sets the parameter as a user edit (the host hears
// of it), also when k is already the current choice.
class IVlChoiceMenu : public IVlMenuBox {
public:
    using IVlMenuBox::IVlMenuBox;

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;

    // What the popup offers and sends.
    virtual int Param() const noexcept = 0;
    virtual int ChoiceCount() const = 0;
    virtual std::string ChoiceName(int k) const = 0;
    virtual int CurrentChoice() const = 0;
    virtual double ValueOf(int k) const = 0;

protected:
    // The current program value of the served parameter, normalised.
    double ParamValue() const;
    // floor(n x v + 0.5) of the current value.
    int RoundedChoice(int n) const;
};
