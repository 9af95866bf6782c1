// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <chrono>
#include <memory>
#include <optional>

// Asks the X11 window manager what frame it would put around a new window of this program,
// before the program's own window exists, so that the window can be made at its final size.
// The window manager answers while the window is being built.
class X11FrameQuestion {
  public:
    // Asks, where Qt runs on X11 and the window manager offers the request.
    explicit X11FrameQuestion(std::chrono::milliseconds timeout);
    ~X11FrameQuestion();
    X11FrameQuestion(const X11FrameQuestion&) = delete;
    X11FrameQuestion& operator=(const X11FrameQuestion&) = delete;

    // The frame, waiting for it until `timeout` after the question at most; nothing when it was
    // not asked or not answered in time.
    [[nodiscard]] std::optional<QMargins> Answer();

  private:
    struct Asked;
    std::unique_ptr<Asked> asked_;
};
