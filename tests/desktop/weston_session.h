// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <QPoint>
#include <QRect>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/temporary_folder.h"
#include "tests/window/process.h"
#include "tests/window/x_session.h"

namespace desktop_test {

using namespace window_test;

// A Wayland desktop: weston nested in a window of an X session, with Xwayland for X programs.
// Its keyboard and pointer are the X session's, so xdotool there drives it.
class WestonSession {
  public:
    explicit WestonSession(XSession& outer);
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // A client's environment with the Wayland socket, Xwayland's display, both or neither.
    [[nodiscard]] Environment ClientEnvironment(bool wayland, bool x) const;
    // Runs an X tool against Xwayland.
    [[nodiscard]] CommandResult XwaylandTool(const std::vector<std::string>& argv) const;

    // A top-level window as the compositor shows it.
    struct View {
        std::string role;  // "xdg_toplevel" for a Wayland client; an X window has none
        pid_t pid = 0;
        std::string title;
        QRect rect;  // on the output, with whatever the window draws around itself
    };
    [[nodiscard]] std::vector<View> TopLevels() const;
    // A click of the left button at a point of the output.
    void Click(QPoint point);

  private:
    void Stop();
    // Where the output's top-left corner is on the X session's screen.
    [[nodiscard]] QPoint OutputOrigin() const;

    XSession& outer_;
    TemporaryFolder runtime_{"weston"};
    std::string socket_;
    std::unique_ptr<ChildProcess> weston_;
    std::string x_display_;
};

}  // namespace desktop_test
