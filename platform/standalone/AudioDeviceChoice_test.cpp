/*
 * Tests device choice against four probed devices: one with no outputs, a plain one, the default
 * output, and a default without outputs. It covers name fallback, nearest rate and block size
 * including ties, and Apply both rewriting a record that does not fit and leaving alone one that
 * does.
 */
#include "platform/standalone/AudioDeviceChoice.h"

#include <gtest/gtest.h>

namespace {

// Order matters: the first device with outputs is index 1, the default with outputs is index 2,
// and the silent default at index 3 must be passed over.
const std::vector<AudioDeviceInfo> kDevices = {
    {"HDMI", 0, {48000}, 48000, false},                  // no outputs: never chosen
    {"Onboard", 2, {44100, 48000, 96000}, 48000, false}, // the first with outputs
    {"USB Audio", 4, {48000}, 48000, true},              // the default output
    {"Silent", 0, {}, 0, true},                          // a default without outputs
};

} // namespace

TEST(AudioDeviceChoice, UnknownNamesFallBackToTheDefaultOutput)
{
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"Onboard", 1},        {"USB Audio", 2}, {"Default Device", 2},
        {"Unplugged Card", 2}, {"HDMI", 2},      {"", 2},
    };
    // "HDMI" matches a device but it has no outputs, so, like an unknown or empty name, it lands
    // on the default output at index 2.
    for (const auto& c : cases)
        EXPECT_EQ(AudioDeviceChoice::OutputDevice(c.name, kDevices), c.expected) << c.name;

    std::vector<AudioDeviceInfo> noDefault = kDevices;
    noDefault[2].isDefaultOutput = false;
    // With no usable default, the first device with outputs, Onboard at index 1, is chosen.
    EXPECT_EQ(AudioDeviceChoice::OutputDevice("Unplugged Card", noDefault), 1);
    EXPECT_EQ(AudioDeviceChoice::OutputDevice("Default Device", {}), -1);
    EXPECT_EQ(AudioDeviceChoice::OutputDevice("HDMI", {kDevices[0]}), -1);
}

TEST(AudioDeviceChoice, RatesAndSizesMoveToTheNearestOffered)
{
    const AudioDeviceInfo& onboard = kDevices[1];
    EXPECT_EQ(AudioDeviceChoice::SampleRate(44100, onboard), 44100U);
    // 22050 is 22050 from 44100 and 25950 from 48000; 88200 is 7800 from 96000 and 40200 from
    // 48000.
    EXPECT_EQ(AudioDeviceChoice::SampleRate(22050, onboard), 44100U);
    EXPECT_EQ(AudioDeviceChoice::SampleRate(88200, onboard), 96000U);
    // 46050 is 1950 from both 44100 and 48000.
    EXPECT_EQ(AudioDeviceChoice::SampleRate(46050, onboard), 48000U); // a tie takes the higher
    EXPECT_EQ(AudioDeviceChoice::SampleRate(192000, onboard), 96000U);
    EXPECT_EQ(AudioDeviceChoice::SampleRate(44100, kDevices[3]), 44100U); // no list: as asked

    EXPECT_EQ(AudioDeviceChoice::BlockSize(512), 512U);
    // 500 is 12 from 512 and 244 from 256.
    EXPECT_EQ(AudioDeviceChoice::BlockSize(500), 512U);
    EXPECT_EQ(AudioDeviceChoice::BlockSize(1), 16U);
    EXPECT_EQ(AudioDeviceChoice::BlockSize(48), 64U); // a tie takes the higher
    EXPECT_EQ(AudioDeviceChoice::BlockSize(100000), 8192U);
}

TEST(AudioDeviceChoice, SettingsBecomeWhatTheDeviceCanDo)
{
    DeviceSettings settings;
    settings.audioOutputDevice = "Unplugged Card";
    settings.sampleRate = "44100";
    settings.ioVectorSize = "300";
    settings.signalVectorSize = "1000";
    settings.output1Channel = 3;
    settings.output2Channel = 9;
    std::vector<std::string> notes;
    // "Unplugged Card" is unknown, so the default USB Audio (index 2) is used. It offers only
    // 48000 Hz and 4 channels, so 44100 becomes 48000 and channel 9 resets both outputs to 1 and
    // 2.
    EXPECT_EQ(AudioDeviceChoice::Apply(settings, kDevices, notes), 2);
    EXPECT_EQ(settings.audioOutputDevice, "Default Device");
    EXPECT_EQ(settings.sampleRate, "48000");
    // 300 is 44 from 256 and 212 from 512. The render block of 1000 snaps to 1024 and is then
    // capped at 256.
    EXPECT_EQ(settings.ioVectorSize, "256");
    EXPECT_EQ(settings.signalVectorSize, "256"); // never beyond the buffer
    EXPECT_EQ(settings.output1Channel, 1);
    EXPECT_EQ(settings.output2Channel, 2);
    // One note each for device, rate, buffer size, render block size and channels.
    EXPECT_EQ(notes.size(), 5U);

    // What the device can do stays as it is, without a word.
    DeviceSettings fits;
    fits.audioOutputDevice = "Onboard";
    notes.clear();
    // The defaults (44100 Hz, 512, 32, channels 1 and 2) all fit Onboard, which is found by name.
    EXPECT_EQ(AudioDeviceChoice::Apply(fits, kDevices, notes), 1);
    EXPECT_EQ(fits.audioOutputDevice, "Onboard");
    EXPECT_EQ(fits.sampleRate, "44100");
    EXPECT_TRUE(notes.empty());

    // No device with outputs: nothing changes.
    DeviceSettings untouched = settings;
    // Only the no-output HDMI device is offered, so Apply returns before touching the record,
    // which must still equal its source.
    EXPECT_EQ(AudioDeviceChoice::Apply(untouched, {kDevices[0]}, notes), -1);
    EXPECT_EQ(untouched, settings);
}
