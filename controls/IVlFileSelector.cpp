/*
 * A bitmap button that opens a file dialog for program files. HandleMouseDown fills in the folder
 * and extension list before the base class shows the dialog. TakeChosenFile then saves or loads
 * according to the file's extension and passes the result's reason to the instrument as a notice.
 */
#include "controls/IVlFileSelector.h"

#include "controls/IVlInstrument.h"
#include "platform/graphics/IGraphics.h"
#include "platform/iplug/IPlugBase.h"
#include "programs/SaveWithBackup.h"

#include <algorithm>
#include <cctype>

IVlFileSelector::IVlFileSelector(IPlugBase* plug, IVlInstrument* owner, int x, int y,
                                 const IBitmapRef& bitmap, EFileAction fileAction)
    : IFileSelectorControl(plug, IRECT(x, y, x + bitmap.FrameWidth(), y + bitmap.FrameHeight()), -1,
                           bitmap, fileAction, {}, ExtensionsFor(false)),
      instrument(owner)
{
}

std::string IVlFileSelector::ExtensionsFor(bool withFxp)
{
    return withFxp ? "vl bgp fxp" : "vl bgp";
}

// A name counts as fxp only if its last dot lies after the last slash and is not the first
// character of the file name. So "a/.fxp" is false and "a/B.FXP" is true, since case is ignored.
bool IVlFileSelector::IsFxpName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "fxp";
}

void IVlFileSelector::HandleMouseDown(int x, int y, const IMouseMod& mod)
{
    if (instrument == nullptr)
        return;
    // Only an empty folder is filled from the instrument; a folder already set is kept.
    if (folder.empty())
        folder = instrument->UserFileFolder();
    // Recomputed on every click, so "fxp" is offered only while the plug reports fxp support.
    extensions = ExtensionsFor(plug != nullptr && plug->HasFxpProgramFiles());
    IFileSelectorControl::HandleMouseDown(x, y, mod);
}

void IVlFileSelector::TakeChosenFile(const std::string& chosen)
{
    IFileSelectorControl::TakeChosenFile(chosen);
    // With no chosen name or no instrument, nothing is saved or loaded and no notice is shown.
    if (fileName.empty() || instrument == nullptr)
        return;
    lastResult = action == EFileAction::kSave ? SaveChosen(fileName) : LoadChosen(fileName);
    instrument->ShowFileNotice(lastResult.reason);
}

crt::FileResult IVlFileSelector::SaveChosen(const std::string& path)
{
    // An fxp name is refused before any backup or write when the plug cannot write fxp files.
    if (IsFxpName(path) && (plug == nullptr || !plug->HasFxpProgramFiles()))
        return crt::FileResult::Failure(IPlugHost::kNoFxpFiles);
    // No file is replaced unless a copy of it is kept first.
    return Vorelan::SaveWithBackup::Save(path, [&](const std::string& chosen) {
        return IsFxpName(chosen) ? plug->SaveProgramAsFxp(chosen)
                                 : instrument->SaveProgramFile(chosen);
    });
}

crt::FileResult IVlFileSelector::LoadChosen(const std::string& path)
{
    // Names that are not fxp go to the instrument's own program loader.
    if (!IsFxpName(path))
        return instrument->LoadProgramFile(path);
    if (plug == nullptr)
        return crt::FileResult::Failure(IPlugHost::kNoFxpFiles);
    return plug->LoadProgramFromFxp(path);
}

bool IVlFileSelector::Paint(IGraphics& graphics)
{
    // Frame 1 shows while the dialog is selecting, but only if the bitmap has at least two frames;
    // otherwise frame 0 is shown.
    const int frame = state == EFileSelectorState::kSelecting && bitmap.N >= 2 ? 1 : 0;
    const IBlend effective = GetEffectiveBlend();
    return graphics.DrawBitmap(bitmap, rect, frame, &effective);
}
