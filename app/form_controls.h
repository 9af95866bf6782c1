// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "emblem/pixel_surface.h"
#include "triangle/line_list.h"

// What the window's handlers see of its controls. Each front end's controls implement these;
// the handlers reach nothing else of the toolkit.
namespace app {

// A plain value a control carries for the program, with no behaviour of its own.
struct Tagged {
    int Tag = 0;
};

class EditBox : public Tagged {
  public:
    virtual ~EditBox() = default;
    [[nodiscard]] virtual std::string Text() const = 0;  // UTF-8
    // As much of the text's start as decides its row count (triangle::DecidingLength), UTF-8:
    // a box that may hold megabytes reads no more than that for each change.
    [[nodiscard]] virtual std::string DecidingText() const { return Text(); }

    // Writing the text the box holds already is no change and raises nothing; any other text
    // raises the box's change event once, before this returns.
    virtual void SetText(std::string_view text) = 0;
};

class Button : public Tagged {
  public:
    virtual ~Button() = default;
};

// The memo's lines. A batch of edits between BeginUpdate and EndUpdate is shown with one
// repaint; batches nest.
class MemoLines : public triangle::LineList {
  public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

// The picture control. Its drawing surface is made at the control's size, white, on first use
// and kept from then on; Changed() asks for a redraw with the window's next paint.
class PictureControl {
  public:
    virtual ~PictureControl() = default;
    [[nodiscard]] virtual emblem::PixelSurface& Canvas() = 0;
    virtual void Changed() = 0;
};

}  // namespace app
