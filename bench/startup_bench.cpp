// SPDX-License-Identifier: MIT
// Starts a program and two baseline programs in turn on the X display in DISPLAY and compares
// the time from the start to the first mapped window of each, and their peak resident memory.
// The baselines are an empty window and the same window showing one label: the second tells how
// much of the program's start-up is the font system's, which any window with text pays.
//
// Usage: startup_bench PROGRAM BASELINE TEXT_BASELINE [STARTS]
//
// Each run: the process is spawned; this client, watching the root window, selects the
// structure events of every new top-level window and takes the first map of a window whose
// _NET_WM_PID is the process's; then, once the process has gone idle (painted, waiting for
// events), the window is asked to close and wait4 gives its peak resident set.

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/report.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void Fail(std::string_view what) {
    std::cerr << "startup_bench: " << what << '\n';
    std::exit(1);
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class XServer {
  public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) Fail("cannot open the display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        net_wm_pid_ = Atom("_NET_WM_PID");
        wm_protocols_ = Atom("WM_PROTOCOLS");
        wm_delete_window_ = Atom("WM_DELETE_WINDOW");
        xcb_flush(connection_);
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Waits for the first window of `pid` to be mapped; nothing when the process ended first or
    // the deadline passed.
    std::optional<xcb_window_t> AwaitMappedWindow(pid_t pid, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
                if (const auto window = MappedWindowOf(*event, pid)) return window;
            }
            if (xcb_connection_has_error(connection_)) Fail("lost the display");
            if (waitpid(pid, nullptr, WNOHANG) != 0) return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        return std::nullopt;
    }

    // Asks the window to close, as the window manager's close button does.
    void Close(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = wm_protocols_;
        message.data.data32[0] = wm_delete_window_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    void Drain() {
        while (Reply<xcb_generic_event_t>{xcb_poll_for_event(connection_)}) {
        }
    }

  private:
    xcb_atom_t Atom(const char* name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        const Reply<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(connection_, cookie, nullptr)};
        if (!reply) Fail("cannot intern an atom");
        return reply->atom;
    }

    std::optional<xcb_window_t> MappedWindowOf(const xcb_generic_event_t& event, pid_t pid) {
        switch (event.response_type & 0x7F) {
            case XCB_CREATE_NOTIFY: {
                const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
                // A window manager reparents a top-level window before mapping it: follow the
                // window itself, not its parent.
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, created.window, XCB_CW_EVENT_MASK, &mask);
                // It may have been mapped before the selection took effect.
                const Reply<xcb_get_window_attributes_reply_t> attributes{
                    xcb_get_window_attributes_reply(
                        connection_, xcb_get_window_attributes(connection_, created.window),
                        nullptr)};
                if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED &&
                    PidOf(created.window) == pid) {
                    return created.window;
                }
                return std::nullopt;
            }
            case XCB_MAP_NOTIFY: {
                const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                if (PidOf(mapped.window) == pid) return mapped.window;
                return std::nullopt;
            }
            default:
                return std::nullopt;
        }
    }

    std::optional<pid_t> PidOf(xcb_window_t window) {
        const auto cookie =
            xcb_get_property(connection_, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1);
        const Reply<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, cookie, nullptr)};
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
        return static_cast<pid_t>(value);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t net_wm_pid_ = 0;
    xcb_atom_t wm_protocols_ = 0;
    xcb_atom_t wm_delete_window_ = 0;
};

// The CPU time the process's main thread has had, in nanoseconds.
std::uint64_t CpuNanoseconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    std::uint64_t nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds;
}

// Waits until the process has used next to no CPU for a while: start-up is over and the first
// paint is done.
void AwaitIdle(pid_t pid) {
    const auto deadline = Clock::now() + 10s;
    std::uint64_t last = CpuNanoseconds(pid);
    int quiet = 0;
    while (quiet < 4 && Clock::now() < deadline) {
        std::this_thread::sleep_for(25ms);
        const std::uint64_t now = CpuNanoseconds(pid);
        quiet = now - last < 250'000 ? quiet + 1 : 0;
        last = now;
    }
}

struct Start {
    double seconds;
    double peak_bytes;
};

Start RunOnce(XServer& x, const char* program) {
    x.Drain();
    char* const argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Fail(std::string("cannot start ") + program);
    }
    const auto window = x.AwaitMappedWindow(pid, start + 30s);
    const auto mapped = Clock::now();
    if (!window) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Fail(std::string(program) + " showed no window");
    }
    AwaitIdle(pid);
    x.Close(*window);

    int status = 0;
    rusage usage{};
    const auto deadline = Clock::now() + 10s;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            Fail(std::string(program) + " did not close");
        }
        std::this_thread::sleep_for(5ms);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(std::string(program) + " did not exit with code 0");
    }
    return {std::chrono::duration<double>(mapped - start).count(),
            static_cast<double>(usage.ru_maxrss) * 1024.0};  // ru_maxrss is in KiB
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) Fail("usage: startup_bench PROGRAM BASELINE TEXT_BASELINE [STARTS]");
    const std::vector<const char*> programs{argv[1], argv[2], argv[3]};
    const int starts = argc == 5 ? std::atoi(argv[4]) : 20;
    if (starts < 1) Fail("STARTS must be at least 1");

    XServer x;
    // Font and shader caches are filled by the first start of each; that is not start-up time.
    for (const char* program : programs) RunOnce(x, program);

    const std::size_t n = programs.size();
    std::vector<std::vector<double>> times(n);
    std::vector<std::vector<double>> peaks(n);
    for (int i = 0; i < starts; ++i) {
        // Each round starts with another program and goes the other way round, so none always
        // follows the same one.
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t step = i % 2 == 0 ? k : n - k;
            const std::size_t which = (static_cast<std::size_t>(i) + step) % n;
            const Start s = RunOnce(x, programs[which]);
            times[which].push_back(s.seconds);
            peaks[which].push_back(s.peak_bytes);
        }
    }
    const std::string of = " (median of " + std::to_string(starts) + ")";
    const std::string bare = "bare Qt window, 696x480";
    const std::string text = "bare window with one label";
    bench::PrintRows({
        {.figure = {"start-up to first mapped window" + of, bench::Median(times[0])},
         .baseline = {bare, bench::Median(times[1])},
         .unit = bench::Unit::kSeconds,
         .max_ratio = 1.3,
         .max_value = std::nullopt},
        {.figure = {"peak resident memory" + of, bench::Median(peaks[0])},
         .baseline = {bare, bench::Median(peaks[1])},
         .unit = bench::Unit::kBytes,
         .max_ratio = 1.3,
         .max_value = std::nullopt},
        {.figure = {"start-up of a " + text + of, bench::Median(times[2])},
         .baseline = {bare, bench::Median(times[1])},
         .unit = bench::Unit::kSeconds,
         .max_ratio = std::nullopt,
         .max_value = std::nullopt},
        {.figure = {"start-up to first mapped window" + of, bench::Median(times[0])},
         .baseline = {text, bench::Median(times[2])},
         .unit = bench::Unit::kSeconds,
         .max_ratio = std::nullopt,
         .max_value = std::nullopt},
    });
    return 0;
}
