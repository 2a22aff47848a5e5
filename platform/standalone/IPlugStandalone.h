#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPlugHost.h"
#include "platform/standalone/AudioDeviceChoice.h"
#include "platform/standalone/DeviceSettings.h"
#include "platform/standalone/MidiInputRing.h"
#include "platform/standalone/SettingsStore.h"
#include "platform/standalone/StandaloneAudio.h"
#include "platform/standalone/StandaloneMidi.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The standalone program's wrapper: the device settings and "settings.ini", the audio interface
// and its devices, the MIDI ports, the instrument it plays, and the orderly close. The program's
// entry calls the steps in this order: ReadStandaloneSettings, CreateAudioInterface,
// ProbeAudioDevices, CreateMidiPorts, ProbeMidiPorts, ValidateSettings, WriteStandaloneSettings,
// CreateInstrument, (recall preset 0), OpenMidiInputByName, OpenMidiOutputByName,
// StartAudioFromSettings; and CloseStandaloneDevices at the end (the destructor does it too).
//
// A device that cannot be opened never ends the program: the step reports why, records it in the
// audio or MIDI status text, and the program runs on without it.
//
// Threads: every call on the main thread. The audio callback renders the instrument under its
// instance lock and takes the MIDI that the input thread left in a lock-free ring; the input
// thread never touches the instrument.
class IPlugStandalone : public IPlugHost {
public:
    using InstrumentFactory = std::function<std::unique_ptr<IPlugBase>()>;
    using Reporter = std::function<void(const std::string&)>;

    // report receives one line per event the user should hear of; by default stderr.
    explicit IPlugStandalone(std::filesystem::path settingsFolder, Reporter report = {});
    ~IPlugStandalone() override;
    IPlugStandalone(const IPlugStandalone&) = delete;
    IPlugStandalone& operator=(const IPlugStandalone&) = delete;

    // ---- the steps of the start, in order --------------------------------------------------

    // Reads "settings.ini" (or creates the folder on a first start). Call once.
    void ReadStandaloneSettings();
    void CreateAudioInterface();
    void ProbeAudioDevices();
    void CreateMidiPorts();
    // Lists the MIDI ports present now; the preferences call it again whenever their MIDI input
    // menu opens.
    void ProbeMidiPorts();
    // Makes the audio choices ones the probed devices can do: an unknown output device becomes
    // "Default Device", a rate or vector size the nearest that is offered, output channels beyond
    // the device's the first two.
    void ValidateSettings();
    void WriteStandaloneSettings();
    // Makes the instrument; constructions of all wrappers in the process happen one at a time.
    void CreateInstrument(const InstrumentFactory& factory);
    void OpenMidiInputByName();
    void OpenMidiOutputByName();
    // Starts the stream; a device that runs at another buffer size than asked (a JACK server
    // always does) has its size taken into the settings and "settings.ini".
    void StartAudioFromSettings();

    // The preferences' choice: stops audio and MIDI, takes the record's audio system, devices,
    // rate, sizes, MIDI ports and channels, probes and validates them as at start, rewrites
    // "settings.ini" and starts MIDI and audio again. What failed is in the status texts.
    void ApplyDeviceSettings(const DeviceSettings& chosen);

    // Cancels the MIDI input callback, closes the MIDI ports, stops and closes the audio stream
    // and deletes the instrument, in that order. Safe to call again.
    void CloseStandaloneDevices();

    // ---- what the window and the tests read ---------------------------------------------

    IPlugBase* Instrument() const noexcept { return instrument.get(); }
    const DeviceSettings& Settings() const noexcept { return settings; }
    const std::vector<AudioDeviceInfo>& AudioDevices() const noexcept { return audioDevices; }
    const std::vector<std::string>& MidiInputPorts() const noexcept { return midiInputPorts; }
    bool IsAudioRunning() const noexcept { return audio.IsRunning(); }
    // One line each, e.g. "JACK: system, 48000 Hz, 256 frames" or "no audio: <reason>".
    const std::string& AudioStatus() const noexcept { return audioStatus; }
    const std::string& MidiStatus() const noexcept { return midiStatus; }

    // ---- IPlugHost: the standalone program has no host to tell --------------------------
    void InformHostOfParamChange(int index, double normalized) override;

private:
    void Report(const std::string& line);

    Reporter report;
    SettingsStore store;
    DeviceSettings settings;
    MidiInputRing midiInput;
    StandaloneAudio audio{midiInput};
    StandaloneMidi midi{midiInput};
    std::vector<AudioDeviceInfo> audioDevices;
    std::vector<std::string> midiInputPorts;
    bool midiCreated = false; // the MIDI system answered
    int outputDevice = -1;    // index into audioDevices chosen by ValidateSettings
    std::string audioStatus = "no audio: not started";
    std::string midiStatus = "no MIDI: not started";
    std::unique_ptr<IPlugBase> instrument; // deleted after the devices are closed
};
