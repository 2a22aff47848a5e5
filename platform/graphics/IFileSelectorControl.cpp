/*
 * Opens a file dialog on a press through graphics->AskForFile and takes the answer in
 * TakeChosenFile, which stores the name, keeps the chosen file's folder as the next start and
 * flips the value. The state moves from selecting to done, and IsDirty reports done once before
 * returning to none.
 */
#include "platform/graphics/IFileSelectorControl.h"

#include "platform/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IFileSelectorControl::IFileSelectorControl(IPlugBase* plugIn, const IRECT& area, int param,
                                           const IBitmapRef& strip, EFileAction fileAction,
                                           const std::string& startFolder,
                                           const std::string& extensionList)
    : IControl(plugIn, area, param), bitmap(strip), action(fileAction), folder(startFolder),
      extensions(extensionList)
{
}

void IFileSelectorControl::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    (void)x, (void)y, (void)mod;
    // A press is ignored while a request is pending, so only one runs at a time.
    if (graphics == nullptr || state == EFileSelectorState::kSelecting) {
        return;
    }
    state = EFileSelectorState::kSelecting;
    MarkDirty(false);
    graphics->AskForFile(static_cast<int>(action), folder, extensions,
                         [this](const std::string& chosen) { TakeChosenFile(chosen); });
}

void IFileSelectorControl::TakeChosenFile(const std::string& chosen)
{
    fileName = chosen;
    if (!chosen.empty()) {
        folder = IGraphics::FolderOf(chosen);
    }
    // Every answer, including an empty cancel, flips the value: 0.3 becomes 1.0.
    SetValue(GetValue() < 0.5 ? 1.0 : 0.0);
    state = EFileSelectorState::kDone;
    MarkDirty(true);
}

bool IFileSelectorControl::Paint(IGraphics& g)
{
    // For example, N=3 with value 1.0 gives frame 2; N of 0 counts as 1, giving frame 0.
    const int last = std::max(bitmap.N, 1) - 1;
    const int frame = static_cast<int>(std::lround(std::clamp(GetValue(), 0.0, 1.0) * last));
    const IBlend effective = GetEffectiveBlend();
    return g.DrawBitmap(bitmap, rect, frame, &effective);
}

bool IFileSelectorControl::IsDirty()
{
    if (IControl::IsDirty()) {
        return true;
    }
    if (state == EFileSelectorState::kDone) {
        state = EFileSelectorState::kNone;
        return true;
    }
    return false;
}
