// SPDX-License-Identifier: MIT
#include "tests/window/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace window_test {
namespace {

struct Pipe {
    int read = -1;
    int write = -1;

    Pipe() {
        std::array<int, 2> fds{};
        if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void CloseRead() {
        if (read >= 0) close(read);
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

// execve wants a path; looking it up here keeps the child between fork and exec to calls
// that are safe there.
std::string FindExecutable(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    throw std::runtime_error(name + " is not installed (not found on PATH)");
}

struct Descriptors {
    int in = -1;
    int out = -1;
    int err = -1;
    int fd3 = -1;
};

pid_t Spawn(const std::vector<std::string>& argv, const Environment& env, Descriptors fds) {
    const std::string program = FindExecutable(argv.at(0));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> assignments;
    for (const auto& [name, value] : env) assignments.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& assignment : assignments) envp.push_back(assignment.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A group of its own, so that whatever it starts can be ended with it.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        std::signal(SIGPIPE, SIG_DFL);
        const auto place = [](int from, int to) {
            if (from < 0) return;
            if (from == to) {
                fcntl(to, F_SETFD, 0);
            } else {
                dup2(from, to);
            }
        };
        place(fds.in, 0);
        place(fds.out, 1);
        place(fds.err, 2);
        place(fds.fd3, 3);
        execve(program.c_str(), args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

int OpenNull(int flags) { return open("/dev/null", flags | O_CLOEXEC); }

}  // namespace

Environment InheritedEnvironment() {
    Environment env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view assignment(*entry);
        const std::size_t equals = assignment.find('=');
        if (equals == std::string_view::npos) continue;
        env.emplace(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        env.erase(name);
    }
    return env;
}

bool ExitStatus::Exited() const { return WIFEXITED(raw); }

int ExitStatus::Code() const { return WEXITSTATUS(raw); }

std::string ExitStatus::Describe() const {
    if (WIFEXITED(raw)) return "exit code " + std::to_string(WEXITSTATUS(raw));
    if (WIFSIGNALED(raw)) return std::string("killed by signal ") + strsignal(WTERMSIG(raw));
    return "wait status " + std::to_string(raw);
}

CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                         std::string_view input, Milliseconds timeout) {
    Pipe in;
    Pipe out;
    Pipe err;
    const pid_t pid = Spawn(argv, env, {in.read, out.write, err.write});
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (input.empty()) in.CloseWrite();

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<char, 65536> buffer{};
    while (out.read >= 0 || err.read >= 0) {
        const auto left =
            std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        std::array<pollfd, 3> polled{
            {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}}};
        if (poll(polled.data(), polled.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (polled[2].revents != 0) {
            const ssize_t written = write(in.write, input.data(), input.size());
            if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
            if (written < 0 || input.empty()) in.CloseWrite();
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (polled[i].revents == 0) continue;
            Pipe& pipe = i == 0 ? out : err;
            const ssize_t got = read(pipe.read, buffer.data(), buffer.size());
            if (got > 0) {
                (i == 0 ? result.out : result.err)
                    .append(buffer.data(), static_cast<std::size_t>(got));
            } else {
                pipe.CloseRead();
            }
        }
    }
    int raw = 0;
    while (true) {
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            result.status = ExitStatus{raw};
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        SleepFor(2ms);
    }
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    Pipe in;
    if (options.input.size() > 65536) throw std::invalid_argument("input larger than a pipe");
    if (!options.input.empty() && write(in.write, options.input.data(), options.input.size()) !=
                                      static_cast<ssize_t>(options.input.size())) {
        throw std::runtime_error("could not hand input to " + argv.at(0));
    }
    in.CloseWrite();
    const int log = options.log.empty() ? OpenNull(O_WRONLY)
                                        : open(options.log.c_str(),
                                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) throw std::runtime_error("cannot open " + options.log.string());
    try {
        pid_ = Spawn(argv, options.env, {in.read, log, log, options.fd3});
    } catch (...) {
        close(log);
        throw;
    }
    close(log);
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() {
    if (status_) return false;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = ExitStatus{raw};
    return !status_;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(Milliseconds timeout) {
    WaitUntil([this] { return !Running(); }, timeout, 5ms);
    return status_;
}

void ChildProcess::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    if (WaitForExit(2s)) return;
    kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = ExitStatus{raw};
}

std::string ReadLine(int fd, Milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd polled{fd, POLLIN, 0};
        if (poll(&polled, 1, static_cast<int>(left.count())) <= 0) continue;
        std::array<char, 256> buffer{};
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) return {};
        line.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

void SleepFor(Milliseconds interval) { std::this_thread::sleep_for(interval); }

std::string Seconds(Milliseconds time) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time).count()) + " s";
}

}  // namespace window_test
