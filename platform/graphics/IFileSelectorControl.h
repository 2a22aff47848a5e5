#pragma once

#include "platform/graphics/IBitmapRef.h"
#include "platform/graphics/IControl.h"

#include <string>

// A button that asks for a file. Mouse-down: state kSelecting, mark dirty without push,
// IGraphics::AskForFile (action, folder, extension list), which returns at once. When the
// dialog is answered, TakeChosenFile: the file name (empty after a cancel) and its folder kept,
// value toggled between 0 and 1, state kDone, mark dirty with push; the control then reports
// itself dirty once more. A press while its dialog is open does nothing.
// Thread: GUI.
class IFileSelectorControl : public IControl {
public:
    enum class EFileAction { kOpen = 0, kSave = 1 };
    enum class EFileSelectorState { kNone = 0, kSelecting = 1, kDone = 2 };

    // extensions: space-separated, the first is the default ("vl bgp").
    IFileSelectorControl(IPlugBase* plug, const IRECT& rect, int paramIdx, const IBitmapRef& bitmap,
                         EFileAction action, const std::string& folder = {},
                         const std::string& extensions = {});

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;
    bool IsDirty() override;

    const std::string& GetLastSelectedFileForPlug() const noexcept { return fileName; }
    void SetLastSelectedFileFromPlug(const std::string& file) { fileName = file; }
    const std::string& GetFolder() const noexcept { return folder; }
    void SetFolder(const std::string& newFolder) { folder = newFolder; }
    const std::string& GetExtensions() const noexcept { return extensions; }
    EFileAction GetAction() const noexcept { return action; }
    EFileSelectorState GetState() const noexcept { return state; }

protected:
    // The dialog's answer: the full path, empty when cancelled. Derived controls act on the
    // file after this base has kept it.
    virtual void TakeChosenFile(const std::string& chosen);

    IBitmapRef bitmap;
    EFileAction action;
    std::string fileName;   // full path of the last choice, empty after a cancel
    std::string folder;     // where the dialog starts; the chosen file's folder afterwards
    std::string extensions; // space-separated
    EFileSelectorState state = EFileSelectorState::kNone;
};
