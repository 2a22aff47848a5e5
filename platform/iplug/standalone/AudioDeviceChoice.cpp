/*
 * Chooses the output device, sample rate and block size the standalone program opens, falling back
 * when the saved device is gone. Rates and block sizes snap to the nearest supported value.
 */
#include "platform/iplug/standalone/AudioDeviceChoice.h"

#include "platform/iplug/standalone/DeviceSettings.h"

namespace {

unsigned Distance(unsigned a, unsigned b)
{
    return a > b ? a - b : b - a;
}

template <typename Range> unsigned Nearest(unsigned requested, const Range& candidates)
{
    unsigned best = 0;
    bool found = false;
    for (unsigned c : candidates) {
        // Ties go to the larger candidate, so requesting 384 from 256 and 512 gives 512. An empty
        // candidate list returns the request unchanged.
        if (!found || Distance(c, requested) < Distance(best, requested) ||
            (Distance(c, requested) == Distance(best, requested) && c > best))
            best = c;
        found = true;
    }
    return found ? best : requested;
}

} // namespace

int AudioDeviceChoice::OutputDevice(const std::string& name,
                                    const std::vector<AudioDeviceInfo>& devices)
{
    const int count = static_cast<int>(devices.size());
    // The order is: the named device if it has outputs, then the system's default output, then the
    // first device with outputs, else -1.
    if (name != DeviceSettings::kDefaultDevice)
        for (int i = 0; i < count; ++i)
            if (devices[i].name == name && devices[i].outputChannels > 0)
                return i;
    for (int i = 0; i < count; ++i)
        if (devices[i].isDefaultOutput && devices[i].outputChannels > 0)
            return i;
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
