// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "app/qt/application.h"

namespace bench {

// Makes the program's application object on Qt's offscreen platform, unless a platform was
// chosen; it must outlive every form.
class OffscreenApplication {
  public:
    explicit OffscreenApplication(char* program);
    ~OffscreenApplication();
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

  private:
    int argc_ = 1;
    std::array<char*, 2> argv_;
    std::unique_ptr<TApplication> application_;
};

// The main window as a normal start leaves it: built from its stored layout, shown, painted.
[[nodiscard]] std::unique_ptr<TForm1> ShowForm();

// Handles what is pending, the repaint of what changed among it.
void ProcessEvents();

// The start-up text followed by lines of numbers up to `lines` counted lines, ending with a
// line break like the start-up text.
[[nodiscard]] QString StartupTextWithLines(int lines);

// What a rendering can change in a text box: it rewrites the first lines and adds lines before
// the open line at the end. Restoring those puts the text box back as it was, without
// re-reading the lines it never touched, so a measured case stays the case it names.
class MemoSnapshot {
  public:
    explicit MemoSnapshot(const TMemo& memo);
    void Restore(TMemo& memo) const;
    [[nodiscard]] int Blocks() const { return blocks_; }

  private:
    int blocks_ = 0;
    std::vector<QString> head_;
};

}  // namespace bench
