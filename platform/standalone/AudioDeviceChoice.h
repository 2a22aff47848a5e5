#pragma once

#include "platform/standalone/DeviceSettings.h"

#include <string>
#include <vector>

// One output device as probing found it.
struct AudioDeviceInfo {
    std::string name;
    unsigned outputChannels = 0;
    std::vector<unsigned> sampleRates; // Hz, as the device reports them; may be empty
    unsigned preferredSampleRate = 0;  // Hz, 0 when unknown
    bool isDefaultOutput = false;
};

// Turns the device choices of the settings into ones the probed devices can do: an unknown device
// name becomes the default device, a rate or vector size it cannot do the nearest one it can.
class AudioDeviceChoice {
public:
    // Device buffer and render block lengths offered, in frames.
    static constexpr unsigned kBlockSizes[] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};

    // A rate or size text as a number in 1..1000000; fallback for anything else.
    static unsigned Number(const std::string& text, unsigned fallback);

    // The index of the device with this name and output channels; otherwise the default output,
    // else the first device with outputs; -1 when no device has outputs. "Default Device" names
    // the default output.
    static int OutputDevice(const std::string& name, const std::vector<AudioDeviceInfo>& devices);

    // The supported rate nearest to requested (the higher one on a tie); requested itself when the
    // device reports no rates.
    static unsigned SampleRate(unsigned requested, const AudioDeviceInfo& device);

    // The offered block size nearest to requested (the higher one on a tie).
    static unsigned BlockSize(unsigned requested);

    // Makes the settings' audio choices ones the devices can do and returns the output device's
    // index (-1 when none has outputs, changing nothing): an unknown device name becomes
    // "Default Device"; rate, buffer size and render block size (at most the buffer) the nearest
    // offered; output channels beyond the device's the first two. notes receive each change.
    static int Apply(DeviceSettings& settings, const std::vector<AudioDeviceInfo>& devices,
                     std::vector<std::string>& notes);
};
