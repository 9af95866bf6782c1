// SPDX-License-Identifier: MIT
#pragma once

#include <emscripten/val.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batched_lines.h"
#include "app/form_controls.h"
#include "emblem/pixel_surface.h"

// The page's elements as the controls the handlers see. Each keeps its element; the page's
// events reach it through TForm1.

// An <input>. Its change event is the input event of the page, or a write of another text.
class TEdit final : public app::EditBox {
  public:
    explicit TEdit(emscripten::val input);

    [[nodiscard]] std::string Text() const override;
    void SetText(std::string_view text) override;

    // The page's input event: a text that differs from the one last seen is a change.
    void Input();
    // AutoSelect: focus from the keyboard, or the page becoming active again, selects the whole
    // text; a press of the pointer only places the caret.
    void PointerDown() { pointer_down_ = true; }
    void PointerUp() { pointer_down_ = false; }
    void Focus();

    std::function<void()> OnChange;

  private:
    emscripten::val input_;
    std::string seen_;
    bool pointer_down_ = false;
};

class TButton final : public app::Button {
  public:
    explicit TButton(emscripten::val button) : button_(std::move(button)) {}
    // For a switch: what assistive technology reads as its state.
    void SetPressed(bool pressed);

  private:
    emscripten::val button_;
};

// The memo's text as lines, with a copy of its lines kept here so that a rendering reads nothing
// from the page; the copy is read again after the user has edited. The page shows the lines in
// blocks of a few dozen, each block's text a node of its own, so that the page lays out again only
// the blocks whose lines changed: a text area lays out the whole of its text on any change of it.
// The edits of a batch reach the page together at its end, in one call.
class MemoStore final : public LineStore {
  public:
    // The memo shows `text` (lines broken by CR LF).
    MemoStore(emscripten::val memo, std::string_view text);

    [[nodiscard]] int LineCount() const override;
    [[nodiscard]] std::string Line(int j) const override;
    void Replace(int first, int count, std::string_view text) override;
    void Append(std::string_view text) override;

    // Hands the edits made since the last call to the page.
    void Commit();
    // The user has changed the text.
    void Edited() { stale_ = true; }

  private:
    struct Block {
        int lines;
        int shown;  // the page's blocks it stands for until it is shown
        bool changed = true;
    };

    void Read() const;
    // The block that holds line `j`.
    [[nodiscard]] std::size_t BlockOf(int j) const;
    void Reserve(std::size_t lines);
    // Hands the page the blocks that changed.
    void Show();

    emscripten::val memo_;
    // The page's side of Read and Commit.
    emscripten::val memo_text_;
    emscripten::val edit_blocks_;
    mutable std::vector<std::string> lines_;  // the open line counted
    mutable bool stale_ = false;
    // The memo holds what the user left in it, not the blocks: they are made anew when shown.
    mutable bool remade_ = true;
    bool edited_ = false;  // since the last commit
    std::vector<Block> blocks_;
};

class TMemo final {
  public:
    TMemo(emscripten::val memo, std::string_view text)
        : store_(std::move(memo), text), lines_(store_) {}
    [[nodiscard]] app::MemoLines& Lines() { return lines_; }
    void Input() { store_.Edited(); }

  private:
    class PageLines final : public BatchedLines {
      public:
        explicit PageLines(MemoStore& store) : BatchedLines(store), store_(store) {}

      protected:
        void BatchEnded(bool /*edited*/) override { store_.Commit(); }

      private:
        MemoStore& store_;
    };

    MemoStore store_;
    PageLines lines_;
};

// The picture control: a surface in memory, in the canvas's own byte order, put on the canvas
// when it has changed.
class TImage final : public app::PictureControl, private emblem::PixelSurface {
  public:
    explicit TImage(emscripten::val canvas) : canvas_(std::move(canvas)) {}

    [[nodiscard]] emblem::PixelSurface& Canvas() override;
    void Changed() override;

  private:
    [[nodiscard]] emblem::Color Read(int x, int y) const override;
    void Write(int x, int y, emblem::Color color) override;
    void WriteRow(int y, std::span<const emblem::Color> colors) override;
    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    [[nodiscard]] bool Contains(int x, int y) const;

    emscripten::val canvas_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> rgba_;  // red in the lowest byte, as ImageData holds it
};
