// The standalone program: one instance per user, device settings from "settings.ini", the
// instrument played through RtAudio and RtMidi, in its window until that closes (or, with
// --no-window, until SIGINT or SIGTERM).

#include "platform/graphics/xcb/IGraphicsXcb.h"
#include "platform/standalone/IPlugStandalone.h"
#include "platform/standalone/LibraryMessages.h"
#include "platform/standalone/SettingsFolder.h"
#include "platform/standalone/SingleInstance.h"
#include "platform/standalone/StandaloneEventLoop.h"
#include "platform/standalone/StandaloneWindow.h"
#include "plugin/GroxWenlo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: groxwenlo [--no-window] [--verbose]\n"
    "  --no-window  play audio and MIDI only, until SIGINT or SIGTERM\n"
    "  --verbose    also print what the sound libraries (ALSA, RtAudio) report\n";

void Say(const std::string& line)
{
    std::fprintf(stderr, "groxwenlo: %s\n", line.c_str());
}

// An unset variable and an empty one both come back as an empty string.
std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): nothing sets it
    return value != nullptr ? value : "";
}

int StandaloneMain(bool windowRequested, StandaloneEventLoop& loop)
{
    const std::optional<std::filesystem::path> settingsFolder =
        SettingsFolder::Find(SettingsFolder::FromProcess());
    const std::string runtimeFolder = EnvironmentValue("XDG_RUNTIME_DIR");
    // Without a settings folder the program still goes on if XDG_RUNTIME_DIR is an absolute path,
    // so a running copy can be found and raised before the same error is reported below.
    if (!settingsFolder && (runtimeFolder.empty() || runtimeFolder.front() != '/')) {
        Say("could not retrieve the user's application data directory!");
        return 1;
    }

    SingleInstance instance(SingleInstance::LockFolder(
        runtimeFolder, settingsFolder.value_or(std::filesystem::path())));
    std::string error;
    // If another copy is running, this one ends with status 0 whether or not asking it to come
    // forward worked. A failed lock only warns and carries on without the one-copy check. On
    // success, any text left in error is still shown.
    switch (instance.Acquire(error)) {
    case SingleInstance::Result::kOtherRunning:
        if (instance.AskToRaise(error))
            Say("already running; asked it to come to the front");
        else
            Say("already running, but it could not be asked to come to the front: " + error);
        return 0;
    case SingleInstance::Result::kFailed:
        Say("cannot make sure only one copy runs: " + error);
        break;
    case SingleInstance::Result::kFirst:
        if (!error.empty())
            Say(error);
        break;
    }

    if (!settingsFolder) {
        Say("could not retrieve the user's application data directory!");
        return 1;
    }

    // The devices and ports are created and probed before ValidateSettings, and the settings are
    // written back only after it.
    IPlugStandalone standalone(*settingsFolder);
    standalone.ReadStandaloneSettings();
    standalone.CreateAudioInterface();
    standalone.ProbeAudioDevices();
    standalone.CreateMidiPorts();
    standalone.ProbeMidiPorts();
    standalone.ValidateSettings();
    standalone.WriteStandaloneSettings();
    GroxWenlo* instrument = nullptr;
    // The factory keeps a plain pointer to the instrument before ownership passes to standalone,
    // which gives the concrete type for Graphics and ShowAboutPage later; without a window, no
    // graphics maker is passed.
    standalone.CreateInstrument([&instrument, windowRequested] {
        auto made = std::make_unique<GroxWenlo>(PlugFormat::kStandalone,
                                                windowRequested ? &IGraphicsXcb::Make : nullptr);
        instrument = made.get();
        return made;
    });
    // instrument stays null only if the factory never ran, and standalone may still hold no
    // instrument, so both are checked.
    if (standalone.Instrument() == nullptr || instrument == nullptr) {
        Say("the instrument could not be created");
        return 1;
    }
    standalone.Instrument()->RecallPreset(0);

    // The window's controls are added before the audio thread starts.
    std::unique_ptr<StandaloneWindow> window;
    if (windowRequested) {
        // Null when the instrument holds no graphics or holds graphics of another type.
        auto* editor = dynamic_cast<IGraphicsXcb*>(instrument->Graphics());
        if (editor == nullptr) {
            Say("the instrument has no editor to show");
            return 1;
        }
        window = std::make_unique<StandaloneWindow>(standalone, *editor,
                                                    [instrument] { instrument->ShowAboutPage(); });
    }
    standalone.OpenMidiInputByName();
    standalone.OpenMidiOutputByName();
    standalone.StartAudioFromSettings();

    // Opening can fail after audio has started, so the devices are closed before returning 1.
    if (window && !window->Open()) {
        Say("the window could not be opened on display " + EnvironmentValue("DISPLAY"));
        window.reset();
        standalone.CloseStandaloneDevices();
        return 1;
    }
    Say(window ? "running in its window" : "running; stop with Ctrl-C");
    // Handed to the loop for when another copy asks this one to come forward; without a window it
    // only reports.
    const auto raise = [&window] {
        if (window)
            window->Raise();
        else
            Say("asked to come to the front, but there is no window to raise");
    };
    const int signal = loop.Run(instance, raise, window.get());
    // Read before window.reset below destroys the window; a lost display makes the exit status 1.
    const bool displayLost = signal == 0 && window->DisplayLost();
    if (signal != 0)
        Say(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    else
        Say("stopping: " + window->DoneReason());
    // The window goes before the devices are closed.
    window.reset();
    standalone.CloseStandaloneDevices();
    return displayLost ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // First, before any other thread exists: the stop signals go to the loop.
        StandaloneEventLoop loop;

        bool noWindow = false;
        bool verbose = false;
        // Unknown options exit with status 2 and print the usage; --help or -h prints the usage
        // and exits with 0.
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--no-window") == 0) {
                noWindow = true;
            } else if (std::strcmp(argv[i], "--verbose") == 0) {
                verbose = true;
            } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::fputs(kUsage, stdout);
                return 0;
            } else {
                std::fprintf(stderr, "groxwenlo: unknown option %s\n%s", argv[i], kUsage);
                return 2;
            }
        }
        // Set from --verbose before any sound library is opened.
        LibraryMessages::Route(verbose);
        // Checked before anything is opened, so a missing display fails at once.
        if (!noWindow && EnvironmentValue("DISPLAY").empty()) {
            Say("no display: $DISPLAY is not set; start with --no-window to play without a window");
            return 1;
        }
        return StandaloneMain(!noWindow, loop);
    } catch (const std::exception& e) {
        Say(std::string("error: ") + e.what());
        return 1;
    }
}
