// SPDX-License-Identifier: MIT
#include "tests/window/program_window.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tests/window/clipboard_owner.h"
#include "tests/window/expected.h"

namespace window_test {
namespace {

// A number from a line of xwininfo's report, such as "  Width: 694".
std::optional<int> Field(const std::string& report, const std::string& name) {
    const std::size_t at = report.find(name);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream rest(report.substr(at + name.size()));
    int value = 0;
    if (!(rest >> value)) return std::nullopt;
    return value;
}

std::string Arg(int value) { return std::to_string(value); }

// Wine makes its services in a fresh copy of the prefix before the program's window appears.
constexpr Milliseconds kShowingTime = 2 * kPatience;

ChildProcess::Options WithLaunchEnvironment(ChildProcess::Options options, const Launch& launch) {
    for (const auto& [name, value] : launch.environment) options.env[name] = value;
    return options;
}

}  // namespace

ProgramWindow::ProgramWindow(XSession& session, const Launch& launch,
                             const std::function<void()>& launched)
    : session_(session),
      process_(std::make_unique<ChildProcess>(
          launch.argv, WithLaunchEnvironment(session.ClientOptions("program.log"), launch))),
      own_frame_(launch.own_frame) {
    if (launched) launched();
    std::string found;
    const bool shown = WaitUntil(
        [&] {
            if (!process_->Running()) return true;
            // Not the Windows program's task bar window, "varnek2009".
            const std::vector<std::string> named = session_.ShownWindowsNamed("VARNEK2009");
            if (!named.empty()) found = named.front();
            return !found.empty();
        },
        kShowingTime, 50ms);
    if (!process_->Running()) {
        throw std::runtime_error("the program ended before showing its window (" +
                                 process_->WaitForExit(0ms)->Describe() + "); see " +
                                 (session.Logs() / "program.log").string());
    }
    if (!shown) {
        std::string seen;
        std::istringstream windows(
            session_.TryTool({"xdotool", "search", "--name", "^VARNEK2009$"}).out);
        for (std::string id; windows >> id;) {
            seen += "\n" + session_.TryTool({"xwininfo", "-id", id}).out +
                    session_.TryTool({"xprop", "-id", id, "WM_STATE", "_NET_WM_STATE"}).out;
        }
        throw std::runtime_error("no visible window titled VARNEK2009 on " + session.Display() +
                                 " within " + Seconds(kShowingTime) +
                                 "; windows of that name:" + seen);
    }
    window_ = std::stoul(found);
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::WaitUntilReady() {
    const auto expect = [](bool happened, const std::string& what) {
        if (!happened) throw std::runtime_error(what + " within " + Seconds(kPatience));
    };
    // A window on a screen that no window manager manages gets no frame and is nobody's active
    // window.
    if (session_.ManagesTheProgramsScreen()) {
        expect(WaitUntil([this] { return Frame().has_value(); }, kPatience),
               "openbox put no frame around the window");
        expect(WaitUntil(
                   [this] { return OuterGeometry().size() == kStoredWindow.size() || Maximized(); },
                   kPatience),
               "the window took neither its stored outer size nor a maximised one");
        expect(WaitUntil([this] { return Active(); }, kPatience),
               "the window manager did not make the window the active one");
    }
    // The title band is the first thing a finished paint shows.
    expect(WaitUntil(
               [this] {
                   const QImage shot = Screenshot();
                   for (int y = 0; y < shot.height(); ++y) {
                       for (int x = 0; x < shot.width(); ++x) {
                           if (shot.pixel(x, y) == qRgb(0, 255, 255)) return true;
                       }
                   }
                   return false;
               },
               kPatience, 50ms),
           "the window showed no paint (no title band)");
}

std::string ProgramWindow::Title() {
    std::string name = session_.Tool({"xdotool", "getwindowname", std::to_string(window_)});
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

QRect ProgramWindow::ClientGeometry() {
    const std::string report = session_.Tool({"xwininfo", "-id", std::to_string(window_)});
    const auto x = Field(report, "Absolute upper-left X:");
    const auto y = Field(report, "Absolute upper-left Y:");
    const auto width = Field(report, "Width:");
    const auto height = Field(report, "Height:");
    if (!x || !y || !width || !height) throw std::runtime_error("unreadable xwininfo: " + report);
    return {*x, *y, *width, *height};
}

std::optional<FrameExtents> ProgramWindow::Frame() {
    const std::string report =
        session_.TryTool({"xprop", "-id", std::to_string(window_), "_NET_FRAME_EXTENTS"}).out;
    const std::size_t equals = report.find('=');
    if (equals == std::string::npos) return std::nullopt;
    std::string values = report.substr(equals + 1);
    std::replace(values.begin(), values.end(), ',', ' ');
    std::istringstream in(values);
    FrameExtents frame;
    if (!(in >> frame.left >> frame.right >> frame.top >> frame.bottom)) return std::nullopt;
    return frame;
}

QRect ProgramWindow::OuterGeometry() {
    if (!own_frame_) return FramedGeometry();
    const FrameExtents& frame = *own_frame_;
    return ClientGeometry().adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
}

QRect ProgramWindow::FramedFor(const QRect& outer) {
    if (!own_frame_) return outer;
    const FrameExtents& own = *own_frame_;
    const FrameExtents shown = Frame().value_or(FrameExtents{});
    return outer.adjusted(own.left - shown.left, own.top - shown.top, shown.right - own.right,
                          shown.bottom - own.bottom);
}

QRect ProgramWindow::FramedGeometry() {
    const QRect client = ClientGeometry();
    const FrameExtents frame = Frame().value_or(FrameExtents{});
    return client.adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
}

bool ProgramWindow::Maximized() {
    const std::string state =
        session_.TryTool({"xprop", "-id", std::to_string(window_), "_NET_WM_STATE"}).out;
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

bool ProgramWindow::Active() {
    const CommandResult active = session_.TryTool({"xdotool", "getactivewindow"});
    return active.Succeeded() && std::stoul(active.out) == window_;
}

void ProgramWindow::Click(QPoint point) {
    // "click" would wait a tenth of a second after the press.
    session_.Xdotool({"mousemove", "--window", std::to_string(window_), Arg(point.x()),
                      Arg(point.y()), "mousedown", "1", "mouseup", "1"});
}

void ProgramWindow::DoubleClickTitleBar() {
    const QRect client = ClientGeometry();
    const int title_middle = client.top() - Frame().value_or(FrameExtents{}).top / 2;
    session_.Xdotool({"mousemove", Arg(client.center().x()), Arg(title_middle), "click", "--repeat",
                      "2", "--delay", "60", "1"});
}

void ProgramWindow::MoveBy(QPoint by) {
    // A drag of the title bar does the same, but openbox may miss a drag that xdotool sends
    // faster than a hand could.
    const QPoint to = ClientGeometry().topLeft() + by;
    session_.Xdotool({"windowmove", std::to_string(window_), Arg(to.x()), Arg(to.y())});
}

void ProgramWindow::ClickCloseButton() {
    // openbox puts the close button last in the title bar, square, as high as the bar.
    const QRect outer = FramedGeometry();
    const FrameExtents frame = Frame().value_or(FrameExtents{});
    const int x = outer.right() - frame.right - frame.top / 2;
    const int y = outer.top() + frame.top / 2;
    session_.Xdotool({"mousemove", Arg(x), Arg(y), "mousedown", "1", "mouseup", "1"});
}

void ProgramWindow::CloseFromWindowMenu() { FromWindowMenu("c"); }  // its "Close"

void ProgramWindow::IconifyFromWindowMenu() { FromWindowMenu("n"); }  // its "Iconify"

void ProgramWindow::FromWindowMenu(const std::string& key) {
    // openbox's menu takes the keyboard once it is open; a key sent before could reach the window.
    XClient& client = session_.Client();
    const std::vector<unsigned long> before = client.ShownOnRoot();
    Keys({"alt+space"});
    const auto menu_shown = [&] {
        const std::vector<unsigned long> now = client.ShownOnRoot();
        return std::any_of(now.begin(), now.end(), [&](unsigned long window) {
            return std::find(before.begin(), before.end(), window) == before.end();
        });
    };
    if (!WaitUntil(menu_shown, kPatience)) {
        throw std::runtime_error("openbox showed no window menu within " + Seconds(kPatience));
    }
    Keys({key});
}

void ProgramWindow::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"key", "--delay", "5"};
    args.insert(args.end(), keys.begin(), keys.end());
    session_.Xdotool(args);
}

void ProgramWindow::Type(const std::string& text) {
    session_.Xdotool({"type", "--delay", "5", "--", text});
}

std::optional<std::string> ProgramWindow::CopyAll() {
    // A copy shows as a new owner of the clipboard. Nothing of the test's own goes there first: a
    // paste the program is still fetching would get that instead, and Wine, taking the new owner
    // on in its own time, could drop the copy for it. For the same reason Wine is let finish
    // with the test's last owner first.
    session_.LetWineCatchUpWithTheClipboard();
    ClipboardWatch watch(session_.Display());
    Keys({"ctrl+a", "ctrl+c"});
    if (!watch.WaitForNewOwner(kPatience)) return std::nullopt;
    return session_.Clipboard();
}

void ProgramWindow::RequestClientSize(QSize size) {
    session_.Xdotool(
        {"windowsize", std::to_string(window_), Arg(size.width()), Arg(size.height())});
    WaitUntil([&] { return ClientGeometry().size() == size; }, kPatience);
}

void ProgramWindow::DragBorder(Border border, int by) {
    const QRect client = ClientGeometry();
    const FrameExtents frame = Frame().value_or(FrameExtents{});
    const bool bottom = border == Border::kBottom;
    // The middle of the border, which openbox drags as that edge alone.
    const QPoint grip = bottom ? QPoint(client.center().x(), client.bottom() + 1 + frame.bottom / 2)
                               : QPoint(client.right() + 1 + frame.right / 2, client.center().y());
    const auto grown = [&](int pixels) {
        return client.size() + (bottom ? QSize(0, pixels) : QSize(pixels, 0));
    };
    session_.Xdotool({"mousemove", Arg(grip.x()), Arg(grip.y()), "mousedown", "1"});
    // Step by step, each once the window has followed the one before, as a hand moves. The first
    // move past openbox's drag threshold may only start its resize, from the point pressed, and
    // the window then follows from the move after it on.
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
        const int pixels = by * step / kSteps;
        const QPoint to = grip + (bottom ? QPoint(0, pixels) : QPoint(pixels, 0));
        session_.Xdotool({"mousemove", Arg(to.x()), Arg(to.y())});
        if (step > 1) {
            WaitUntil([&] { return ClientGeometry().size() == grown(pixels); }, kPatience);
        }
    }
    session_.Xdotool({"mouseup", "1"});
}

}  // namespace window_test
