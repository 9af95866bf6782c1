// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>

#include "app/form_handlers.h"
#include "app/guarded_handler.h"
#include "app/show_state.h"
#include "app/stored_layout.h"
#include "app/win32/accessibility.h"
#include "app/win32/controls.h"
#include "app/win32/escaped_error.h"

// The main window. It keeps no state of its own beyond what its controls hold: the row count in
// Edit1's tag, the auto mode in Button2's tag, the triangle in Memo1 and the emblem in Image1.
class TForm1 final {
  public:
    // Builds the window from its stored layout, fitted to a screen of `pixels_per_inch`; the
    // window exists and is hidden.
    TForm1(HINSTANCE instance, int pixels_per_inch);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button2 = nullptr;
    TMemo* Memo1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label2 = nullptr;

    void Edit1Change(HWND Sender);
    void Button2Click(HWND Sender);
    void Button1Click(HWND Sender);
    void FormCanResize(HWND Sender, int& NewWidth, int& NewHeight, bool& Resize);

    [[nodiscard]] HWND Handle() const { return handle_; }
    // The window of this class that `window` is or lies in, if any.
    [[nodiscard]] static TForm1* Containing(HWND window);

    // Shows the window the first time, as the system asked.
    void ShowFirst(app::ShowState state);

    // The keys the window takes before its controls see them: Tab and Shift+Tab from control to
    // control, Enter on a button, Ctrl+A in a text control. True when `message` was one of them.
    bool DialogKey(const MSG& message);

    // The layout as applied, after fitting it to the screen.
    [[nodiscard]] const app::Layout& AppliedLayout() const { return layout_; }
    // Each control in layout order, where it lies on the window's client surface.
    [[nodiscard]] const TControl& Control(app::ControlIndex index) const {
        return *controls_[index];
    }
    // The extent of the controls; the window scrolls when its client area is smaller.
    [[nodiscard]] SIZE Extent() const { return extent_; }
    [[nodiscard]] POINT ScrollPosition() const { return scroll_; }

    // Runs a handler as the event loop runs one: an error that escapes it is shown in the
    // application's error box, and the window goes on.
    template <typename Handler>
    void Guarded(Handler handler);

  private:
    template <typename Object>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

    void ApplyForm(HINSTANCE instance, const app::FormRecord& form);
    std::unique_ptr<TControl> CreateControl(const app::ControlRecord& record, int id);
    void FitToScreen(int pixels_per_inch);

    void Command(HWND from, UINT code);
    [[nodiscard]] bool TakesNewSize(const WINDOWPOS& position) const;
    void Paint();
    void PaintControls(HDC dc) const;
    void PrintClient(HDC dc, LPARAM what) const;
    void Activated(bool active);
    void WatchSystemWindow(bool active);
    void FocusNext(HWND from, bool backwards);
    [[nodiscard]] HWND FirstInTabOrder() const;

    void UpdateScrollBars();
    void Scroll(int bar, int request);
    void ScrollTo(POINT position);

    ComApartment apartment_;  // before the window, which hands objects out of it
    HWND handle_ = nullptr;
    app::Layout layout_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TFont> label1_font_;
    std::array<std::unique_ptr<TControl>, app::kControlCount> controls_;  // in layout order
    std::array<TWinControl*, app::kControlCount> tab_order_{};
    std::size_t focusable_ = 0;
    std::optional<app::FormHandlers> handlers_;  // once the controls are there
    bool can_resize_bound_ = false;
    bool edit_change_bound_ = false;
    SIZE shown_size_{};  // the window's size while it is not minimised
    HWND focused_ = nullptr;
    POINT scroll_{};
    SIZE extent_{};
    bool updating_scroll_bars_ = false;
    bool has_x_window_ = false;  // under Wine, once its X window has been seen
};

template <typename Handler>
void TForm1::Guarded(Handler handler) {
    app::RunGuarded(handler, ShowEscapedError);
}
