// The standalone program end to end through a private JACK server with the dummy driver: a MIDI
// pitch bend and note go in through a JACK MIDI port of this test, the audio comes back through
// JACK input ports of this test, and the note's onset and pitch are checked against an offline
// render of the same messages. With the window open, the sound goes on while the GUI thread sits
// in a popup menu's loop.

#include "platform/graphics/xcb/testing/XvfbSession.h"
#include "platform/standalone/IniFile.h"
#include "platform/standalone/PreferencesPanel.h"
#include "platform/standalone/StandaloneMenuBar.h"
#include "plugin/GroxWenlo.h"
#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/JackRig.h"
#include "tests/standalone/ProgramWindow.h"
#include "tools/render/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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

TEST(StandaloneJack, PlaysANoteFromJackMidiAndShutsDownCleanly)
{
    const std::string jackd = FindOnPath("jackd");
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";

    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string server = "groxwenlo-test-" + std::to_string(::getpid());
    JackServer jack;
    ASSERT_TRUE(jack.Start(jackd, server, kRate, kPeriod, folder.Path() + "/jackd.log"));
    auto client = std::make_unique<JackTestClient>(server, kClientName, 30.0, kRate);
    ASSERT_TRUE(client->IsActive()) << "the JACK server did not come up:\n"
                                    << ReadWholeFile(folder.Path() + "/jackd.log");

    // JACK as the audio system, this test's client as the output device and its MIDI port as
    // the input.
    const std::string config = folder.Path() + "/config";
    WriteJackSettings(config, kClientName, kRate, kPeriod);
    std::filesystem::create_directories(folder.Path() + "/runtime");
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

    ASSERT_TRUE(client->Send({{0xE0, kBendLow, kBendHigh}}));
    std::this_thread::sleep_for(100ms);
    const std::optional<size_t> sent = client->Send({{0x90, kKey, kVelocity}});
    ASSERT_TRUE(sent.has_value());
    const size_t noteOn = *sent;
    ASSERT_TRUE(WaitUntil([&] { return client->Written() > noteOn + kRate * 6 / 10; }, 10s));
    ASSERT_TRUE(client->Send({{0x80, kKey, 0}}));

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

// Starts the program with its settings under config on the private server, and waits until its
// window is up, it says it runs and the test client is connected to it.
bool StartWithWindow(ChildProcess& program, const std::string& folder, const std::string& config,
                     const std::string& server, const std::string& log, xvfb::Client& user,
                     JackTestClient& client, xcb_window_t& window)
{
    std::filesystem::create_directories(folder + "/runtime");
    if (!program.Start(GROXWENLO_PROGRAM, {},
                       {{"XDG_CONFIG_HOME", config},
                        {"XDG_RUNTIME_DIR", folder + "/runtime"},
                        {"JACK_DEFAULT_SERVER", server},
                        {"JACK_NO_START_SERVER", "1"}},
                       log))
        return false;
    return WaitUntil(
        [&] {
            window = FindProgramWindow(user.connection, user.screen->root);
            return window != 0 && ReadWholeFile(log).find("running") != std::string::npos &&
                   client.IsConnected();
        },
        60s);
}

TEST(StandaloneJack, PlaysWhileTheWindowHoldsAMenuOpen)
{
    const std::string jackd = FindOnPath("jackd");
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
    xvfb::Server display;
    if (!display.Running())
        GTEST_SKIP() << display.Why();
    xvfb::Client user;
    ASSERT_NE(user.screen, nullptr);

    TemporaryFolder folder;
    const std::string server = "groxwenlo-window-" + std::to_string(::getpid());
    JackServer jack;
    ASSERT_TRUE(jack.Start(jackd, server, kRate, kPeriod, folder.Path() + "/jackd.log"));
    auto client = std::make_unique<JackTestClient>(server, kClientName, 30.0, kRate);
    ASSERT_TRUE(client->IsActive()) << ReadWholeFile(folder.Path() + "/jackd.log");
    const std::string config = folder.Path() + "/config";
    WriteJackSettings(config, kClientName, kRate, kPeriod);
    const std::string log = folder.Path() + "/groxwenlo.log";
    ChildProcess program;
    xcb_window_t window = 0;
    ASSERT_TRUE(StartWithWindow(program, folder.Path(), config, server, log, user, *client, window))
        << ReadWholeFile(log);

    // The File menu holds the GUI thread until it is dismissed.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(user.connection, xcb_get_geometry(user.connection, window), nullptr);
    ASSERT_NE(geometry, nullptr);
    const int fileX = geometry->x + StandaloneMenuBar::kFileRect.L + 10;
    const int fileY = geometry->y + StandaloneMenuBar::kFileRect.T + 10;
    free(geometry);
    const int before = user.Children(user.screen->root);
    user.Click(fileX, fileY);
    ASSERT_TRUE(WaitUntil([&] { return user.Children(user.screen->root) > before; }, 10s))
        << "the menu did not open";

    const std::optional<size_t> sent = client->Send({{0x90, kKey, kVelocity}});
    ASSERT_TRUE(sent.has_value());
    ASSERT_TRUE(WaitUntil([&] { return client->Written() > *sent + kRate / 2; }, 10s));
    EXPECT_EQ(user.Children(user.screen->root), before + 1) << "the menu should still be open";
    const size_t onset = Onset(client->Captured(), *sent, 0.01);
    EXPECT_LT(onset, *sent + kRate / 5) << "no sound while the menu was open";

    user.Key(0xFF1B); // Escape dismisses the menu
    ASSERT_TRUE(client->Send({{0x80, kKey, 0}}));
    program.Signal(SIGTERM);
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(log);
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(log);
}

// A keyboard plugged in after the start: a JACK MIDI client made while the program runs is
// offered by Preferences > MIDI input when the menu opens, and plays once chosen. The server runs
// at another buffer size than settings.ini asks for; the program takes the server's into its
// messages, settings.ini and Preferences.
TEST(StandaloneJack, MidiClientMadeAfterTheStartIsListedAndPlaysAndTheBufferSizeIsTheServers)
{
    const std::string jackd = FindOnPath("jackd");
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
    xvfb::Server display;
    if (!display.Running())
        GTEST_SKIP() << display.Why();
    xvfb::Client user;
    ASSERT_NE(user.screen, nullptr);

    constexpr unsigned kServerPeriod = 2048; // what the server runs at
    constexpr unsigned kAskedPeriod = 512;   // what settings.ini asks for
    TemporaryFolder folder;
    const std::string server = "groxwenlo-ports-" + std::to_string(::getpid());
    JackServer jack;
    ASSERT_TRUE(jack.Start(jackd, server, kRate, kServerPeriod, folder.Path() + "/jackd.log"));
    auto client = std::make_unique<JackTestClient>(server, kClientName, 30.0, kRate);
    ASSERT_TRUE(client->IsActive()) << ReadWholeFile(folder.Path() + "/jackd.log");
    const std::string config = folder.Path() + "/config";
    const std::string settingsPath = config + "/GroxWenlo/settings.ini";
    std::filesystem::create_directories(config + "/GroxWenlo");
    std::ofstream(settingsPath) << "[audio]\ndriver=1\noutdev=" << kClientName << "\nsr=" << kRate
                                << "\niovs=" << kAskedPeriod
                                << "\nsigvs=32\n[midi]\nindev=off\noutdev=off\n";
    const std::string log = folder.Path() + "/groxwenlo.log";
    ChildProcess program;
    xcb_window_t window = 0;
    ASSERT_TRUE(StartWithWindow(program, folder.Path(), config, server, log, user, *client, window))
        << ReadWholeFile(log);

    // The server's buffer size in the message and in settings.ini.
    EXPECT_NE(ReadWholeFile(log).find(", " + std::to_string(kServerPeriod) + " frames"),
              std::string::npos)
        << ReadWholeFile(log);
    const auto iniValue = [&](const char* section, const char* key) {
        std::string error;
        const std::optional<IniFile> ini = IniFile::Parse(ReadWholeFile(settingsPath), error);
        return ini ? ini->Get(section, key).value_or("") : std::string();
    };
    EXPECT_EQ(iniValue("audio", "iovs"), std::to_string(kServerPeriod));

    // A keyboard arrives.
    JackTestClient late(server, "gwlate", 5.0, kRate);
    ASSERT_TRUE(late.IsActive());

    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(user.connection, xcb_get_geometry(user.connection, window), nullptr);
    ASSERT_NE(geometry, nullptr);
    const int left = geometry->x;
    const int top = geometry->y;
    free(geometry);
    const auto pickFromMenu = [&](int row) {
        std::this_thread::sleep_for(400ms);
        const xvfb::Client::Rect menu = user.Topmost();
        user.Click(menu.x + 20, menu.y + 1 + row * 18 + 9);
        std::this_thread::sleep_for(300ms);
    };
    // File > Preferences..., then MIDI input: "off", the first client's port, the new one.
    const IRECT file = StandaloneMenuBar::kFileRect;
    user.Click(left + file.L + file.W() / 2, top + file.T + file.H() / 2);
    pickFromMenu(0);
    const IRECT midi = PreferencesPanel::ValueRect(PreferencesPanel::kMidiInput);
    user.Click(left + midi.L + 20, top + midi.T + midi.H() / 2);
    pickFromMenu(2);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return iniValue("midi", "indev") == "gwlate:midi_out" && client->IsConnected() &&
                   ReadWholeFile(log).find("MIDI input: gwlate:midi_out") != std::string::npos;
        },
        20s))
        << ReadWholeFile(settingsPath) << ReadWholeFile(log);
    EXPECT_EQ(iniValue("audio", "iovs"), std::to_string(kServerPeriod));

    const size_t before = client->Written();
    ASSERT_TRUE(late.Send({{0x90, kKey, kVelocity}}).has_value());
    ASSERT_TRUE(WaitUntil([&] { return client->Written() > before + kRate; }, 20s));
    EXPECT_LT(Onset(client->Captured(), before, 0.01), before + kRate)
        << "the new keyboard's note was not heard";
    ASSERT_TRUE(late.Send({{0x80, kKey, 0}}).has_value());

    program.Signal(SIGTERM);
    const std::optional<int> exitCode = program.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(log);
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(log);
}

} // namespace
