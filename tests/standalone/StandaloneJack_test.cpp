// The standalone program end to end through a private JACK server with the dummy driver: a MIDI
// pitch bend and note go in through a JACK MIDI port of this test, the audio comes back through
// JACK input ports of this test, and the note's onset and pitch are checked against an offline
// render of the same messages.

#include "plugin/GroxWenlo.h"
#include "tests/standalone/ChildProcess.h"
#include "tools/render/OfflineRender.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned kRate = 48000;
constexpr unsigned kPeriod = 1024; // frames per JACK cycle; roomy for a sanitizer build
constexpr int kKey = 45;
constexpr int kVelocity = 100;
constexpr uint8_t kBendLow = 0x00; // pitch bend data bytes: well up
constexpr uint8_t kBendHigh = 0x7F;
constexpr const char* kClientName = "gwtest";

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH"); // NOLINT(concurrency-mt-unsafe): tests set none
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// The JACK side of the test: one MIDI output and two audio inputs, whose names make this client
// an output device of the program's audio system. The process callback sends what is requested
// and records the left input.
class JackTestClient {
public:
    enum Request : int { kNothing = 0, kBend, kNoteOn, kNoteOff };

    explicit JackTestClient(const std::string& server)
    {
        jack_status_t status{};
        client = jack_client_open(kClientName,
                                  static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                  &status, server.c_str());
        if (client == nullptr)
            return;
        midiOut =
            jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        in1 = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in2 = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        captured.assign(static_cast<size_t>(kRate) * 30, 0.0F);
        jack_set_process_callback(client, &JackTestClient::Process, this);
        active =
            midiOut != nullptr && in1 != nullptr && in2 != nullptr && jack_activate(client) == 0;
    }

    ~JackTestClient()
    {
        if (client != nullptr) {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool IsActive() const noexcept { return active; }
    bool IsConnected() const { return jack_port_connected(in1) > 0; }
    // The first port feeding the left input, empty when none.
    std::string LeftSource() const
    {
        const char** names = jack_port_get_connections(in1);
        std::string first = names != nullptr && names[0] != nullptr ? names[0] : "";
        jack_free(static_cast<void*>(names));
        return first;
    }
    size_t Written() const noexcept { return written.load(); }
    const std::vector<float>& Captured() const noexcept { return captured; }
    size_t NoteOnIndex() const noexcept { return noteOnIndex.load(); }

    // Sends at the start of the next cycle; waits (bounded) until it went out.
    bool Send(Request what)
    {
        request.store(what);
        return WaitUntil([this] { return request.load() == kNothing; }, 5s);
    }

private:
    static int Process(jack_nframes_t frames, void* user)
    {
        auto* self = static_cast<JackTestClient*>(user);
        void* midi = jack_port_get_buffer(self->midiOut, frames);
        jack_midi_clear_buffer(midi);
        const size_t at = self->written.load();
        switch (self->request.load()) {
        case kBend: {
            const jack_midi_data_t bend[3] = {0xE0, kBendLow, kBendHigh};
            jack_midi_event_write(midi, 0, bend, 3);
            break;
        }
        case kNoteOn: {
            const jack_midi_data_t on[3] = {0x90, kKey, kVelocity};
            jack_midi_event_write(midi, 0, on, 3);
            self->noteOnIndex.store(at);
            break;
        }
        case kNoteOff: {
            const jack_midi_data_t off[3] = {0x80, kKey, 0};
            jack_midi_event_write(midi, 0, off, 3);
            break;
        }
        default:
            break;
        }
        self->request.store(kNothing);

        const auto* in = static_cast<const float*>(jack_port_get_buffer(self->in1, frames));
        const size_t n = std::min<size_t>(frames, self->captured.size() - at);
        std::copy(in, in + n, self->captured.begin() + static_cast<std::ptrdiff_t>(at));
        self->written.store(at + n);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* in1 = nullptr;
    jack_port_t* in2 = nullptr;
    bool active = false;
    std::vector<float> captured; // left input, from activation on
    std::atomic<size_t> written{0};
    std::atomic<int> request{kNothing};
    std::atomic<size_t> noteOnIndex{0};
};

// First index at or after start whose magnitude passes threshold; size() when none.
template <typename Sample>
size_t Onset(const std::vector<Sample>& x, size_t start, double threshold)
{
    for (size_t i = start; i < x.size(); ++i)
        if (std::fabs(static_cast<double>(x[i])) > threshold)
            return i;
    return x.size();
}

// Fundamental by normalised autocorrelation over [start, start + length): the first lag whose
// correlation is a local peak within 10 % of the best, refined by a parabola. 0 when unclear.
template <typename Sample>
double Pitch(const std::vector<Sample>& x, size_t start, size_t length, double rate)
{
    const int minLag = static_cast<int>(rate / 2000);
    const int maxLag = static_cast<int>(rate / 25);
    if (start + length + static_cast<size_t>(maxLag) + 2 > x.size())
        return 0.0;
    std::vector<double> r(static_cast<size_t>(maxLag) + 2, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double sum = 0.0, e0 = 0.0, e1 = 0.0;
        for (size_t i = start; i < start + length; ++i) {
            const double a = x[i];
            const double b = x[i + static_cast<size_t>(lag)];
            sum += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[static_cast<size_t>(lag)] = e0 > 0 && e1 > 0 ? sum / std::sqrt(e0 * e1) : 0.0;
        best = std::max(best, r[static_cast<size_t>(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double a = r[static_cast<size_t>(lag) - 1];
        const double b = r[static_cast<size_t>(lag)];
        const double c = r[static_cast<size_t>(lag) + 1];
        if (b >= 0.9 * best && b >= a && b >= c) {
            const double curve = a - 2 * b + c;
            return rate / (lag + (curve != 0 ? 0.5 * (a - c) / curve : 0.0));
        }
    }
    return 0.0;
}

// The instrument's own output for the same messages: the bend, then the note 0.1 s later.
std::vector<double> Reference(bool bent)
{
    GroxWenlo instrument(PlugFormat::kStandalone);
    instrument.RecallPreset(0);
    std::vector<tools::TimedMidiMessage> messages;
    if (bent)
        messages.push_back({0.0, 0xE0, kBendLow, kBendHigh});
    tools::AddNote(messages, kKey, 0.1, 0.6, kVelocity);
    tools::RenderSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = 32;
    settings.seconds = 1.0;
    return tools::RenderOffline(instrument, settings, messages).left;
}

class JackServer {
public:
    bool Start(const std::string& jackd, const std::string& name, const std::string& log)
    {
        return process.Start(jackd,
                             {"-n", name, "--no-realtime", "-d", "dummy", "-r",
                              std::to_string(kRate), "-p", std::to_string(kPeriod)},
                             {{"JACK_NO_AUDIO_RESERVATION", "1"}}, log);
    }
    ~JackServer()
    {
        process.Signal(SIGTERM);
        process.Wait(5s);
    }
    ChildProcess process;
};

TEST(StandaloneJack, PlaysANoteFromJackMidiAndShutsDownCleanly)
{
    const std::string jackd = FindOnPath("jackd");
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";

    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string server = "groxwenlo-test-" + std::to_string(::getpid());
    JackServer jack;
    ASSERT_TRUE(jack.Start(jackd, server, folder.Path() + "/jackd.log"));

    // The server is polled until it answers; its log says why when it never does.
    jack_set_error_function([](const char*) {});
    std::unique_ptr<JackTestClient> client;
    ASSERT_TRUE(WaitUntil(
        [&] {
            client = std::make_unique<JackTestClient>(server);
            return client->IsActive();
        },
        15s))
        << "the JACK server did not come up:\n"
        << ReadWholeFile(folder.Path() + "/jackd.log");

    // JACK as the audio system, this test's client as the output device and its MIDI port as
    // the input.
    const std::string config = folder.Path() + "/config";
    std::filesystem::create_directories(config + "/GroxWenlo");
    std::filesystem::create_directories(folder.Path() + "/runtime");
    std::ofstream(config + "/GroxWenlo/settings.ini")
        << "[audio]\ndriver=1\noutdev=" << kClientName << "\nsr=" << kRate << "\niovs=" << kPeriod
        << "\nsigvs=32\n[midi]\nindev=" << kClientName << ":midi_out\noutdev=off\n";

    const std::string log = folder.Path() + "/groxwenlo.log";
    ChildProcess program;
    ASSERT_TRUE(program.Start(GROXWENLO_PROGRAM, {"--no-window"},
                              {{"XDG_CONFIG_HOME", config},
                               {"XDG_RUNTIME_DIR", folder.Path() + "/runtime"},
                               {"JACK_DEFAULT_SERVER", server},
                               {"JACK_NO_START_SERVER", "1"}},
                              log));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadWholeFile(log).find("running") != std::string::npos && client->IsConnected();
        },
        60s))
        << ReadWholeFile(log);

    EXPECT_EQ(client->LeftSource(), "GroxWenlo:outport 0");

    // Idle: silence.
    std::this_thread::sleep_for(300ms);
    const size_t idleEnd = client->Written();
    const size_t idleStart = idleEnd - std::min<size_t>(idleEnd, kRate / 5);
    for (size_t i = idleStart; i < idleEnd; ++i)
        ASSERT_LT(std::fabs(client->Captured()[i]), 1e-4F) << "noise before any note at " << i;

    ASSERT_TRUE(client->Send(JackTestClient::kBend));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(client->Send(JackTestClient::kNoteOn));
    const size_t noteOn = client->NoteOnIndex();
    ASSERT_TRUE(WaitUntil([&] { return client->Written() > noteOn + kRate * 6 / 10; }, 10s));
    ASSERT_TRUE(client->Send(JackTestClient::kNoteOff));

    program.Signal(SIGTERM);
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << "no clean shutdown:\n" << ReadWholeFile(log);
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(log);
    EXPECT_NE(ReadWholeFile(log).find("stopping on SIGTERM"), std::string::npos);

    const std::vector<float>& captured = client->Captured();
    const std::vector<double> bent = Reference(true);
    const std::vector<double> straight = Reference(false);
    constexpr double kThreshold = 0.01;
    const size_t onset = Onset(captured, noteOn, kThreshold);
    const size_t referenceOnset = Onset(bent, kRate / 10, kThreshold);
    ASSERT_LT(onset, captured.size()) << "no sound after the note";
    ASSERT_LT(referenceOnset, bent.size());
    // Through the graph's cycles: the MIDI reaches the program in this cycle or the next, its
    // audio comes back a cycle later.
    EXPECT_LE(onset - noteOn, (referenceOnset - kRate / 10) + 3 * kPeriod);

    const size_t window = kRate / 10;
    const double heard = Pitch(captured, onset + kRate / 10, window, kRate);
    const double expected = Pitch(bent, referenceOnset + kRate / 10, window, kRate);
    const double unbent =
        Pitch(straight, Onset(straight, kRate / 10, kThreshold) + kRate / 10, window, kRate);
    RecordProperty("onset_frames_after_note", std::to_string(onset - noteOn));
    RecordProperty("heard_hz", std::to_string(heard));
    RecordProperty("expected_hz", std::to_string(expected));
    ASSERT_GT(expected, 0.0);
    ASSERT_GT(std::fabs(expected / unbent - 1.0), 0.05) << "the bend should move the pitch";
    EXPECT_NEAR(heard / expected, 1.0, 0.02)
        << "heard " << heard << " Hz, expected " << expected << " Hz (unbent " << unbent << " Hz)";
}

} // namespace
