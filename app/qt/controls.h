// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/form_controls.h"
#include "app/qt/single_line_edit.h"
#include "emblem/pixel_surface.h"

// The controls of the main window, each a Qt widget with what the window's handlers expect of
// it, and the few behaviours the stored layout counts on.

class TLabel final : public QLabel, public app::Tagged {
  public:
    explicit TLabel(QWidget* parent);
    // A label is as large as its caption on one line, its left edge kept.
    void FitToCaption();
};

class TEdit final : public SingleLineEdit, public app::EditBox {
  public:
    explicit TEdit(QWidget* parent) : SingleLineEdit(parent) {}
    [[nodiscard]] std::string Text() const override;
    [[nodiscard]] std::string DecidingText() const override;
    void SetText(std::string_view text) override;
    // The box is one line of its font high, whatever height it is given.

    void FitHeightToFont();

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

class TButton final : public QPushButton, public app::Button {
  public:
    explicit TButton(QWidget* parent);

    // A switch shows its tag to assistive technology as a checked state; on screen it stays a
    // plain push button.
    void MakeSwitch() { switch_ = true; }
    // Checked exactly while the tag is 1, as the handlers count a switch on; nothing for a plain
    // button.
    [[nodiscard]] std::optional<bool> Checked() const {
        if (!switch_) return std::nullopt;
        return Tag == 1;
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool switch_ = false;
};

// The memo's scroll bars. The style takes about a millisecond to draw one, as long as the rest of
// the window's first paint; a scroll bar keeps what it drew and shows it again while nothing it
// shows has changed. Under the pointer it is drawn afresh, as the style shows hover and presses.
class TScrollBar final : public QScrollBar {
  public:
    TScrollBar(Qt::Orientation orientation, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Looks {
        const QStyle* style;
        QSize size;
        qreal pixel_ratio;
        QStyle::State state;
        qint64 palette;
        Qt::LayoutDirection direction;
        int minimum, maximum, position, value, single_step, page_step;
        bool upside_down;
        bool operator==(const Looks&) const = default;
    };
    [[nodiscard]] Looks LooksOf(const QStyleOptionSlider& option) const;

    QPixmap drawn_;
    std::optional<Looks> drawn_looks_;
};

class TMemo;

// The memo's lines over its document, one block a line. Edits change only the blocks they touch
// and stay out of the undo history; call BeginUpdate/EndUpdate around a batch.
class TMemoLines final : public app::MemoLines {
  public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    void Add(std::string_view s) override;
    [[nodiscard]] std::string Get(int j) const override;
    void Put(int j, std::string_view s) override;
    [[nodiscard]] int Lines() const override;

    // Lines less the open line.
    [[nodiscard]] int Count() const;

    void BeginUpdate() override;
    void EndUpdate() override;

  private:
    void OpenEdit(bool at_end);
    void CloseEdit();
    // Where an empty line is best added when the text ends with an open line.
    [[nodiscard]] int EmptyTailTop(const QTextBlock& last) const;

    TMemo& memo_;
    int depth_ = 0;
    bool undo_was_enabled_ = true;
    // Edits at the end and at the top go in separate batches so that the layout only revisits
    // the lines that changed, not everything in between.
    std::optional<bool> open_batch_at_end_;
};

class TMemo final : public QPlainTextEdit, public app::Tagged {
  public:
    explicit TMemo(QWidget* parent);
    TMemoLines& Lines() { return lines_; }

  protected:
    void insertFromMimeData(const QMimeData* source) override;

  private:
    friend class TMemoLines;
    TMemoLines lines_{*this};
    QTextCursor batch_;
};

// The picture surface seen as colours with red in the low byte.
class ImageSurface final : public emblem::PixelSurface {
  public:
    explicit ImageSurface(QImage& image) : image_(image) {}
    [[nodiscard]] emblem::Color Read(int x, int y) const override;
    void Write(int x, int y, emblem::Color color) override;
    [[nodiscard]] int Width() const override { return image_.width(); }
    [[nodiscard]] int Height() const override { return image_.height(); }
    void WriteRow(int y, std::span<const emblem::Color> colors) override;

  private:
    QImage& image_;
};

// The picture control. It shows its picture unscaled from its top-left corner; without one it
// draws nothing and the window shows through.
class TImage final : public QWidget, public app::PictureControl, public app::Tagged {
  public:
    explicit TImage(QWidget* parent);
    // The drawing surface, made at the control's current size, white, on first use.
    emblem::PixelSurface& Canvas() override;
    // Tells the control its picture changed; it is redrawn with the window's next paint.
    void Changed() override { update(); }
    // The picture, once there is one.
    [[nodiscard]] const QImage* Picture() const { return picture_ ? &*picture_ : nullptr; }
    [[nodiscard]] bool HasPicture() const { return picture_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QImage> picture_;
    std::optional<ImageSurface> surface_;
};
