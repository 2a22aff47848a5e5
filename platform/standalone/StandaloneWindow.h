#pragma once

#include "platform/standalone/StandaloneEventLoop.h"

#include <functional>
#include <string>

class IGraphicsXcb;
class IPlugStandalone;
class PreferencesPanel;
class StandaloneMenuBar;

// The standalone program's main window: the instrument's editor in a top-level X11 window titled
// "GroxWenlo", with the File and Help menus and the status line in its footer and the preferences
// dialog over the editor. The program's loop drives it (the display's events and a 40 ms redraw
// timer); it is done when the window manager asks it to close, Quit is chosen or the display goes.
// Thread: main (the GUI thread).
class StandaloneWindow : public StandaloneEventLoop::Window {
public:
    // Adds the menu bar and the preferences dialog to the editor; call before the audio starts,
    // while no other thread walks the editor's controls. showAbout brings up the about page.
    StandaloneWindow(IPlugStandalone& standalone, IGraphicsXcb& editor,
                     std::function<void()> showAbout);
    ~StandaloneWindow() override;
    StandaloneWindow(const StandaloneWindow&) = delete;
    StandaloneWindow& operator=(const StandaloneWindow&) = delete;

    // Opens the window (centred, 1220 by 835 for this editor); false when the display refuses.
    bool Open();
    void Close();
    // Brings the window to the front (a later start asked).
    void Raise();
    void ShowPreferences();

    int Descriptor() const override;
    void Events() override;
    void Tick() override;
    bool Done() const override;
    // True when the connection to the display broke (the program ends with an error).
    bool DisplayLost() const;
    // Why Done turned true, for the program's last words.
    std::string DoneReason() const;

private:
    // The menu bar's two lines: the audio and MIDI status, or where to fix a missing device.
    void ShortStatus(std::string& audio, std::string& midi, bool& warn) const;

    IPlugStandalone& standalone;
    IGraphicsXcb& editor;
    StandaloneMenuBar* menuBar = nullptr;    // owned by the editor
    PreferencesPanel* preferences = nullptr; // owned by the editor
    std::string shownStatus;                 // status line last drawn
    bool quitChosen = false;
};
