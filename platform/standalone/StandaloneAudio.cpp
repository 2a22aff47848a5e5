/*
 * Drives playback through RtAudio: Create picks the host API from the stored driver number, Probe
 * lists its devices, and Start opens an output-only stream whose callback hands each buffer to the
 * renderer. Create and Start both call Stop first, so a running stream is closed before anything
 * is replaced. Exceptions thrown by RtAudio are caught and returned as text.
 */
#include "platform/standalone/StandaloneAudio.h"

#include "platform/standalone/DeviceSettings.h"
#include "platform/standalone/LibraryMessages.h"

#include <algorithm>
#include <exception>
#include <rtaudio/RtAudio.h>

namespace {

RtAudio::Api ApiOfDriver(uint16_t driver)
{
    switch (driver) {
    case DeviceSettings::kAlsa:
        return RtAudio::LINUX_ALSA;
    case DeviceSettings::kJack:
        return RtAudio::UNIX_JACK;
    case DeviceSettings::kPulseAudio:
        return RtAudio::LINUX_PULSE;
    default:
        // Unknown driver numbers map to UNSPECIFIED, which Create rejects rather than letting
        // RtAudio pick a system.
        return RtAudio::UNSPECIFIED;
    }
}

} // namespace

StandaloneAudio::StandaloneAudio(MidiInputRing& midiInput) : renderer(midiInput) {}

StandaloneAudio::~StandaloneAudio()
{
    Stop();
}

std::string StandaloneAudio::DriverName(uint16_t driver)
{
    switch (driver) {
    case DeviceSettings::kAlsa:
        return "ALSA";
    case DeviceSettings::kJack:
        return "JACK";
    case DeviceSettings::kPulseAudio:
        return "PulseAudio";
    default:
        return "driver " + std::to_string(driver);
    }
}

bool StandaloneAudio::Create(uint16_t driver, std::string& error)
{
    Stop();
    // The old interface goes only after its stream is stopped and closed.
    audio.reset();
    const RtAudio::Api api = ApiOfDriver(driver);
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    // Only APIs compiled into this RtAudio build are accepted, so the reason can name the driver.
    if (api == RtAudio::UNSPECIFIED ||
        std::find(compiled.begin(), compiled.end(), api) == compiled.end()) {
        error = DriverName(driver) + " is not available in this build";
        return false;
    }
    try {
        audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(LibraryMessages::Verbose());
    } catch (const std::exception& e) {
        error = DriverName(driver) + ": " + e.what();
        return false;
    }
    return true;
}

std::vector<AudioDeviceInfo> StandaloneAudio::Probe(std::string& error)
{
    std::vector<AudioDeviceInfo> devices;
    if (!audio)
        return devices;
    try {
        const unsigned count = audio->getDeviceCount();
        for (unsigned i = 0; i < count; ++i) {
            const RtAudio::DeviceInfo info = audio->getDeviceInfo(i);
            AudioDeviceInfo device;
            device.name = info.name;
            // A device RtAudio could not probe is listed with 0 output channels rather than left
            // out, so list indices still match getDeviceInfo indices.
            device.outputChannels = info.probed ? info.outputChannels : 0;
            device.sampleRates = info.sampleRates;
            device.preferredSampleRate = info.preferredSampleRate;
            device.isDefaultOutput = info.isDefaultOutput;
            devices.push_back(std::move(device));
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return devices;
}

bool StandaloneAudio::Start(IPlugBase& instrument, const Stream& request, Stream& actual,
                            std::string& error)
{
    Stop();
    if (!audio) {
        error = "no audio interface";
        return false;
    }
    // actual starts as a copy of the request, so fields the device cannot change are echoed.
    actual = request;
    RtAudio::StreamParameters output;
    output.deviceId = request.device;
    output.nChannels = std::max(1U, request.channelCount);
    output.firstChannel = request.firstChannel;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_NONINTERLEAVED;
    options.streamName = kClientName;
    // openStream may change bufferFrames through its pointer; the granted value goes into actual.
    unsigned bufferFrames = std::max(1U, request.bufferFrames);
    try {
        // The rate and block length reach the instrument before the first callback can run; the
        // rate is told again below when the device chose another one.
        instrument.Reset(request.sampleRate, static_cast<int>(request.blockFrames));
        renderer.Prepare(&instrument, output.nChannels, request.left, request.right,
                         std::max(bufferFrames, 8192U));
        // The null input parameters make the stream output-only; 64-bit non-interleaved samples
        // are why Callback treats the buffer as doubles, one channel after another.
        audio->openStream(&output, nullptr, RTAUDIO_FLOAT64, request.sampleRate, &bufferFrames,
                          &StandaloneAudio::Callback, this, &options);
        // Set right after opening, so the Stop in the catch below closes a stream whose start
        // failed.
        running = true;
        actual.bufferFrames = bufferFrames;
        actual.sampleRate = audio->getStreamSampleRate();
        // For example 44100 requested and 48000 granted: the instrument is reset again to 48000.
        if (actual.sampleRate != request.sampleRate)
            instrument.Reset(actual.sampleRate, static_cast<int>(request.blockFrames));
        audio->startStream();
    } catch (const std::exception& e) {
        error = e.what();
        Stop();
        return false;
    }
    return true;
}

void StandaloneAudio::Stop() noexcept
{
    if (!audio || !running)
        return;
    try {
        if (audio->isStreamRunning())
            audio->stopStream();
        if (audio->isStreamOpen())
            audio->closeStream();
    } catch (const std::exception&) {
        // The stream is gone either way; nothing more can be done about a failing driver here.
    }
    // Cleared even after a driver error, so a later Start does not try to stop this stream again.
    running = false;
}

int StandaloneAudio::Callback(void* output, void* /*input*/, unsigned frames, double /*streamTime*/,
                              unsigned /*status*/, void* user)
{
    // user is the this pointer given to openStream; returning 0 tells RtAudio to keep the stream
    // going.
    static_cast<StandaloneAudio*>(user)->renderer.Render(static_cast<double*>(output), frames);
    return 0;
}
