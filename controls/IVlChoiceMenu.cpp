/*
 * Opens a popup listing the subclass's choices and sends the picked one as a parameter change. It
 * also offers helpers that map the current program value to a choice index.
 */
#include "controls/IVlChoiceMenu.h"

#include "controls/IVlInstrument.h"
#include "platform/graphics/IGraphics.h"
#include "platform/graphics/IMenuModel.h"
#include "platform/iplug/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

double IVlChoiceMenu::ParamValue() const
{
    return instrument != nullptr ? instrument->ProgramValue(Param()) : 0.0;
}

int IVlChoiceMenu::RoundedChoice(int n) const
{
    const double v = ParamValue();
    // A non-finite value counts as 0, and others are held to [0, 1]. For example, n = 9 and v =
    // 0.5 gives floor(4.5 + 0.5) = 5.
    const double x = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::floor(n * x + 0.5));
}

void IVlChoiceMenu::HandleMouseDown(int, int, const IMouseMod&)
{
    if (graphics != nullptr) {
        // A fresh model each time; the one on show stays until its completion has run.
        auto menu = std::make_shared<IMenuModel>(IMenuModel::kPrefixTwoDigits);
        const int current = CurrentChoice();
        for (int k = 0; k < ChoiceCount(); ++k)
            menu->AddItem(ChoiceName(k),
                          k == current ? IMenuModel::kChecked : IMenuModel::kNoFlags);
        // The completion captures the shared model, which keeps it alive until the menu answers,
        // even if another click builds a new one.
        graphics->ShowPopupMenu(*menu, rect, [this, menu](IMenuModel* chosen) {
            const int k = chosen != nullptr ? chosen->GetChosenItemIdx() : -1;
            // An index outside 0..ChoiceCount()-1 (including -1 for no choice) sends nothing but
            // still redraws.
            if (k >= 0 && k < ChoiceCount() && plug != nullptr)
                plug->SetParamFromGui(Param(), ValueOf(k));
            SetRedraw();
            MarkDirty(true);
        });
    }
    // Redraws also when there is no graphics to show a menu.
    SetRedraw();
    MarkDirty(true);
}
