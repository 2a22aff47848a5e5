/*
 * Maps saved audio choices onto what the probed devices offer. OutputDevice picks a device in
 * three passes, and Nearest snaps a number to the closest value in a list. Apply runs both over a
 * DeviceSettings record, rewriting each field that changes and adding a note for it. Rates and
 * sizes are kept as text in the record, so Number parses them first, with a fallback for anything
 * unusable.
 */
#include "platform/standalone/AudioDeviceChoice.h"

#include "platform/standalone/DeviceSettings.h"

#include <algorithm>
#include <string>

namespace {

unsigned Distance(unsigned a, unsigned b)
{
    return a > b ? a - b : b - a;
}

// Keeps the candidate with the smallest distance and switches to the larger candidate on an equal
// distance, so list order does not matter; e.g. 48 lies 16 from both 32 and 64 and gives 64. An
// empty list returns requested unchanged.
template <typename Range> unsigned Nearest(unsigned requested, const Range& candidates)
{
    unsigned best = 0;
    bool found = false;
    for (unsigned c : candidates) {
        if (!found || Distance(c, requested) < Distance(best, requested) ||
            (Distance(c, requested) == Distance(best, requested) && c > best))
            best = c;
        found = true;
    }
    return found ? best : requested;
}

} // namespace

unsigned AudioDeviceChoice::Number(const std::string& text, unsigned fallback)
{
    // std::stoul skips leading whitespace and stops at the first non-digit, so "512 frames" gives
    // 512. A leading minus wraps to a huge value that the upper bound sends to fallback. Text with
    // no digits, or one that overflows, throws and also gives fallback, as does 0.
    try {
        const unsigned long value = std::stoul(text);
        return value > 0 && value <= 1000000 ? static_cast<unsigned>(value) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

int AudioDeviceChoice::OutputDevice(const std::string& name,
                                    const std::vector<AudioDeviceInfo>& devices)
{
    const int count = static_cast<int>(devices.size());
    // A named device counts only if it has outputs, so a name matching a device without outputs
    // falls through to the default output, just like an unknown name.
    if (name != DeviceSettings::kDefaultDevice)
        for (int i = 0; i < count; ++i)
            if (devices[i].name == name && devices[i].outputChannels > 0)
                return i;
    for (int i = 0; i < count; ++i)
        if (devices[i].isDefaultOutput && devices[i].outputChannels > 0)
            return i;
    // Last resort when no default output has outputs: the first device that has any.
    for (int i = 0; i < count; ++i)
        if (devices[i].outputChannels > 0)
            return i;
    return -1;
}

unsigned AudioDeviceChoice::SampleRate(unsigned requested, const AudioDeviceInfo& device)
{
    return Nearest(requested, device.sampleRates);
}

unsigned AudioDeviceChoice::BlockSize(unsigned requested)
{
    return Nearest(requested, kBlockSizes);
}

int AudioDeviceChoice::Apply(DeviceSettings& settings, const std::vector<AudioDeviceInfo>& devices,
                             std::vector<std::string>& notes)
{
    const int index = OutputDevice(settings.audioOutputDevice, devices);
    if (index < 0)
        return index;
    const AudioDeviceInfo& device = devices[static_cast<size_t>(index)];
    // No note when the name was the default marker or was found as given. Otherwise the record is
    // switched to the marker rather than to the chosen device's name, so the next OutputDevice
    // call picks by default output again.
    if (settings.audioOutputDevice != DeviceSettings::kDefaultDevice &&
        settings.audioOutputDevice != device.name) {
        notes.push_back("audio device \"" + settings.audioOutputDevice + "\" not found; using " +
                        device.name);
        settings.audioOutputDevice = DeviceSettings::kDefaultDevice;
    }

    // Compares as text, so a value that parses the same but is written differently ("0512") is
    // also rewritten and noted.
    const auto adjust = [&notes](const char* what, std::string& field, unsigned value) {
        const std::string text = std::to_string(value);
        if (field != text) {
            notes.push_back(std::string(what) + " " + field + " is not offered; using " + text);
            field = text;
        }
    };
    adjust("sample rate", settings.sampleRate,
           SampleRate(Number(settings.sampleRate, 44100), device));
    // The buffer size is settled first because it caps the render block: "300" snaps to 256, and a
    // render block of "1000" snaps to 1024, then min gives 256.
    const unsigned ioFrames = BlockSize(Number(settings.ioVectorSize, 512));
    adjust("buffer size", settings.ioVectorSize, ioFrames);
    adjust("render block size", settings.signalVectorSize,
           std::min(ioFrames, BlockSize(Number(settings.signalVectorSize, 32))));

    const unsigned channels = device.outputChannels;
    // Channels are 1-based, so a channel equal to the count is still valid. Both are reset
    // together, and a one-channel device gets 1 and 1.
    if (settings.output1Channel > channels || settings.output2Channel > channels) {
        notes.push_back("output channels " + std::to_string(settings.output1Channel) + " and " +
                        std::to_string(settings.output2Channel) + " are beyond the device's " +
                        std::to_string(channels) + "; using the first two");
        settings.output1Channel = 1;
        settings.output2Channel = static_cast<uint16_t>(std::min(2U, channels));
    }
    return index;
}
