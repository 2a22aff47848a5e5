/*
 * Carries out the standalone wrapper's start, restart and close steps. The settings record, probed
 * device lists, chosen output index and status texts are the state these steps share. Each step
 * reports failures through Report and stores a status line instead of stopping, so later steps run
 * on whatever succeeded. ApplyDeviceSettings resets that state and reruns the probe, validate,
 * save, open and start steps in start order, keeping the existing instrument. Instrument creation
 * is serialised by a process-wide mutex.
 */
#include "platform/standalone/IPlugStandalone.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Serialises instrument construction across the process.
std::mutex& CreationLock()
{
    // A function-local static is built on first use, so the lock exists before any wrapper
    // constructs an instrument, whatever the order of static initialisation.
    static std::mutex lock;
    return lock;
}

} // namespace

IPlugStandalone::IPlugStandalone(std::filesystem::path settingsFolder, Reporter report)
    : report(std::move(report)), store(std::move(settingsFolder))
{
}

IPlugStandalone::~IPlugStandalone()
{
    CloseStandaloneDevices();
}

void IPlugStandalone::Report(const std::string& line)
{
    // Without a reporter, each line goes to stderr with the program prefix.
    if (report)
        report(line);
    else
        std::fprintf(stderr, "groxwenlo: %s\n", line.c_str());
}

void IPlugStandalone::ReadStandaloneSettings()
{
    for (const std::string& note : store.Load(settings))
        Report(note);
}

void IPlugStandalone::CreateAudioInterface()
{
    std::string error;
    if (!audio.Create(settings.driver, error)) {
        audioStatus = "no audio: " + error;
        Report(audioStatus);
    }
}

void IPlugStandalone::ProbeAudioDevices()
{
    std::string error;
    audioDevices = audio.Probe(error);
    if (!error.empty())
        Report("audio devices: " + error);
}

void IPlugStandalone::CreateMidiPorts()
{
    std::string error;
    // Asks for JACK MIDI only when the audio driver is JACK. The input channel filter is set even
    // when creation failed.
    midiCreated = midi.Create(settings.driver == DeviceSettings::kJack, error);
    if (!midiCreated) {
        midiStatus = "no MIDI: " + error;
        Report(midiStatus);
    }
    midi.SetInputChannel(settings.midiInputChannel);
}

void IPlugStandalone::ProbeMidiPorts()
{
    midiInputPorts = midi.InputPorts();
}

void IPlugStandalone::ValidateSettings()
{
    std::vector<std::string> notes;
    // Apply returns -1 when no probed device has outputs; StartAudioFromSettings reads that index
    // and then starts nothing.
    outputDevice = AudioDeviceChoice::Apply(settings, audioDevices, notes);
    for (const std::string& note : notes)
        Report(note);
}

void IPlugStandalone::WriteStandaloneSettings()
{
    std::string error;
    if (!store.Save(settings, error))
        Report("settings: " + error);
}

void IPlugStandalone::CreateInstrument(const InstrumentFactory& factory)
{
    {
        std::lock_guard guard(CreationLock());
        // Only the factory call is under the lock. SetHost runs after the lock is released and is
        // skipped when the factory returned null.
        instrument = factory();
    }
    if (instrument)
        instrument->SetHost(this);
}

void IPlugStandalone::OpenMidiInputByName()
{
    std::string error;
    if (!midi.OpenInputByName(settings.midiInputDevice, error)) {
        midiStatus = "MIDI input: " + error;
        Report(midiStatus);
        return;
    }
    // When the MIDI system did not answer, midiStatus keeps that creation failure. A choice such
    // as "off" is recorded as none but is not reported.
    if (midiCreated)
        midiStatus = DeviceSettings::IsNoMidiPort(settings.midiInputDevice)
                         ? "MIDI input: none"
                         : "MIDI input: " + settings.midiInputDevice;
    if (!DeviceSettings::IsNoMidiPort(settings.midiInputDevice))
        Report(midiStatus);
}

void IPlugStandalone::OpenMidiOutputByName()
{
    std::string error;
    if (!midi.OpenOutputByName(settings.midiOutputDevice, error))
        Report("MIDI output: " + error);
}

void IPlugStandalone::StartAudioFromSettings()
{
    if (!instrument)
        return;
    // The initial text means no earlier step set a reason, so this case gets its own. When
    // creating the audio interface failed, that reason stays and is not reported twice.
    if (outputDevice < 0) {
        // A missing audio system was reported when it was found missing.
        if (audioStatus == "no audio: not started") {
            audioStatus = "no audio: no output device found";
            Report(audioStatus);
        }
        return;
    }
    const AudioDeviceInfo& device = audioDevices[static_cast<size_t>(outputDevice)];
    StandaloneAudio::Stream request;
    request.device = static_cast<unsigned>(outputDevice);
    request.sampleRate = AudioDeviceChoice::Number(settings.sampleRate, 44100);
    request.bufferFrames = AudioDeviceChoice::Number(settings.ioVectorSize, 512);
    request.blockFrames = AudioDeviceChoice::Number(settings.signalVectorSize, 32);
    // Device channels become 0-based (a 0 setting counts as 1) and the stream opens the span
    // between them; e.g. out1 3 and out2 2 give 2 and 1, so firstChannel 1, channelCount 2, left 1
    // and right 0.
    const unsigned out1 = std::max<unsigned>(1, settings.output1Channel) - 1;
    const unsigned out2 = std::max<unsigned>(1, settings.output2Channel) - 1;
    request.firstChannel = std::min(out1, out2);
    request.channelCount = std::max(out1, out2) - request.firstChannel + 1;
    request.left = out1 - request.firstChannel;
    request.right = out2 - request.firstChannel;

    // Events that arrived while no stream ran are stale; with the stream stopped this thread is
    // the ring's only reader.
    audio.Stop();
    midiInput.Clear();
    StandaloneAudio::Stream actual;
    std::string error;
    // actual receives what the device granted, which may differ from request.
    if (!audio.Start(*instrument, request, actual, error)) {
        audioStatus = "no audio: " + device.name + ": " + error;
        Report(audioStatus);
        return;
    }
    // The status shows the granted rate and buffer, not the requested ones.
    audioStatus = StandaloneAudio::DriverName(settings.driver) + ": " + device.name + ", " +
                  std::to_string(actual.sampleRate) + " Hz, " +
                  std::to_string(actual.bufferFrames) + " frames";
    Report("audio: " + audioStatus);
    // A JACK server runs at its own buffer size, whatever was asked: the settings, the file and
    // the preferences show the size the stream really has.
    if (std::to_string(actual.bufferFrames) != settings.ioVectorSize) {
        settings.ioVectorSize = std::to_string(actual.bufferFrames);
        WriteStandaloneSettings();
    }
}

void IPlugStandalone::ApplyDeviceSettings(const DeviceSettings& chosen)
{
    // MIDI closes before audio stops, the same order as CloseStandaloneDevices; the instrument is
    // kept and only the devices are rebuilt.
    midi.Close();
    audio.Stop();
    settings = chosen;
    // The status texts and output index go back to their start values, so StartAudioFromSettings
    // can tell a missing output device from a failed audio system.
    audioStatus = "no audio: not started";
    midiStatus = "no MIDI: not started";
    outputDevice = -1;
    audioDevices.clear();
    midiInputPorts.clear();
    CreateAudioInterface();
    ProbeAudioDevices();
    CreateMidiPorts();
    ProbeMidiPorts();
    ValidateSettings();
    WriteStandaloneSettings();
    OpenMidiInputByName();
    OpenMidiOutputByName();
    StartAudioFromSettings();
}

void IPlugStandalone::CloseStandaloneDevices()
{
    // MIDI closes first, then audio stops, and only then is the instrument deleted, so the audio
    // callback no longer renders it when it goes.
    midi.Close();
    audio.Stop();
    instrument.reset();
}

// Parameter changes have no host to go to, so they are dropped.
void IPlugStandalone::InformHostOfParamChange(int /*index*/, double /*normalized*/) {}
