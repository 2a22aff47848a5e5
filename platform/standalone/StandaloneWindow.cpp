/*
 * Joins the instrument's editor to the standalone program. The constructor adds a menu bar and a
 * preferences panel to the editor, and the Window methods let the event loop pass on display
 * events, redraw ticks and the done test. The menu bar's actions call back into this object: Quit
 * sets quitChosen, which Done reads on the loop's next pass. The status lines are built from the
 * standalone's audio and MIDI status and the chosen MIDI input.
 */
#include "platform/standalone/StandaloneWindow.h"

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/standalone/IPlugStandalone.h"
#include "platform/standalone/PreferencesPanel.h"
#include "platform/standalone/StandaloneMenuBar.h"

#include <memory>

StandaloneWindow::StandaloneWindow(IPlugStandalone& standalone, IGraphicsXcb& editor,
                                   std::function<void()> showAbout)
    : standalone(standalone), editor(editor)
{
    StandaloneMenuBar::Actions actions;
    // These lambdas capture this, so the menu bar relies on this window staying alive while it can
    // call them.
    actions.preferences = [this] { ShowPreferences(); };
    actions.quit = [this] { quitChosen = true; };
    actions.about = std::move(showAbout);
    actions.status = [this](std::string& audio, std::string& midi, bool& warn) {
        ShortStatus(audio, midi, warn);
    };
    auto bar = std::make_unique<StandaloneMenuBar>(standalone.Instrument(), std::move(actions));
    // Raw pointers are taken before ownership moves to the editor.
    menuBar = bar.get();
    editor.AddControl(std::move(bar));
    auto panel = std::make_unique<PreferencesPanel>(standalone.Instrument(), standalone);
    preferences = panel.get();
    editor.AddControl(std::move(panel));
}

StandaloneWindow::~StandaloneWindow()
{
    Close();
}

bool StandaloneWindow::Open()
{
    return editor.OpenWindow(nullptr);
}

void StandaloneWindow::Close()
{
    editor.CloseWindow();
}

void StandaloneWindow::Raise()
{
    editor.RaiseWindow();
}

void StandaloneWindow::ShortStatus(std::string& audio, std::string& midi, bool& warn) const
{
    const DeviceSettings& settings = standalone.Settings();
    const bool audioRunning = standalone.IsAudioRunning();
    audio = audioRunning ? standalone.AudioStatus() : "no audio: see File > Preferences";
    const std::string& midiStatus = standalone.MidiStatus();
    // rfind at position 0 is a prefix test: any status starting "no MIDI" counts as missing.
    const bool midiMissing = midiStatus.rfind("no MIDI", 0) == 0;
    midi = midiMissing ? "no MIDI: see File > Preferences" : midiStatus;
    // A chosen input port that did not open reports its error in the status.
    const bool inputFailed = !midiMissing &&
                             !DeviceSettings::IsNoMidiPort(settings.midiInputDevice) &&
                             midiStatus != "MIDI input: " + settings.midiInputDevice;
    // Any one of the three draws both lines in the warning colour.
    warn = !audioRunning || midiMissing || inputFailed;
}

void StandaloneWindow::ShowPreferences()
{
    preferences->Show();
}

int StandaloneWindow::Descriptor() const
{
    return editor.NativeWindowFd();
}

void StandaloneWindow::Events()
{
    editor.NativeWindowEvents();
}

void StandaloneWindow::Tick()
{
    // Both statuses joined form one key, so the bar is marked for repaint only when either
    // changes, not on every tick.
    const std::string status = standalone.AudioStatus() + standalone.MidiStatus();
    if (status != shownStatus) {
        shownStatus = status;
        menuBar->MarkDirty(false);
    }
    editor.NativeWindowIdle();
}

bool StandaloneWindow::Done() const
{
    // A lost connection or a window that is no longer open also ends the loop, not only Quit and a
    // close request.
    return quitChosen || editor.CloseRequested() || editor.ConnectionLost() ||
           !editor.NativeWindowIsOpen();
}

bool StandaloneWindow::DisplayLost() const
{
    // Quit and a close request take precedence, so a lost display is reported only when neither
    // happened.
    return !quitChosen && !editor.CloseRequested() &&
           (editor.ConnectionLost() || !editor.NativeWindowIsOpen());
}

std::string StandaloneWindow::DoneReason() const
{
    // Checked in the same order as DisplayLost, so the reason given matches it.
    if (quitChosen)
        return "Quit chosen";
    if (editor.CloseRequested())
        return "the window was closed";
    return "the connection to the display was lost";
}
