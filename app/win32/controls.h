// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/batched_lines.h"
#include "app/form_controls.h"
#include "app/stored_layout.h"
#include "emblem/pixel_surface.h"

// The controls of the main window over the system's own: an edit control for Edit1, push buttons,
// a multi-line edit control for Memo1, and the window's own surface for the labels and the
// picture. Positions are on the window's client surface, which the window may scroll.

// A GDI font, deleted with its owner.
class TFont {
  public:
    explicit TFont(const app::FontSpec& stored);
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    [[nodiscard]] HFONT Handle() const { return handle_; }
    // The extent of `text` on one line.
    [[nodiscard]] SIZE Extent(std::wstring_view text) const;

  private:
    HFONT handle_;
};

// Each control knows how far the window's client surface is scrolled, to be shown in its place.
class TControl {
  public:
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Where the control lies on the client surface.
    [[nodiscard]] const app::Bounds& Bounds() const { return bounds_; }
    virtual void Place(const app::Bounds& bounds) = 0;
    // Where it is shown in the window's client area.
    [[nodiscard]] RECT ShownRect() const;

  protected:
    explicit TControl(const POINT& scroll) : scroll_(scroll) {}

    const POINT& scroll_;
    app::Bounds bounds_{};
};

// A control with a system window of its own, a child of the main window.
class TWinControl : public TControl {
  public:
    [[nodiscard]] HWND Handle() const { return handle_; }
    void Place(const app::Bounds& bounds) override;
    void SetFont(const TFont& font);

  protected:
    TWinControl(const wchar_t* window_class, DWORD style, DWORD extended_style,
                std::wstring_view text, HWND parent, int id, const POINT& scroll);

    HWND handle_;
};

// Drawn on the main window's own surface, beneath the windowed controls.
class TGraphicControl : public TControl {
  public:
    void Place(const app::Bounds& bounds) override;
    virtual void Paint(HDC dc) const = 0;

  protected:
    TGraphicControl(HWND parent, const POINT& scroll) : TControl(scroll), parent_(parent) {}
    // Asks for the control's rectangle to be drawn with the window's next paint.
    void Invalidate() const;

    HWND parent_;
};

class TLabel final : public TGraphicControl, public app::Tagged {
  public:
    // Without a colour of its own the label has the window's face colour, which is the system's
    // and may change while the program runs.
    TLabel(HWND parent, const POINT& scroll, std::wstring caption, std::optional<COLORREF> color);
    // The label draws its caption in `font`, which must outlive it.
    void SetFont(const TFont& font);
    // A label is as large as its caption on one line, its left edge kept.
    void FitToCaption();
    void Paint(HDC dc) const override;
    [[nodiscard]] const std::wstring& Caption() const { return caption_; }
    [[nodiscard]] const TFont* Font() const { return font_; }

  private:
    std::wstring caption_;
    std::optional<COLORREF> color_;
    const TFont* font_ = nullptr;
};

class TEdit final : public TWinControl, public app::EditBox {
  public:
    TEdit(HWND parent, int id, const POINT& scroll, std::wstring_view text);
    ~TEdit() override;
    [[nodiscard]] std::string Text() const override;
    void SetText(std::string_view text) override;

  private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR id, DWORD_PTR self);
    bool clicking_ = false;
};

class TButton final : public TWinControl, public app::Button {
  public:
    TButton(HWND parent, int id, const POINT& scroll, std::wstring_view caption);
    // Pressed from the keyboard: the same notification a click gives the window.
    void Click() const;
    // The same, delivered by the event loop once the caller has returned.
    void PostClick() const;
};

// The memo's line list over the edit control's own line operations. A batch is drawn once, when
// it ends, and leaves the caret, the selection and the first line shown where they were.
class TMemoLines final : public BatchedLines {
  public:
    explicit TMemoLines(HWND memo);

    // Lines less the open line.
    [[nodiscard]] int Count() const;

  protected:
    void BatchStarted() override;
    void BatchEnded(bool edited) override;

  private:
    class Store final : public LineStore {
      public:
        explicit Store(HWND memo) : memo_(memo) {}
        [[nodiscard]] int LineCount() const override;
        [[nodiscard]] std::string Line(int j) const override;
        void Replace(int first, int count, std::string_view text) override;
        void Append(std::string_view text) override;

      private:
        void ReplaceSelection(DWORD start, DWORD end, std::string_view text);
        HWND memo_;
    };

    HWND memo_;
    Store store_;
    DWORD selection_start_ = 0;
    DWORD selection_end_ = 0;
    int first_shown_ = 0;
};

class TMemo final : public TWinControl, public app::Tagged {
  public:
    TMemo(HWND parent, int id, const POINT& scroll, std::wstring_view text);
    TMemoLines& Lines() { return lines_; }

  private:
    TMemoLines lines_;
};

// A 32-bit DIB section as colours with red in the low byte.
class DibSurface final : public emblem::PixelSurface {
  public:
    DibSurface(int width, int height);
    ~DibSurface() override;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    [[nodiscard]] emblem::Color Read(int x, int y) const override;
    void Write(int x, int y, emblem::Color color) override;
    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }
    void WriteRow(int y, std::span<const emblem::Color> colors) override;

    [[nodiscard]] HBITMAP Bitmap() const { return bitmap_; }

  private:
    int width_;
    int height_;
    std::uint32_t* pixels_ = nullptr;  // top row first, 0x00RRGGBB
    HBITMAP bitmap_;
};

// The picture control. It shows its picture unscaled from its top-left corner; without one it
// draws nothing and the window shows through.
class TImage final : public TGraphicControl, public app::PictureControl, public app::Tagged {
  public:
    TImage(HWND parent, const POINT& scroll) : TGraphicControl(parent, scroll) {}
    // The drawing surface, made at the control's current size, white, on first use.
    emblem::PixelSurface& Canvas() override;
    // Redrawn with the window's next paint.
    void Changed() override { Invalidate(); }
    void Paint(HDC dc) const override;
    [[nodiscard]] const DibSurface* Picture() const { return picture_ ? &*picture_ : nullptr; }

  private:
    std::optional<DibSurface> picture_;
};
