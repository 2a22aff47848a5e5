#pragma once

#include "platform/iplug/IMidiEvent.h"
#include "platform/standalone/MidiInputRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RtMidiIn;
class RtMidiOut;

// MIDI input and output ports over RtMidi: the JACK MIDI system when the audio runs through JACK,
// the ALSA sequencer otherwise. Incoming channel messages pass the input channel filter and go to
// the ring that the audio callback empties. Failures come back as texts; nothing here ends the
// program.
// Thread: main for every call; the input callback runs on RtMidi's thread.
class StandaloneMidi {
public:
    // Client names in the MIDI system; the JACK audio client keeps the plain product name.
    static constexpr const char* kInputClientName = "GroxWenlo MIDI in";
    static constexpr const char* kOutputClientName = "GroxWenlo MIDI out";

    explicit StandaloneMidi(MidiInputRing& midiInput);
    ~StandaloneMidi();
    StandaloneMidi(const StandaloneMidi&) = delete;
    StandaloneMidi& operator=(const StandaloneMidi&) = delete;

    // Creates the input and output objects (JACK MIDI when useJack, else the ALSA sequencer) and
    // installs the input callback. False with the reason when the MIDI system is not there.
    bool Create(bool useJack, std::string& error);

    // Port names of the MIDI system; empty before Create.
    std::vector<std::string> InputPorts() const;

    // Opens the port with exactly this name; a name that asks for no port ("off", "no input",
    // "no output", empty) opens nothing and succeeds. False with the reason when no port has the
    // name or it cannot be opened.
    bool OpenInputByName(const std::string& name, std::string& error);
    bool OpenOutputByName(const std::string& name, std::string& error);

    // 1..16 takes only that channel, 0 every channel. Thread: any.
    void SetInputChannel(uint16_t channel) noexcept { inputChannel.store(channel); }

    // Cancels the input callback and closes both ports; afterwards no message reaches the ring.
    void Close() noexcept;

    // The instrument's event for one incoming message of 1 to 3 bytes at offset 0, or nothing for
    // a message that is not a channel message, is too long, or is on a channel the filter drops
    // (inputChannel 1..16, 0 for all).
    static std::optional<IMidiEvent> EventFromMessage(const unsigned char* bytes, size_t size,
                                                      unsigned inputChannel) noexcept;

private:
    static void InputCallback(double timeStamp, std::vector<unsigned char>* message, void* user);

    MidiInputRing& midiInput;
    std::unique_ptr<RtMidiIn> input;
    std::unique_ptr<RtMidiOut> output;
    std::atomic<uint16_t> inputChannel{0};
    bool callbackInstalled = false; // cancelled by Close
};
