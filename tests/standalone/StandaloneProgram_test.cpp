// The standalone program started as a process: its first start, a second start while it runs,
// and a start without a display (the window itself: StandaloneWindow_test.cpp). Devices are
// whatever the machine has (often none): the program runs on without them.

#include "platform/standalone/DeviceSettings.h"
#include "platform/standalone/IniFile.h"
#include "platform/standalone/SettingsStore.h"
#include "tests/standalone/ChildProcess.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

class StandaloneProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        std::filesystem::create_directories(RuntimeFolder());
    }

    std::string ConfigFolder() const { return folder.Path() + "/config"; }
    std::string RuntimeFolder() const { return folder.Path() + "/runtime"; }
    std::string SettingsPath() const { return ConfigFolder() + "/GroxWenlo/settings.ini"; }
    std::string Log(const std::string& name) const { return folder.Path() + "/" + name + ".log"; }

    // Starts the program without a window, its settings and lock in this test's folders.
    void Start(ChildProcess& program, const std::string& logName,
               const std::vector<std::string>& arguments = {"--no-window"},
               ChildProcess::Environment environment = {})
    {
        environment.emplace("XDG_CONFIG_HOME", ConfigFolder());
        environment.emplace("XDG_RUNTIME_DIR", RuntimeFolder());
        // No JACK server is started on the machine's behalf.
        environment.emplace("JACK_NO_START_SERVER", "1");
        ASSERT_TRUE(program.Start(GROXWENLO_PROGRAM, arguments, environment, Log(logName)));
    }

    bool WaitForLine(const std::string& logName, const std::string& text)
    {
        return WaitUntil(
            [&] { return ReadWholeFile(Log(logName)).find(text) != std::string::npos; }, 60s);
    }

    void StopAndExpectCleanExit(ChildProcess& program, const std::string& logName)
    {
        program.Signal(SIGTERM);
        const std::optional<int> exitCode = program.Wait(20s);
        ASSERT_TRUE(exitCode.has_value()) << ReadWholeFile(Log(logName));
        EXPECT_EQ(*exitCode, 0) << ReadWholeFile(Log(logName));
    }

    TemporaryFolder folder;
};

TEST_F(StandaloneProgram, FirstStartCreatesTheFolderAndWritesTheDefaults)
{
    ChildProcess program;
    Start(program, "first");
    ASSERT_TRUE(WaitForLine("first", "running")) << ReadWholeFile(Log("first"));
    StopAndExpectCleanExit(program, "first");
    // Whatever devices are missing, the libraries print nothing of their own ("ALSA lib ...",
    // "MidiInAlsa::initialize ..."): every line is the program's.
    std::istringstream lines(ReadWholeFile(Log("first")));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            EXPECT_EQ(line.rfind("groxwenlo: ", 0), 0u) << line;
        }
    }

    std::string error;
    const std::optional<IniFile> file = IniFile::Parse(ReadWholeFile(SettingsPath()), error);
    ASSERT_TRUE(file.has_value()) << error;
    std::vector<std::string> notes;
    DeviceSettings written = SettingsStore::FromIni(*file, notes);
    EXPECT_TRUE(notes.empty());
    // Probing may have moved rate and sizes to what this machine's device offers.
    DeviceSettings expected;
    expected.sampleRate = written.sampleRate;
    expected.ioVectorSize = written.ioVectorSize;
    expected.signalVectorSize = written.signalVectorSize;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.midiInputDevice, "off");
    EXPECT_EQ(written.midiOutputDevice, "off");
}

TEST_F(StandaloneProgram, SecondStartAsksTheFirstToRaiseAndExitsZero)
{
    ChildProcess first;
    Start(first, "first");
    ASSERT_TRUE(WaitForLine("first", "running")) << ReadWholeFile(Log("first"));
    const std::string settingsBefore = ReadWholeFile(SettingsPath());

    ChildProcess second;
    Start(second, "second");
    const std::optional<int> exitCode = second.Wait(20s);
    ASSERT_TRUE(exitCode.has_value()) << "the second start kept running";
    EXPECT_EQ(*exitCode, 0) << ReadWholeFile(Log("second"));
    EXPECT_NE(ReadWholeFile(Log("second")).find("already running"), std::string::npos);
    EXPECT_TRUE(WaitForLine("first", "asked to come to the front")) << ReadWholeFile(Log("first"));
    EXPECT_EQ(ReadWholeFile(SettingsPath()), settingsBefore);
    EXPECT_TRUE(first.IsRunning());

    StopAndExpectCleanExit(first, "first");
    // The lock went with the first: the next start is a first start again.
    ChildProcess third;
    Start(third, "third");
    ASSERT_TRUE(WaitForLine("third", "running")) << ReadWholeFile(Log("third"));
    StopAndExpectCleanExit(third, "third");
}

TEST_F(StandaloneProgram, WithoutAUsableDisplayOnlyTheNoWindowFlagRuns)
{
    ChildProcess noDisplay;
    Start(noDisplay, "no-display", {}, {{"DISPLAY", std::nullopt}});
    const std::optional<int> exitCode = noDisplay.Wait(20s);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(*exitCode, 0);
    EXPECT_NE(ReadWholeFile(Log("no-display")).find("no display"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "it should stop before the settings";

    // A display that is set but not there: the window cannot open, and the program says so.
    ChildProcess deadDisplay;
    Start(deadDisplay, "dead-display", {}, {{"DISPLAY", ":65000"}});
    const std::optional<int> deadExit = deadDisplay.Wait(60s);
    ASSERT_TRUE(deadExit.has_value());
    EXPECT_NE(*deadExit, 0);
    EXPECT_NE(ReadWholeFile(Log("dead-display")).find("window could not be opened"),
              std::string::npos)
        << ReadWholeFile(Log("dead-display"));
}

} // namespace
