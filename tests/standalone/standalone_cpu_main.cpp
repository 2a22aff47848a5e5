// groxwenlo-standalone-cpu: the standalone program's CPU use through a private JACK server with
// the dummy driver, idle and while 8 notes play (struck again every second), from the kernel's
// account of the process's user and system time.
// Usage: groxwenlo-standalone-cpu [--program PATH] [--seconds S] [--period FRAMES] [--window]
// --window runs the program with its window open on a private Xvfb.

#include "platform/graphics/xcb/testing/XvfbSession.h"
#include "tests/standalone/ChildProcess.h"
#include "tests/standalone/JackRig.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// This rate is used both for the private JACK server and for the settings written for the program.
constexpr unsigned kRate = 48000;
// This name is passed both to the test client and to WriteJackSettings.
constexpr const char* kClientName = "gwcpu";
constexpr uint8_t kKeys[8] = {36, 40, 43, 48, 52, 55, 60, 64};

// User plus system time of a process in seconds, -1 when it cannot be read.
double CpuSeconds(pid_t pid)
{
    // An unreadable file leaves line empty, rfind finds no ')', and -1 is returned.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The process name in parentheses may itself contain spaces or ')', so the search goes from
    // the end.
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1;
    // Skipping ") " leaves the text starting at field 3, the state.
    std::istringstream fields(line.substr(name + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields from the third on: state is 3, utime 14, stime 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        else if (i == 15)
            system = std::stoull(field);
    }
    // Converts clock ticks to seconds; for example, 250 ticks at 100 per second gives 2.5 s.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Sends eight messages of the same status and velocity in a single Send, one per key, and returns
// true when Send yields a value.
bool Chord(JackTestClient& client, uint8_t status, uint8_t velocity)
{
    return client
        .Send({{status, kKeys[0], velocity},
               {status, kKeys[1], velocity},
               {status, kKeys[2], velocity},
               {status, kKeys[3], velocity},
               {status, kKeys[4], velocity},
               {status, kKeys[5], velocity},
               {status, kKeys[6], velocity},
               {status, kKeys[7], velocity}})
        .has_value();
}

// The CPU share is the CPU time used divided by the wall time that passed. For example, 1.2 s of
// CPU in 10.0 s prints 12.0 %.
void Measure(const char* what, pid_t pid, double seconds, JackTestClient* playing)
{
    const double cpuStart = CpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (playing != nullptr) {
            // Note-offs go out before note-ons, so each key is struck again instead of being held.
            Chord(*playing, 0x80, 0);
            Chord(*playing, 0x90, 100);
        }
        std::this_thread::sleep_for(1s);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds(pid) - cpuStart;
    std::printf("%-10s %5.1f %% of one core (%.2f s CPU in %.2f s)\n", what, 100 * cpu / wall, cpu,
                wall);
}

} // namespace

int main(int argc, char** argv)
{
    std::string program = GROXWENLO_PROGRAM;
    double seconds = 10;
    unsigned period = 256;
    bool withWindow = false;
    // --window takes no value. Any other option as the last argument ends parsing, and an
    // unrecognised word is passed over.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            withWindow = true;
        else if (i + 1 >= argc)
            break;
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::stod(argv[++i]);
        else if (std::strcmp(argv[i], "--period") == 0)
            period = static_cast<unsigned>(std::stoul(argv[++i]));
    }
    // Started before the program so that it inherits $DISPLAY.
    std::unique_ptr<xvfb::Server> display;
    if (withWindow) {
        display = std::make_unique<xvfb::Server>();
        if (!display->Running()) {
            std::fprintf(stderr, "%s\n", display->Why().c_str());
            return 1;
        }
    }
    // An empty result means jackd is not on PATH.
    const std::string jackd = FindOnPath("jackd");
    if (jackd.empty()) {
        std::fprintf(stderr, "jackd is not installed (Debian package jackd2)\n");
        return 1;
    }
    TemporaryFolder folder;
    // The process id makes the server name unique, so runs side by side do not share a server.
    const std::string server = "groxwenlo-cpu-" + std::to_string(::getpid());
    JackServer jack;
    if (!jack.Start(jackd, server, kRate, period, folder.Path() + "/jackd.log"))
        return 1;
    JackTestClient client(server, kClientName, 1.0, kRate);
    if (!client.IsActive()) {
        std::fprintf(stderr, "the JACK server did not come up\n");
        return 1;
    }
    const std::string config = folder.Path() + "/config";
    // The settings are written under config, which the program receives as XDG_CONFIG_HOME.
    WriteJackSettings(config, kClientName, kRate, period);
    std::filesystem::create_directories(folder.Path() + "/runtime");
    const std::string log = folder.Path() + "/groxwenlo.log";
    ChildProcess standalone;
    const std::vector<std::string> arguments =
        withWindow ? std::vector<std::string>{} : std::vector<std::string>{"--no-window"};
    if (!standalone.Start(program, arguments,
                          {{"XDG_CONFIG_HOME", config},
                           {"XDG_RUNTIME_DIR", folder.Path() + "/runtime"},
                           {"JACK_DEFAULT_SERVER", server},
                           {"JACK_NO_START_SERVER", "1"}},
                          log) ||
        !WaitUntil(
            [&] {
                // Both the program's "running" in its log and the test client's connection are
                // needed before measuring.
                return ReadWholeFile(log).find("running") != std::string::npos &&
                       client.IsConnected();
            },
            60s)) {
        std::fprintf(stderr, "the program did not start:\n%s", ReadWholeFile(log).c_str());
        return 1;
    }
    std::this_thread::sleep_for(2s); // start-up work done
    std::printf("%s at %u Hz, %u frames per JACK cycle, %s\n", program.c_str(), kRate, period,
                withWindow ? "window open on Xvfb" : "no window");
    Measure("idle", standalone.Pid(), seconds, nullptr);
    // Same duration as idle, so the two lines compare directly.
    Measure("8 notes", standalone.Pid(), seconds, &client);
    standalone.Signal(SIGTERM);
    const std::optional<int> exitCode = standalone.Wait(20s);
    // Returns 0 only when the program exited within 20 s with status 0.
    return exitCode && *exitCode == 0 ? 0 : 1;
}
