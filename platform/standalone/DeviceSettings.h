#pragma once

#include <cstdint>
#include <string>

// The standalone program's audio and MIDI device choices, as kept in "settings.ini". Device names
// and the two vector sizes are texts of at most kMaxTextLength bytes; the numbers are unsigned
// 16-bit values. A fresh record holds the defaults below; the two MIDI device names start "off".
struct DeviceSettings {
    static constexpr size_t kMaxTextLength = 99; // bytes; the fields hold 100 with the terminator

    // The [audio] driver number names the audio system.
    enum Driver : uint16_t { kAlsa = 0, kJack = 1, kPulseAudio = 2 };
    static constexpr uint16_t kDriverCount = 3;

    static constexpr const char* kDefaultDevice = "Default Device";
    static constexpr const char* kMidiOff = "off";
    // What a file without these keys gives the MIDI device names; like "off", they open no port.
    static constexpr const char* kNoMidiInput = "no input";
    static constexpr const char* kNoMidiOutput = "no output";

    uint16_t driver = kAlsa; // [audio] driver
    std::string audioInputDevice =
        kDefaultDevice; // [audio] indev; kept, the instrument has no input
    std::string audioOutputDevice = kDefaultDevice; // [audio] outdev
    std::string sampleRate = "44100";               // [audio] sr, Hz
    std::string ioVectorSize = "512";               // [audio] iovs, frames per device buffer
    std::string signalVectorSize = "32";            // [audio] sigvs, frames per render
    uint16_t input1Channel = 1;                     // [audio] in1, 1-based; kept, unused
    uint16_t input2Channel = 2;                     // [audio] in2, 1-based; kept, unused
    uint16_t output1Channel = 1;                    // [audio] out1, 1-based device channel of left
    uint16_t output2Channel = 2;                    // [audio] out2, 1-based device channel of right
    uint16_t monoInput = 0;                         // [audio] monoinput, 0 or 1; kept, unused
    std::string midiInputDevice = kMidiOff;         // [midi] indev, a port name
    std::string midiOutputDevice = kMidiOff;        // [midi] outdev, a port name
    uint16_t midiInputChannel = 0;                  // [midi] inchan, 1..16, 0 = all channels
    uint16_t midiOutputChannel = 0;                 // [midi] outchan, 0..16

    // True for a MIDI device name that asks for no port: empty, "off", "no input", "no output".
    static bool IsNoMidiPort(const std::string& name);

    bool operator==(const DeviceSettings&) const = default;
};
