/*
 * Spawns a program with an adjusted environment and its output in a log file, then polls it for
 * exit; alongside it sit a polling helper, a whole-file reader and a temporary folder removed when
 * destroyed. Start fills pid, and Wait and IsRunning reap the child through a non-blocking waitpid
 * and keep its exit code. Signal and the destructor act only while no exit code is kept, and the
 * destructor kills and reaps a child still running.
 */
#include "tests/standalone/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

ChildProcess::~ChildProcess()
{
    if (pid > 0 && !exitCode) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment, const std::string& logPath)
{
    // The inherited environment is copied first, then each override sets a variable, or removes it
    // when the override holds no value.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> envText;
    envText.reserve(variables.size());
    for (const auto& [name, value] : variables)
        envText.emplace_back(name).append("=").append(value);
    // envp and argv point into envText and argText, so those strings must stay alive until
    // posix_spawn returns.
    std::vector<char*> envp;
    envp.reserve(envText.size() + 1);
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{program};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argText.size() + 1);
    for (std::string& s : argText)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdout opens the log, truncated, before stderr is duplicated onto it, so both streams land
    // in one file; stdin reads /dev/null.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int result =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves pid at -1, so Wait, Signal and IsRunning then do nothing.
    if (result != 0)
        pid = -1;
    return result == 0;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    if (exitCode || pid <= 0)
        return exitCode;
    // The condition runs at least once even with a zero timeout, which makes IsRunning a single
    // poll.
    WaitUntil(
        [this] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            // A child ended by a signal reports 128 plus its number: SIGKILL, 9, gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        timeout);
    return exitCode;
}

void ChildProcess::Signal(int signal) const
{
    if (pid > 0 && !exitCode)
        ::kill(pid, signal);
}

bool ChildProcess::IsRunning()
{
    return pid > 0 && !Wait(std::chrono::milliseconds(0));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        // The deadline is checked only after a poll, so a condition that holds late still counts.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TemporaryFolder::TemporaryFolder()
{
    // An empty TMPDIR falls back to /tmp; if mkdtemp fails, path stays empty and the destructor
    // removes nothing.
    const char* base = std::getenv("TMPDIR"); // NOLINT(concurrency-mt-unsafe): tests set none
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/groxwenlo-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
        path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}
