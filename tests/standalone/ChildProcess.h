#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the tests start and watch: its output and errors go to a log file, every wait is
// bounded, and a child still running when the object goes is killed and reaped.
class ChildProcess {
public:
    // Environment changes over this process's own: a value sets the variable, nothing unsets it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const Environment& environment, const std::string& logPath);

    // The exit code once the child has ended (128 + n after signal n), or nothing when it is
    // still running after timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    void Signal(int signal) const;
    bool IsRunning();
    pid_t Pid() const noexcept { return pid; }

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};

// Polls condition every 20 ms until it holds or timeout passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The whole file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const noexcept { return path; }

private:
    std::string path;
};
