/*
 * Starts a private jackd with the dummy driver, runs a JACK client whose process callback plays
 * queued MIDI and records the left audio input, and writes the program's settings.ini for JACK.
 * Send and the callback share only the pending array and three atomics: Send fills pending and
 * then stores pendingCount, and the callback writes those events, stores sentAt and clears
 * pendingCount. Capture stops growing once the captured vector is full.
 */
#include "tests/standalone/JackRig.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <jack/midiport.h>
#include <unistd.h>

using namespace std::chrono_literals;

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH"); // NOLINT(concurrency-mt-unsafe): nobody sets it
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Empty entries are skipped by the end > start test, e.g. "/a::/b" tries "/a/name", then
    // nothing, then "/b/name"; start passing the size ends the loop after the last entry.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

JackServer::~JackServer()
{
    // SIGTERM gives jackd a chance to stop on its own; a child still running after the wait is
    // killed by ChildProcess's destructor.
    process.Signal(SIGTERM);
    process.Wait(5s);
}

bool JackServer::Start(const std::string& jackd, const std::string& name, unsigned rate,
                       unsigned period, const std::string& logPath)
{
    return process.Start(jackd,
                         {"-n", name, "--no-realtime", "-d", "dummy", "-r", std::to_string(rate),
                          "-p", std::to_string(period)},
                         {{"JACK_NO_AUDIO_RESERVATION", "1"}}, logPath);
}

JackTestClient::JackTestClient(const std::string& server, const std::string& name,
                               double captureSeconds, unsigned rate)
{
    // One slot per frame, e.g. 30 s at 48000 Hz is 1,440,000 samples.
    captured.assign(static_cast<size_t>(captureSeconds * rate), 0.0F);
    // The server is polled until it answers; its own log says why when it never does.
    jack_set_error_function([](const char*) {});
    // Each try opens afresh every 20 ms for up to 15 s; JackNoStartServer keeps the library from
    // spawning a server of its own.
    WaitUntil(
        [&] {
            jack_status_t status{};
            client = jack_client_open(
                name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                &status, server.c_str());
            return client != nullptr;
        },
        15s);
    if (client == nullptr)
        return;
    midiOut = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    in1 = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in2 = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    // Set before activation so that the first cycle already reaches Process.
    jack_set_process_callback(client, &JackTestClient::Process, this);
    active = midiOut != nullptr && in1 != nullptr && in2 != nullptr && jack_activate(client) == 0;
}

JackTestClient::~JackTestClient()
{
    if (client != nullptr) {
        // Deactivating first stops the callback before the client and this object's members go.
        jack_deactivate(client);
        jack_client_close(client);
    }
}

bool JackTestClient::IsConnected() const
{
    return in1 != nullptr && jack_port_connected(in1) > 0;
}

std::string JackTestClient::LeftSource() const
{
    if (in1 == nullptr)
        return "";
    // A null-terminated array that the caller frees with jack_free, or null when nothing is
    // connected.
    const char** names = jack_port_get_connections(in1);
    std::string first = names != nullptr && names[0] != nullptr ? names[0] : "";
    jack_free(static_cast<void*>(names));
    return first;
}

std::optional<size_t> JackTestClient::Send(std::initializer_list<MidiMessage> messages)
{
    // A batch the callback has not yet taken is never overwritten; messages past kMaxMessages are
    // dropped.
    if (!active || pendingCount.load() != 0)
        return std::nullopt;
    const size_t count = std::min(messages.size(), kMaxMessages);
    std::copy_n(messages.begin(), count, pending.begin());
    pendingCount.store(count); // publishes the messages to the process callback
    if (!WaitUntil([this] { return pendingCount.load() == 0; }, 5s))
        return std::nullopt;
    return sentAt.load();
}

int JackTestClient::Process(jack_nframes_t frames, void* user)
{
    auto* self = static_cast<JackTestClient*>(user);
    void* midi = jack_port_get_buffer(self->midiOut, frames);
    // The output buffer is cleared every cycle, so each batch goes out in one cycle only.
    jack_midi_clear_buffer(midi);
    // Read before capturing, so sentAt is the capture index of this cycle's first frame, where the
    // offset-0 events land.
    const size_t at = self->written.load();
    const size_t count = self->pendingCount.load();
    for (size_t i = 0; i < count; ++i)
        jack_midi_event_write(midi, 0, self->pending[i].data(), self->pending[i].size());
    if (count != 0) {
        self->sentAt.store(at);
        // Cleared after sentAt is stored, so Send reads the matching index once it sees zero.
        self->pendingCount.store(0);
    }

    const auto* in = static_cast<const float*>(jack_port_get_buffer(self->in1, frames));
    // Clamped to the space left, e.g. at 1,439,500 of 1,440,000 with 1024 frames copies 500; once
    // full, n is 0.
    const size_t n = std::min<size_t>(frames, self->captured.size() - at);
    std::copy(in, in + n, self->captured.begin() + static_cast<std::ptrdiff_t>(at));
    self->written.store(at + n);
    return 0;
}

void WriteJackSettings(const std::string& configFolder, const std::string& clientName,
                       unsigned rate, unsigned period)
{
    std::filesystem::create_directories(configFolder + "/GroxWenlo");
    std::ofstream(configFolder + "/GroxWenlo/settings.ini")
        << "[audio]\ndriver=1\noutdev=" << clientName << "\nsr=" << rate << "\niovs=" << period
        << "\nsigvs=32\n[midi]\nindev=" << clientName << ":midi_out\noutdev=off\n";
}
