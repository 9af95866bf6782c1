// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/process.h"
#include "tests/window/program_under_test.h"
#include "tests/window/x_session.h"

namespace window_test {

// The program under test, running on an X session, seen and driven from outside.
class ProgramWindow {
  public:
    // `launched` runs once the program is started, before the wait for its window.
    ProgramWindow(XSession& session, const Launch& launch,
                  const std::function<void()>& launched = {});
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    [[nodiscard]] unsigned long Id() const { return window_; }

    // Waits until the window has its frame, its stored outer size (or is maximised), the focus
    // and a first paint; throws, naming what never happened, when one of them does not come.
    void WaitUntilReady();

    [[nodiscard]] std::string Title();
    // The window's inside on the screen, and the window manager's frame around it.
    [[nodiscard]] QRect ClientGeometry();
    [[nodiscard]] std::optional<FrameExtents> Frame();
    // Frame and title bar included, as the program's own system has them. That is the window
    // manager's frame, except under Wine: there the window manager's frame stands in for the
    // one Win32 puts around the client area, which the program places and sizes by.
    [[nodiscard]] QRect OuterGeometry();
    // With the window manager's frame around it, as the screen shows it.
    [[nodiscard]] QRect FramedGeometry();
    // How the screen shows the window, frame included, when its outer geometry is `outer`.
    [[nodiscard]] QRect FramedFor(const QRect& outer);
    [[nodiscard]] bool Maximized();
    // Whether the window manager has it as the active window, the one the keys go to.
    [[nodiscard]] bool Active();

    [[nodiscard]] QImage Screenshot() { return session_.Screenshot(window_); }

    // Mouse and keyboard; a click goes to a point of the window's inside.
    void Click(QPoint point);
    void DoubleClickTitleBar();
    // Asks the window manager to move the window, its size kept.
    void MoveBy(QPoint by);
    void ClickCloseButton();
    // Closes or minimises it through the window manager's menu of the window.
    void CloseFromWindowMenu();
    void IconifyFromWindowMenu();
    void Keys(const std::vector<std::string>& keys);
    void Type(const std::string& text);

    // Selects everything in the focused text control and copies it; empty when nothing was
    // copied (the control held nothing to copy).
    [[nodiscard]] std::optional<std::string> CopyAll();

    // Asks the window manager for a new size of the window's inside, and waits until it has it.
    void RequestClientSize(QSize size);

    // Drags one border of the window manager's frame outwards by `by` pixels with the mouse, as
    // a hand would, and waits until the window's inside has grown by that much.
    enum class Border { kBottom, kRight };
    void DragBorder(Border border, int by);

    [[nodiscard]] pid_t Pid() const { return process_->Pid(); }
    [[nodiscard]] bool Running() { return process_->Running(); }
    std::optional<ExitStatus> WaitForExit(Milliseconds timeout) {
        return process_->WaitForExit(timeout);
    }

  private:
    // Opens the window manager's menu of the window and picks an entry by its key.
    void FromWindowMenu(const std::string& key);

    XSession& session_;
    std::unique_ptr<ChildProcess> process_;
    std::optional<FrameExtents> own_frame_;
    unsigned long window_ = 0;
};

}  // namespace window_test
