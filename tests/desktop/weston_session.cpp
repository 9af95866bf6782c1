// SPDX-License-Identifier: MIT
#include "tests/desktop/weston_session.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace desktop_test {
namespace {

// weston names its output window only in _NET_WM_NAME, which xdotool does not search.
constexpr const char* kOutputClass = "^Weston Compositor$";
constexpr QPoint kOutputSize(1024, 768);

}  // namespace

WestonSession::WestonSession(XSession& outer)
    : outer_(outer), socket_("varnek-test-" + std::to_string(getpid())) {
    const std::filesystem::path log = outer.Logs() / "weston.log";
    ChildProcess::Options options = outer.ClientOptions("weston-stderr.log");
    options.env["XDG_RUNTIME_DIR"] = runtime_.Path().string();
    // --debug lets weston-debug read the scene; --idle-time=0 keeps the screen from locking.
    weston_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--socket=" + socket_,
                                 "--xwayland", "--no-config", "--debug", "--idle-time=0",
                                 "--use-pixman", "--width=" + std::to_string(kOutputSize.x()),
                                 "--height=" + std::to_string(kOutputSize.y()),
                                 "--log=" + log.string()},
        options);

    // Xwayland's display is named in the log as weston reserves it; the shell is up once its
    // background shows.
    const std::regex listening("listening on display (:[0-9]+)");
    const bool up = WaitUntil(
        [&] {
            if (!weston_->Running()) return true;
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            const std::string logged = text.str();
            std::smatch found;
            if (x_display_.empty() && std::regex_search(logged, found, listening)) {
                x_display_ = found[1];
            }
            return !x_display_.empty() &&
                   outer_.TryTool({"xdotool", "search", "--onlyvisible", "--class", kOutputClass})
                       .Succeeded();
        },
        kPatience, 50ms);
    if (!weston_->Running() || !up) {
        Stop();
        throw std::runtime_error("weston did not start within " + Seconds(kPatience) + "; see " +
                                 log.string());
    }
}

WestonSession::~WestonSession() { Stop(); }

void WestonSession::Stop() {
    // weston's group holds its shell, its input method and Xwayland.
    if (weston_->Running()) kill(-weston_->Pid(), SIGTERM);
    weston_->Stop();
}

Environment WestonSession::ClientEnvironment(bool wayland, bool x) const {
    Environment env = InheritedEnvironment();
    env["XDG_RUNTIME_DIR"] = runtime_.Path().string();
    if (wayland) env["WAYLAND_DISPLAY"] = socket_;
    if (x) env["DISPLAY"] = x_display_;
    return env;
}

CommandResult WestonSession::XwaylandTool(const std::vector<std::string>& argv) const {
    return RunCommand(argv, ClientEnvironment(false, true), {}, kPatience);
}

std::vector<WestonSession::View> WestonSession::TopLevels() const {
    // weston-debug keeps listening after it printed the scene; what came within the time is it.
    const CommandResult scene =
        RunCommand({"weston-debug", "scene-graph"}, ClientEnvironment(true, false), {}, 400ms);
    const std::regex view(
        "role ([^,]+), PID ([0-9]+), surface ID [0-9]+, top-level window '([^']*)'[^\\n]*\\n"
        "\\s*position: \\((-?[0-9]+), (-?[0-9]+)\\) -> \\((-?[0-9]+), (-?[0-9]+)\\)");
    std::vector<View> views;
    for (auto it = std::sregex_iterator(scene.out.begin(), scene.out.end(), view);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const QPoint from(std::stoi(m[4]), std::stoi(m[5]));
        const QPoint to(std::stoi(m[6]), std::stoi(m[7]));
        views.push_back({m[1], std::stoi(m[2]), m[3], QRect(from, to - QPoint(1, 1))});
    }
    return views;
}

void WestonSession::Click(QPoint point) {
    // weston's X backend moves its own pointer by how far the X pointer moved, so the two drift
    // apart; a sweep from one corner of the output to the other pins it to the top-left corner.
    const QPoint origin = OutputOrigin();
    std::vector<std::string> args;
    for (const QPoint to : {origin + kOutputSize - QPoint(1, 1), origin, origin + point}) {
        args.insert(args.end(), {"mousemove", std::to_string(to.x()), std::to_string(to.y())});
    }
    args.insert(args.end(), {"click", "1"});
    outer_.Xdotool(args);
}

QPoint WestonSession::OutputOrigin() const {
    const std::string id =
        outer_.Tool({"xdotool", "search", "--onlyvisible", "--class", kOutputClass});
    const std::string report = outer_.Tool({"xwininfo", "-id", id.substr(0, id.find('\n'))});
    std::smatch x;
    std::smatch y;
    if (!std::regex_search(report, x, std::regex("Absolute upper-left X: +(-?[0-9]+)")) ||
        !std::regex_search(report, y, std::regex("Absolute upper-left Y: +(-?[0-9]+)"))) {
        throw std::runtime_error("unreadable xwininfo: " + report);
    }
    return {std::stoi(x[1]), std::stoi(y[1])};
}

}  // namespace desktop_test
