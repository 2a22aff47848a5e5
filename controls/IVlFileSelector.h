#pragma once

#include "platform/crt/FileResult.h"
#include "platform/graphics/IFileSelectorControl.h"

#include <string>

class IVlInstrument;

// The program load or save button: a file dialog, then the program text file (".vl", ".bgp")
// or, where the plug-in format has them (VST 2.4), the format's ".fxp" program file. A save
// replaces a file only after a time-stamped backup of it is made (SaveWithBackup). Whatever fails
// is shown in the info bar and changes nothing; a cancelled dialog does nothing.
// The dialog returns at once; the file is read or written when it is answered.
// Thread: GUI; the dialog holds no lock, the file routines take the instance lock themselves.
class IVlFileSelector : public IFileSelectorControl {
public:
    // bitmap: two frames, off and on (the on frame while the dialog is open).
    IVlFileSelector(IPlugBase* plug, IVlInstrument* instrument, int x, int y,
                    const IBitmapRef& bitmap, EFileAction action);

    void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
    bool Paint(IGraphics& graphics) override;

    // The outcome of the last file chosen (a cancelled dialog leaves it as it was).
    const crt::FileResult& LastResult() const noexcept { return lastResult; }

    // The dialog's extension list: "vl bgp", and "vl bgp fxp" where ".fxp" files are offered.
    static std::string ExtensionsFor(bool withFxp);
    // True when the name's last extension is "fxp", without regard to case ("a.fxp.vl" is not).
    static bool IsFxpName(const std::string& path);

protected:
    void TakeChosenFile(const std::string& chosen) override;

private:
    crt::FileResult SaveChosen(const std::string& path);
    crt::FileResult LoadChosen(const std::string& path);

    IVlInstrument* instrument; // not owned
    crt::FileResult lastResult;
};
