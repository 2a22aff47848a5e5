#pragma once

#include "tests/standalone/ChildProcess.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <jack/jack.h>
#include <optional>
#include <string>
#include <vector>

// What the standalone program's JACK runs need around it: a private server with the dummy driver
// and a client that plays MIDI into the program and records what comes out.

// The full path of an executable found on $PATH, empty when there is none.
std::string FindOnPath(const std::string& name);

// jackd -n <name> --no-realtime -d dummy: a real server without a sound card, under a name of its
// own so that it never meets a user's server. Stopped (SIGTERM, then killed) at the end.
class JackServer {
public:
    JackServer() = default;
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool Start(const std::string& jackd, const std::string& name, unsigned rate, unsigned period,
               const std::string& logPath);

private:
    ChildProcess process;
};

// A JACK client with one MIDI output ("midi_out") and two audio inputs ("in_1", "in_2"); the
// inputs make it an output device of the program's audio system, named after the client. The
// process callback sends what Send asked for at the start of the next cycle and records the left
// input.
class JackTestClient {
public:
    using MidiMessage = std::array<uint8_t, 3>;
    static constexpr size_t kMaxMessages = 16; // per Send

    // Polls the server (bounded) until the client is active; IsActive() tells.
    JackTestClient(const std::string& server, const std::string& name, double captureSeconds,
                   unsigned rate);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool IsActive() const noexcept { return active; }
    bool IsConnected() const;
    // The first port feeding the left input, empty when none.
    std::string LeftSource() const;

    // Sends up to kMaxMessages messages at the start of the next cycle; the capture index at which
    // they went out, or nothing when no cycle took them within 5 s.
    std::optional<size_t> Send(std::initializer_list<MidiMessage> messages);

    size_t Written() const noexcept { return written.load(); }
    const std::vector<float>& Captured() const noexcept { return captured; }

private:
    static int Process(jack_nframes_t frames, void* user);

    jack_client_t* client = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* in1 = nullptr;
    jack_port_t* in2 = nullptr;
    bool active = false;
    std::vector<float> captured; // left input, from activation on
    std::atomic<size_t> written{0};
    std::array<MidiMessage, kMaxMessages> pending{};
    std::atomic<size_t> pendingCount{0}; // set by Send, cleared by the cycle that sent them
    std::atomic<size_t> sentAt{0};       // capture index of the last sending cycle
};

// Writes <config>/GroxWenlo/settings.ini for JACK: the client as output device and its MIDI port
// as input.
void WriteJackSettings(const std::string& configFolder, const std::string& clientName,
                       unsigned rate, unsigned period);
