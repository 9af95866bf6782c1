// SPDX-License-Identifier: MIT
#include "tests/window/x_session.h"

#include "tests/window/program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace window_test {
namespace {

std::string Joined(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
    return line;
}

// openbox as installed, less its grab of plain clicks into a window for click-to-focus: it
// replays each click to the window, and under load it now and then loses one. The window has
// the focus anyway, and the frame's own bindings stay.
std::filesystem::path WindowManagerConfig(const std::filesystem::path& folder,
                                          const std::string& window_rules) {
    std::ifstream installed("/etc/xdg/openbox/rc.xml");
    std::stringstream text;
    text << installed.rdbuf();
    std::string config = text.str();
    const std::size_t start = config.find("<context name=\"Client\">");
    const std::size_t end = config.find("</context>", start);
    if (start != std::string::npos && end != std::string::npos) {
        config.erase(start, end + std::string_view("</context>").size() - start);
    }
    // A double click is two clicks within this time by the X server's stamps on them, and a busy
    // machine may hold xdotool or the server between the two for longer than a hand's half
    // second. Only the tests' double clicks click a title bar.
    const std::string double_click = "<doubleClickTime>";
    const std::size_t click_time = config.find(double_click);
    const std::size_t click_time_end = config.find("</doubleClickTime>", click_time);
    if (click_time == std::string::npos || click_time_end == std::string::npos) {
        throw std::runtime_error("openbox's configuration has no double click time");
    }
    config.replace(click_time + double_click.size(),
                   click_time_end - click_time - double_click.size(),
                   std::to_string(kPatience.count()));
    const std::size_t rules = config.rfind("</applications>");
    if (!window_rules.empty() && rules == std::string::npos) {
        throw std::runtime_error("openbox's configuration has no <applications> section");
    }
    if (!window_rules.empty()) config.insert(rules, window_rules + "\n");
    const std::filesystem::path path = folder / "openbox-rc.xml";
    std::ofstream(path) << config;
    return path;
}

}  // namespace

XServer StartXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    ChildProcess::Options options;
    options.env = InheritedEnvironment();
    options.log = log;
    options.fd3 = fds[1];
    XServer server;
    try {
        std::vector<std::string> argv{"Xvfb", "-displayfd", "3"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        server.process = std::make_unique<ChildProcess>(argv, options);
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);
    // Xvfb writes its display number to the descriptor once it accepts clients.
    const std::string number = ReadLine(fds[0], kPatience);
    close(fds[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb reported no display within " + Seconds(kPatience) +
                                 "; see " + log.string());
    }
    server.display = ":" + number;
    return server;
}

XSession::XSession(int dots_per_inch, const std::filesystem::path& logs,
                   const std::string& window_rules, XScreens screens)
    : logs_(logs), screens_(screens) {
    // -noreset: the server would forget the resources set below when its last client leaves.
    std::vector<std::string> arguments;
    for (int screen = 0; screen < screens_.count; ++screen) {
        arguments.insert(arguments.end(), {"-screen", std::to_string(screen), "1280x1024x24"});
    }
    arguments.insert(arguments.end(), {"-nolisten", "tcp", "-noreset"});
    XServer server = StartXvfb(arguments, logs_ / "xvfb.log");
    server_ = std::move(server.process);
    display_ = server.display;
    env_ = InheritedEnvironment();
    // The program and the tools that look at it work on the program's screen.
    env_["DISPLAY"] = display_ + "." + std::to_string(screens_.program);

    Tool({"xrdb", "-merge"}, "Xft.dpi: " + std::to_string(dots_per_inch) + "\n");
    // A key that a busy machine holds up between xdotool's press and release would repeat, as a
    // key held down does.
    Tool({"xset", "r", "off"});

    // openbox manages the screen its display names.
    ChildProcess::Options window_manager = ClientOptions("openbox.log");
    const std::string managed_screen = display_ + "." + std::to_string(screens_.window_manager);
    window_manager.env["DISPLAY"] = managed_screen;
    window_manager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--config-file",
                                 WindowManagerConfig(logs_, window_rules).string()},
        window_manager);
    // A window mapped while openbox is still starting stays unmapped for good. openbox announces
    // itself early; the list of its clients comes last, as its startup ends.
    const bool managed = WaitUntil(
        [&] {
            return TryTool({"xprop", "-display", managed_screen, "-root", "_NET_CLIENT_LIST"})
                       .out.find("window id") != std::string::npos;
        },
        kPatience);
    if (!managed) {
        throw std::runtime_error("openbox did not announce itself within " + Seconds(kPatience) +
                                 "; see " + (logs_ / "openbox.log").string());
    }
}

XSession::~XSession() {
    ResumeWindowManager();
    client_.reset();
    clipboard_owners_.clear();
    window_manager_.reset();
    server_.reset();
}

void XSession::PauseWindowManager() { kill(window_manager_->Pid(), SIGSTOP); }

void XSession::ResumeWindowManager() {
    if (window_manager_) kill(window_manager_->Pid(), SIGCONT);
}

ChildProcess::Options XSession::ClientOptions(const std::string& log) const {
    ChildProcess::Options options;
    options.env = env_;
    options.log = logs_ / log;
    return options;
}

std::vector<std::string> XSession::ShownWindowsNamed(const std::string& name) {
    std::vector<std::string> named;
    std::istringstream windows(
        TryTool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}).out);
    for (std::string id; windows >> id;) {
        std::string shown = TryTool({"xdotool", "getwindowname", id}).out;
        while (!shown.empty() && shown.back() == '\n') shown.pop_back();
        if (shown == name) named.push_back(id);
    }
    return named;
}

CommandResult XSession::TryTool(const std::vector<std::string>& argv, std::string_view input,
                                Milliseconds timeout) {
    return RunCommand(argv, env_, input, timeout);
}

std::string XSession::Tool(const std::vector<std::string>& argv, std::string_view input) {
    CommandResult result = TryTool(argv, input);
    if (!result.Succeeded()) {
        throw std::runtime_error(
            "`" + Joined(argv) + "` failed (" +
            (result.status ? result.status->Describe() : std::string("timed out")) +
            "): " + result.err);
    }
    return std::move(result.out);
}

void XSession::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Tool(argv);
}

void XSession::SetClipboard(const std::string& text) {
    std::erase_if(clipboard_owners_, [](const auto& owner) { return !owner->Owning(); });
    clipboard_owners_.push_back(std::make_unique<ClipboardOwner>(display_, text));
    if (!WaitUntil([&] { return Clipboard() == text; }, kPatience)) {
        throw std::runtime_error("the clipboard did not offer its new text within " +
                                 Seconds(kPatience));
    }
    // Wine keeps a view of the X clipboard of its own and notices a new owner in its own time;
    // until then a paste gives what the program copied last, and a copy of the program's may
    // be lost. It asks the new owner what it holds as soon as it notices (twice: as it loses the
    // clipboard and as it hears of the new owner), and takes each answer into its view before it
    // turns to what it was sent next; a paste in between gets the view before.
    if (UnderWine() && !clipboard_owners_.back()->WaitForTargetsRequest(kPatience)) {
        throw std::runtime_error("Wine did not notice the clipboard's new owner within " +
                                 Seconds(kPatience));
    }
    LetWineCatchUpWithTheClipboard();
    text_requests_when_set_ = clipboard_owners_.back()->TextRequests();
}

void XSession::LetWineCatchUpWithTheClipboard() {
    if (!UnderWine() || clipboard_owners_.empty()) return;
    if (!clipboard_owners_.back()->WaitUntilTheAskerIsDone(kPatience)) {
        throw std::runtime_error(
            "Wine did not take the clipboard's last owner into its view within " +
            Seconds(kPatience));
    }
}

bool XSession::WaitUntilClipboardTextTaken(Milliseconds timeout) {
    if (clipboard_owners_.empty()) return false;
    return clipboard_owners_.back()->WaitForTextRequests(text_requests_when_set_ + 1, timeout);
}

void XSession::HoldClipboard(ClipboardOwner::Answer answer) {
    clipboard_owners_.push_back(std::make_unique<ClipboardOwner>(display_, "held", answer));
}

std::optional<std::string> XSession::Clipboard(const std::string& selection) {
    CommandResult result = TryTool({"xclip", "-o", "-selection", selection});
    if (!result.Succeeded()) return std::nullopt;
    return std::move(result.out);
}

QImage XSession::Screenshot(unsigned long window) {
    const std::string ppm =
        Tool({"import", "-silent", "-window", std::to_string(window), "-depth", "8", "ppm:-"});
    QImage image =
        QImage::fromData(QByteArray(ppm.data(), static_cast<qsizetype>(ppm.size())), "PPM");
    if (image.isNull()) throw std::runtime_error("import gave no readable screenshot");
    return image.convertToFormat(QImage::Format_RGB32);
}

XClient& XSession::Client() {
    if (!client_) client_ = std::make_unique<XClient>(display_);
    return *client_;
}

}  // namespace window_test
