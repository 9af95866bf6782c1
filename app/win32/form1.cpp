// SPDX-License-Identifier: MIT
#include "app/win32/form1.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "app/layout_scaling.h"
#include "app/win32/application.h"
#include "app/win32/win32_text.h"
#include "app/win32/window_class.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
// Control ids start past those the dialog manager gives a meaning (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 100;
// How far one step of a scroll bar's arrows moves the window's client surface.
constexpr int kScrollStep = 8;
// The property that holds a window's X window under Wine.
constexpr wchar_t kWineXWindow[] = L"__wine_x11_whole_window";
constexpr UINT_PTR kSystemWindowTimer = 1;

// The line height of a font as the window reports it for the text "0".
int LineHeight(const TFont& font) { return font.Extent(L"0").cy; }

app::FontSpec FittedFont(const app::Layout& stored, int pixels_per_inch) {
    return {stored.form.font.name, app::ScaledFontHeight(stored, pixels_per_inch)};
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, int pixels_per_inch) : layout_(app::kStoredLayout) {
    ApplyForm(instance, layout_.form);
    for (std::size_t i = 0; i < app::kControlCount; ++i) {
        controls_[i] = CreateControl(layout_.controls[i], kFirstControlId + static_cast<int>(i));
        if (const auto* windowed = dynamic_cast<TWinControl*>(controls_[i].get())) {
            MakeAccessible(windowed->Handle(), i);
        }
        const int order = layout_.controls[i].tab_order;
        if (order >= 0) {
            tab_order_[static_cast<std::size_t>(order)] =
                dynamic_cast<TWinControl*>(controls_[i].get());
            ++focusable_;
        }
    }
    handlers_.emplace(*Edit1, *Button2, Memo1->Lines(), *Image1);
    FitToScreen(pixels_per_inch);
}

TForm1::~TForm1() {
    if (handle_) DestroyWindow(handle_);
}

void TForm1::ApplyForm(HINSTANCE instance, const app::FormRecord& form) {
    // The window has no icon of its own and shows the application's.
    RegisterTopLevelClass(instance, kWindowClass, ObjectWindowProc<TForm1>,
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Win32 takes the outer size as such. The window's stored size is set before OnCanResize is
    // bound, while it has no system window yet: it comes with the system window.
    // Owned by the application's window, which stands for the program in the task bar.
    CreateWindowExW(0, kWindowClass, Widen(form.caption).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, form.bounds.left, form.bounds.top,
                    form.bounds.width, form.bounds.height,
                    Application ? Application->Handle() : nullptr, nullptr, instance, this);
    if (!handle_) throw std::runtime_error("Cannot make the main window");
    RECT outer{};
    GetWindowRect(handle_, &outer);
    shown_size_ = {outer.right - outer.left, outer.bottom - outer.top};
    font_ = std::make_unique<TFont>(form.font);
    can_resize_bound_ = true;
}

std::unique_ptr<TControl> TForm1::CreateControl(const app::ControlRecord& record, int id) {
    const std::wstring text = Widen(record.text);
    std::unique_ptr<TControl> control;
    switch (record.control_class) {
        case app::ControlClass::kLabel: {
            const std::optional<COLORREF> color =
                record.color ? std::optional(ToColorRef(*record.color)) : std::nullopt;
            auto label = std::make_unique<TLabel>(handle_, scroll_, text, color);
            label->Place(record.bounds);
            if (record.font) label1_font_ = std::make_unique<TFont>(*record.font);
            label->SetFont(record.font ? *label1_font_ : *font_);
            (record.name == "Label1" ? Label1 : Label2) = label.get();
            control = std::move(label);
            break;
        }
        case app::ControlClass::kImage: {
            auto image = std::make_unique<TImage>(handle_, scroll_);
            image->Place(record.bounds);
            Image1 = image.get();
            control = std::move(image);
            break;
        }
        case app::ControlClass::kEdit: {
            // The text comes with the control, before OnChange is bound: loading runs no handler.
            auto edit = std::make_unique<TEdit>(handle_, id, scroll_, text);
            edit->Tag = record.tag;
            edit->Place(record.bounds);
            edit->SetFont(*font_);
            Edit1 = edit.get();
            edit_change_bound_ = true;
            control = std::move(edit);
            break;
        }
        case app::ControlClass::kButton: {
            auto button = std::make_unique<TButton>(handle_, id, scroll_, text);
            button->Place(record.bounds);
            button->SetFont(*font_);
            button->Tag = record.tag;
            (record.name == "Button1" ? Button1 : Button2) = button.get();
            control = std::move(button);
            break;
        }
        case app::ControlClass::kMemo: {
            auto memo = std::make_unique<TMemo>(handle_, id, scroll_, text);
            memo->Place(record.bounds);
            memo->SetFont(*font_);
            Memo1 = memo.get();
            control = std::move(memo);
            break;
        }
    }
    return control;
}

void TForm1::FitToScreen(int pixels_per_inch) {
    const app::Layout& stored = app::kStoredLayout;
    if (pixels_per_inch != stored.form.pixels_per_inch) {
        font_ = std::make_unique<TFont>(FittedFont(stored, pixels_per_inch));
    }
    const int line_height = LineHeight(*font_);
    layout_ = app::ScaleLayout(stored, pixels_per_inch, line_height);
    if (layout_.controls[app::kLabel1].font != stored.controls[app::kLabel1].font) {
        label1_font_ = std::make_unique<TFont>(*layout_.controls[app::kLabel1].font);
    }
    for (std::size_t i = 0; i < app::kControlCount; ++i) {
        controls_[i]->Place(layout_.controls[i].bounds);
        if (auto* windowed = dynamic_cast<TWinControl*>(controls_[i].get())) {
            windowed->SetFont(*font_);
        }
    }
    Label1->SetFont(*label1_font_);
    Label2->SetFont(*font_);
    Label1->FitToCaption();
    Label2->FitToCaption();
    // The edit box is one line of its font high plus its border, whatever height it is given.
    app::Bounds edit = Edit1->Bounds();
    edit.height = line_height + 8;
    Edit1->Place(edit);

    extent_ = {};
    for (const auto& control : controls_) {
        const app::Bounds& b = control->Bounds();
        extent_.cx = std::max(extent_.cx, static_cast<LONG>(b.left + b.width));
        extent_.cy = std::max(extent_.cy, static_cast<LONG>(b.top + b.height));
    }
    UpdateScrollBars();
}

TForm1* TForm1::Containing(HWND window) {
    const HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!top) return nullptr;
    wchar_t name[std::size(kWindowClass)]{};
    if (GetClassNameW(top, name, static_cast<int>(std::size(name))) == 0) return nullptr;
    if (std::wstring_view(name) != kWindowClass) return nullptr;
    return reinterpret_cast<TForm1*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

// Sender is not needed: each handler works on this window's own controls.
void TForm1::Edit1Change(HWND) { handlers_->Edit1Change(); }

void TForm1::Button2Click(HWND) {
    handlers_->Button2Click();
    AnnounceCheckedChange(Button2->Handle());
}

void TForm1::Button1Click(HWND) { handlers_->Button1Click(); }

void TForm1::FormCanResize(HWND, int& NewWidth, int& NewHeight, bool& Resize) {
    handlers_->FormCanResize(NewWidth, NewHeight, Resize);
}

void TForm1::ShowFirst(app::ShowState state) {
    // A window manager gives this window, which the task bar leaves out, no focus as it appears;
    // the focus comes through the application's window, which hands what it is offered on to the
    // active window, and Wine can hand it only to a window the window manager has shown already.
    // So the application's window comes onto the screen only once this window is shown.
    switch (state) {
        case app::ShowState::kMaximized:
            if (Application) Application->ShowOffScreen();
            // The maximised size is proposed as the window is first shown, so it paints first.
            ShowWindow(handle_, SW_SHOWMAXIMIZED);
            if (Application) Application->Show();
            break;
        case app::ShowState::kMinimizedNoActivate:
            // The application is minimised instead; the window shows when it is restored.
            if (Application) Application->Minimize(handle_, false);
            break;
        case app::ShowState::kNormal:
            if (Application) Application->ShowOffScreen();
            // Not by ShowWindow: its first call in a process may follow the start-up information
            // instead of what it is told, and every show command but those two starts normal.
            SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            if (Application) Application->Show();
            break;
    }
}

LRESULT TForm1::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            Command(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
            return 0;
        case WM_WINDOWPOSCHANGING: {
            const auto& position = *reinterpret_cast<const WINDOWPOS*>(lparam);
            if (TakesNewSize(position)) {
                int width = position.cx;
                int height = position.cy;
                bool resize = true;
                Guarded([&] { FormCanResize(handle_, width, height, resize); });
            }
            break;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto& position = *reinterpret_cast<const WINDOWPOS*>(lparam);
            if (!(position.flags & SWP_NOSIZE) && !IsIconic(handle_)) {
                shown_size_ = {position.cx, position.cy};
            }
            break;
        }
        case WM_SIZE:
            UpdateScrollBars();
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wparam));
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wparam));
            return 0;
        case WM_MOUSEWHEEL:
            for (int notch = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA; notch != 0;
                 notch += notch > 0 ? -1 : 1) {
                Scroll(SB_VERT, notch > 0 ? SB_LINEUP : SB_LINEDOWN);
            }
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_PRINTCLIENT:
            PrintClient(reinterpret_cast<HDC>(wparam), lparam);
            return 0;
        case WM_SYSCOLORCHANGE:
            // The system's controls learn of new colours only from their window; the labels and
            // the window's face take the system's colours as they are painted.
            for (const auto& control : controls_) {
                if (const auto* windowed = dynamic_cast<const TWinControl*>(control.get())) {
                    SendMessageW(windowed->Handle(), WM_SYSCOLORCHANGE, wparam, lparam);
                }
            }
            RedrawWindow(handle_, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return 0;
        case WM_SYSCOMMAND:
            // Minimising the main window minimises the application, as its task bar entry shows.
            if ((wparam & 0xFFF0) == SC_MINIMIZE && Application) {
                Application->Minimize(handle_, true);
                return 0;
            }
            break;
        case WM_ACTIVATE:
            Activated(LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam));
            WatchSystemWindow(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case WM_TIMER:
            if (wparam == kSystemWindowTimer && !GetPropW(handle_, kWineXWindow)) {
                DestroyWindow(handle_);  // the window's end is the program's
            }
            return 0;
        case WM_SETFOCUS:
            SetFocus(focused_ ? focused_ : FirstInTabOrder());
            return 0;
        case WM_GETOBJECT:
            if (const std::optional<LRESULT> answer =
                    AccessibleObject(handle_, kFormClient, wparam, lparam)) {
                return *answer;
            }
            break;
        case WM_DESTROY:
            if (Application && Application->MainForm() == this) PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, wparam, lparam);
}

void TForm1::Command(HWND from, UINT code) {
    if (!from) return;
    if (from == Edit1->Handle() && code == EN_CHANGE && edit_change_bound_) {
        Guarded([&] { Edit1Change(from); });
    } else if (from == Button1->Handle() && code == BN_CLICKED) {
        Guarded([&] { Button1Click(from); });
    } else if (from == Button2->Handle() && code == BN_CLICKED) {
        Guarded([&] { Button2Click(from); });
    }
}

// Before the shown window takes a new size: a border drag, maximising, restoring from maximised,
// and the first showing when that is maximised. Not a move, not minimising, and not restoring
// from minimised, which brings the window back at the size it had.
bool TForm1::TakesNewSize(const WINDOWPOS& position) const {
    if (!can_resize_bound_ || (position.flags & SWP_NOSIZE)) return false;
    if (IsIconic(handle_)) return false;
    if (!IsWindowVisible(handle_) && !(position.flags & SWP_SHOWWINDOW)) return false;
    return position.cx != shown_size_.cx || position.cy != shown_size_.cy;
}

void TForm1::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(handle_, &paint);
    PaintControls(dc);
    EndPaint(handle_, &paint);
}

void TForm1::PaintControls(HDC dc) const {
    for (const auto& control : controls_) {
        if (const auto* graphic = dynamic_cast<const TGraphicControl*>(control.get())) {
            graphic->Paint(dc);
        }
    }
}

// Drawn into a context of someone else's, as a capture of the window asks (PrintWindow).
void TForm1::PrintClient(HDC dc, LPARAM what) const {
    if (what & PRF_ERASEBKGND) {
        RECT client{};
        GetClientRect(handle_, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (what & PRF_CLIENT) PaintControls(dc);
}

// Focus comes back to the control that had it; the first time, to the first in tab order.
void TForm1::Activated(bool active) {
    if (active) {
        SetFocus(focused_ ? focused_ : FirstInTabOrder());
        return;
    }
    const HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus)) focused_ = focus;
}

// Under Wine the window is an X window, which another X client may destroy: Wine then forgets
// it without a word to the program, which would run on without a window. Wine's property for
// the X window goes with it. A window loses the focus as it is destroyed, and one that is not
// active may be destroyed unseen, so an inactive window looks for it now and then.
void TForm1::WatchSystemWindow(bool active) {
    const bool has_x_window = GetPropW(handle_, kWineXWindow) != nullptr;
    // The application's window hands the activation back to this one, gone or not.
    if (has_x_window_ && !has_x_window) {
        PostMessageW(handle_, WM_CLOSE, 0, 0);
        return;
    }
    has_x_window_ |= has_x_window;
    if (active) {
        KillTimer(handle_, kSystemWindowTimer);
    } else if (has_x_window_) {
        SetTimer(handle_, kSystemWindowTimer, 250, nullptr);
    }
}

HWND TForm1::FirstInTabOrder() const { return focusable_ ? tab_order_[0]->Handle() : handle_; }

void TForm1::FocusNext(HWND from, bool backwards) {
    if (focusable_ == 0) return;
    std::size_t at = 0;
    bool found = false;
    for (std::size_t i = 0; i < focusable_; ++i) {
        if (tab_order_[i]->Handle() == from) {
            at = i;
            found = true;
        }
    }
    const std::size_t next = !found      ? (backwards ? focusable_ - 1 : 0)
                             : backwards ? (at + focusable_ - 1) % focusable_
                                         : (at + 1) % focusable_;
    SetFocus(tab_order_[next]->Handle());
}

bool TForm1::DialogKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message.wParam) {
        case VK_TAB:
            if (control || alt) return false;
            FocusNext(message.hwnd, shift);
            return true;
        case VK_RETURN:  // the main Enter key and the keypad's alike
            if (control || alt || shift) return false;
            for (const TButton* button : {Button1, Button2}) {
                if (message.hwnd != button->Handle()) continue;
                const bool repeated = (message.lParam & (1 << 30)) != 0;
                if (!repeated) button->Click();
                return true;
            }
            return false;
        case 'A':
            // Not every system's edit controls select everything on Ctrl+A by themselves.
            if (!control || alt || shift) return false;
            if (message.hwnd != Edit1->Handle() && message.hwnd != Memo1->Handle()) return false;
            SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
            return true;
        default:
            return false;
    }
}

// The window's own scroll bars, when its client area is smaller than the controls' extent. One
// bar takes room from the other direction, which may then need its bar too.
void TForm1::UpdateScrollBars() {
    if (updating_scroll_bars_ || !handle_) return;
    updating_scroll_bars_ = true;
    RECT client{};
    GetClientRect(handle_, &client);
    const LONG style = GetWindowLongW(handle_, GWL_STYLE);
    const int bar_width = GetSystemMetrics(SM_CXVSCROLL);
    const int bar_height = GetSystemMetrics(SM_CYHSCROLL);
    int width = client.right + ((style & WS_VSCROLL) ? bar_width : 0);
    int height = client.bottom + ((style & WS_HSCROLL) ? bar_height : 0);
    bool horizontal = extent_.cx > width;
    if (horizontal) height -= bar_height;
    const bool vertical = extent_.cy > height;
    if (vertical) {
        width -= bar_width;
        if (!horizontal && extent_.cx > width) {
            horizontal = true;
            height -= bar_height;
        }
    }
    const POINT position{horizontal ? std::clamp(scroll_.x, 0L, extent_.cx - width) : 0,
                         vertical ? std::clamp(scroll_.y, 0L, extent_.cy - height) : 0};
    ShowScrollBar(handle_, SB_HORZ, horizontal);
    ShowScrollBar(handle_, SB_VERT, vertical);
    const auto set = [&](int bar, bool shown, LONG range, int page, LONG at) {
        if (!shown) return;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = range - 1;
        info.nPage = static_cast<UINT>(page);
        info.nPos = at;
        SetScrollInfo(handle_, bar, &info, TRUE);
    };
    set(SB_HORZ, horizontal, extent_.cx, width, position.x);
    set(SB_VERT, vertical, extent_.cy, height, position.y);
    ScrollTo(position);
    updating_scroll_bars_ = false;
}

void TForm1::Scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(handle_, bar, &info)) return;
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    int at = info.nPos;
    switch (request) {
        case SB_LINEUP:
            at -= kScrollStep;
            break;
        case SB_LINEDOWN:
            at += kScrollStep;
            break;
        case SB_PAGEUP:
            at -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            at += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            at = info.nTrackPos;
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = last;
            break;
        default:
            return;
    }
    at = std::clamp(at, 0, last);
    SetScrollPos(handle_, bar, at, TRUE);
    ScrollTo(bar == SB_HORZ ? POINT{at, scroll_.y} : POINT{scroll_.x, at});
}

void TForm1::ScrollTo(POINT position) {
    const int dx = scroll_.x - position.x;
    const int dy = scroll_.y - position.y;
    if (dx == 0 && dy == 0) return;
    scroll_ = position;
    // The controls move with the surface; they never move otherwise.
    ScrollWindowEx(handle_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}
