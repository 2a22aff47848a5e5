/*
 * Wraps RtMidi input and output objects for the standalone program. Create chooses JACK MIDI or
 * the ALSA sequencer and installs a static input callback, ports open by exact name, and Close
 * cancels the callback and closes both ports. Incoming messages travel from RtMidi's thread
 * through InputCallback and EventFromMessage into the MIDI ring the renderer empties.
 * EventFromMessage drops anything that is not a channel message on the chosen channel. RtMidi
 * exceptions are caught throughout and turned into text in the caller's error string.
 */
#include "platform/standalone/StandaloneMidi.h"

#include "platform/standalone/DeviceSettings.h"
#include "platform/standalone/LibraryMessages.h"

#include <exception>
#include <rtmidi/RtMidi.h>

namespace {

// Names come back in index order, so a name's position is the index openPort takes. A null port or
// a system that throws while listing gives an empty list.
template <typename Port> std::vector<std::string> PortNames(Port* port)
{
    std::vector<std::string> names;
    if (port == nullptr)
        return names;
    try {
        const unsigned count = port->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            names.push_back(port->getPortName(i));
    } catch (const std::exception&) {
        // A system that fails while listing has no ports to offer.
    }
    return names;
}

template <typename Port>
bool OpenByName(Port* port, const std::string& name, const char* ownPortName, std::string& error)
{
    // A name asking for no port succeeds before the null check, so it also works after a failed
    // Create.
    if (DeviceSettings::IsNoMidiPort(name))
        return true;
    if (port == nullptr) {
        error = "no MIDI system for port \"" + name + "\"";
        return false;
    }
    const std::vector<std::string> names = PortNames(port);
    // When names repeat, the first port with exactly this name is opened.
    for (unsigned i = 0; i < names.size(); ++i) {
        if (names[i] != name)
            continue;
        try {
            port->openPort(i, ownPortName);
            return true;
        } catch (const std::exception& e) {
            error = "cannot open MIDI port \"" + name + "\": " + e.what();
            return false;
        }
    }
    error = "no MIDI port named \"" + name + "\"";
    return false;
}

} // namespace

StandaloneMidi::StandaloneMidi(MidiInputRing& midiInput) : midiInput(midiInput) {}

StandaloneMidi::~StandaloneMidi()
{
    Close();
}

bool StandaloneMidi::Create(bool useJack, std::string& error)
{
    // Starts from closed, empty objects, so calling Create again switches the MIDI system cleanly.
    Close();
    input.reset();
    output.reset();
    const RtMidi::Api api = useJack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
    // RtMidi prints to stderr before it throws for a missing sequencer: ask first, quietly.
    std::string missing;
    if (!useJack && !LibraryMessages::AlsaSequencerAvailable(missing)) {
        error = missing;
        return false;
    }
    try {
        input = std::make_unique<RtMidiIn>(api, kInputClientName);
        // RtMidi itself drops system exclusive, timing and active sensing messages before the
        // callback sees them.
        input->ignoreTypes(true, true, true);
        // The callback receives this object as user data, so it must not fire after destruction;
        // the destructor calls Close, which cancels it.
        input->setCallback(&StandaloneMidi::InputCallback, this);
        // Set right after installing, so Close knows there is a callback to cancel.
        callbackInstalled = true;
        output = std::make_unique<RtMidiOut>(api, kOutputClientName);
    } catch (const std::exception& e) {
        error = std::string(useJack ? "JACK MIDI" : "ALSA sequencer") + ": " + e.what();
        input.reset();
        output.reset();
        return false;
    }
    return true;
}

std::vector<std::string> StandaloneMidi::InputPorts() const
{
    return PortNames(input.get());
}

bool StandaloneMidi::OpenInputByName(const std::string& name, std::string& error)
{
    return OpenByName(input.get(), name, "MIDI In", error);
}

bool StandaloneMidi::OpenOutputByName(const std::string& name, std::string& error)
{
    return OpenByName(output.get(), name, "MIDI Out", error);
}

void StandaloneMidi::Close() noexcept
{
    try {
        // The callback is cancelled before the ports close, so nothing is pushed into the ring
        // while the input goes down.
        if (input && callbackInstalled) {
            input->cancelCallback();
            callbackInstalled = false;
        }
        if (input)
            input->closePort();
        if (output)
            output->closePort();
    } catch (const std::exception&) {
        // Closing a port of a vanished MIDI system; the objects go with the program.
    }
}

std::optional<IMidiEvent> StandaloneMidi::EventFromMessage(const unsigned char* bytes, size_t size,
                                                           unsigned inputChannel) noexcept
{
    // Only status bytes 0x80 to 0xEF pass: a leading data byte such as 0x3C, a system byte such as
    // 0xF8, an empty message and one longer than three bytes are all dropped.
    if (bytes == nullptr || size < 1 || size > 3 || bytes[0] < 0x80 || bytes[0] >= 0xF0)
        return std::nullopt;
    IMidiEvent event;
    event.mStatus = bytes[0];
    // The status nibble counts from 0 and the filter from 1: 0x93 is nibble 3, so it passes filter
    // 4 and fails filter 1.
    if (inputChannel != 0 && static_cast<unsigned>(event.Channel()) + 1 != inputChannel)
        return std::nullopt;
    // Missing data bytes become 0; program change C5 07 gives data2 0.
    event.mData1 = size > 1 ? bytes[1] : 0;
    event.mData2 = size > 2 ? bytes[2] : 0;
    return event;
}

void StandaloneMidi::InputCallback(double /*timeStamp*/, std::vector<unsigned char>* message,
                                   void* user)
{
    auto* self = static_cast<StandaloneMidi*>(user);
    if (message == nullptr)
        return;
    if (const std::optional<IMidiEvent> event =
            EventFromMessage(message->data(), message->size(), self->inputChannel.load()))
        self->midiInput.Push(*event);
}
