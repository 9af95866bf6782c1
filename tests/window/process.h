// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window_test {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;
using Environment = std::map<std::string, std::string>;

// How long a test waits for what the program, the window manager, the X server or Wine is to do
// before it says that it never happened: far beyond what the busiest machine takes, so that only
// something that never happens runs into it, and short enough to leave the test the time to say so.
inline constexpr Milliseconds kPatience = 30s;

// A time as a message says it: "30 s".
[[nodiscard]] std::string Seconds(Milliseconds time);

// This process's environment without anything that would send a child to another display.
[[nodiscard]] Environment InheritedEnvironment();

// How a process ended, as wait() reports it.
struct ExitStatus {
    int raw = 0;

    [[nodiscard]] bool Exited() const;
    [[nodiscard]] int Code() const;  // only when Exited()
    [[nodiscard]] std::string Describe() const;
};

struct CommandResult {
    std::optional<ExitStatus> status;  // empty when the command timed out
    std::string out;
    std::string err;

    [[nodiscard]] bool Succeeded() const {
        return status && status->Exited() && status->Code() == 0;
    }
};

// Runs a command to its end, feeding it `input`; a command still running after `timeout` is
// killed, with every process it started.
[[nodiscard]] CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                                       std::string_view input = {}, Milliseconds timeout = 10s);

// A process that runs beside the test. It is ended by its id when this object goes, and by the
// kernel should the test process die first, so no server outlives its test.
class ChildProcess {
  public:
    struct Options {
        Environment env;
        std::filesystem::path log;  // stdout and stderr; /dev/null when empty
        std::string input;          // written to its stdin, which is then closed
        int fd3 = -1;               // handed to the child as descriptor 3
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] pid_t Pid() const { return pid_; }
    [[nodiscard]] bool Running();
    // How it ended, if it ends within `timeout`.
    std::optional<ExitStatus> WaitForExit(Milliseconds timeout);
    // Asks it to end, then makes it.
    void Stop();

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

// Reads from `fd` up to the first line break, as a server announces where it listens; empty when
// nothing whole came within `timeout`.
[[nodiscard]] std::string ReadLine(int fd, Milliseconds timeout);

// Polls `condition` until it holds or `timeout` passes; true if it held.
template <typename Condition>
bool WaitUntil(Condition condition, Milliseconds timeout, Milliseconds interval = 20ms);

void SleepFor(Milliseconds interval);

template <typename Condition>
bool WaitUntil(Condition condition, Milliseconds timeout, Milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        SleepFor(interval);
    }
}

}  // namespace window_test
