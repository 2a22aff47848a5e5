#pragma once

#include "platform/iplug/IPlugBase.h"
#include "platform/standalone/AudioDeviceChoice.h"
#include "platform/standalone/MidiInputRing.h"
#include "platform/standalone/StandaloneRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RtAudio;

// The audio interface of the standalone program over RtAudio: the [audio] driver number picks the
// system (ALSA, JACK or PulseAudio), probing lists its output devices, and an output-only stream
// of 64-bit non-interleaved samples renders the instrument. Failures come back as texts; nothing
// here ends the program.
// Thread: main for every call; the stream's callback runs on the audio system's thread.
class StandaloneAudio {
public:
    // What the stream asks for, or what it got.
    struct Stream {
        unsigned device = 0;       // index into the probed devices
        unsigned sampleRate = 0;   // Hz
        unsigned bufferFrames = 0; // frames per device buffer
        unsigned blockFrames = 0;  // frames per render, announced to the instrument
        unsigned firstChannel = 0; // 0-based device channel of the stream's first channel
        unsigned channelCount = 2; // stream channels
        unsigned left = 0;         // stream channel of the left output
        unsigned right = 1;        // stream channel of the right output
    };

    static constexpr const char* kClientName = "GroxWenlo"; // the JACK client's name

    explicit StandaloneAudio(MidiInputRing& midiInput);
    ~StandaloneAudio();
    StandaloneAudio(const StandaloneAudio&) = delete;
    StandaloneAudio& operator=(const StandaloneAudio&) = delete;

    // The audio system's name for a driver number ("ALSA", "JACK", "PulseAudio").
    static std::string DriverName(uint16_t driver);

    // Creates the interface of the driver number; false with the reason when this build or
    // machine has no such system.
    bool Create(uint16_t driver, std::string& error);

    // The devices of the interface (none before Create or when probing fails).
    std::vector<AudioDeviceInfo> Probe(std::string& error);

    // Tells the instrument the rate and block length (Reset), then opens and starts the stream.
    // actual receives what the device granted. False with the reason when it did not start.
    bool Start(IPlugBase& instrument, const Stream& request, Stream& actual, std::string& error);

    // Stops and closes the stream; once it returns the callback no longer runs.
    void Stop() noexcept;

    bool IsRunning() const noexcept { return running; }

private:
    static int Callback(void* output, void* input, unsigned frames, double streamTime,
                        unsigned status, void* user);

    std::unique_ptr<RtAudio> audio;
    StandaloneRenderer renderer;
    bool running = false; // a stream is open
};
