// SPDX-License-Identifier: MIT
#include "app/win32/application.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "app/application_title.h"
#include "app/win32/win32_text.h"
#include "app/win32/window_class.h"

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Posted to itself, to be done once the system is done activating it: handing the activation on
// to the window shown, or showing again what minimising hid.
constexpr UINT kPassActivationOn = WM_APP + 1;
constexpr UINT kShowHidden = WM_APP + 2;
// Where the window is until the main window is shown: off every screen, where Wine leaves its X
// window unmapped.
constexpr int kOffScreen = -32000;

std::wstring ProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return {path.data(), length};
        path.resize(path.size() * 2);
    }
}

}  // namespace

TApplication::TApplication(HINSTANCE instance)
    : instance_(instance), title_(Widen(app::ApplicationTitle(Narrow(ProgramPath())))) {
    // The version 6 controls that the manifest asks for.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    RegisterTopLevelClass(instance_, kApplicationClass, ObjectWindowProc<TApplication>, nullptr);
    // No size: what shows of it is the task bar's entry.
    CreateWindowExW(0, kApplicationClass, title_.c_str(),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kOffScreen, kOffScreen, 0,
                    0, nullptr, nullptr, instance_, this);
    // Without it (no desktop to make it on) the main window stands alone; making that window
    // fails then too, and says why as any error does.
    Application = this;
}

TApplication::~TApplication() {
    main_form_.reset();
    if (handle_) DestroyWindow(handle_);
    if (Application == this) Application = nullptr;
}

int TApplication::PixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels_per_inch;
}

void TApplication::CreateForm(TForm1*& reference) {
    main_form_ = std::make_unique<TForm1>(instance_, PixelsPerInch());
    reference = main_form_.get();
}

int TApplication::Run(app::ShowState state) {
    if (main_form_) main_form_->ShowFirst(state);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) HandleMessage(message);
    return 0;
}

void TApplication::HandleMessage(MSG& message) {
    TForm1* form = TForm1::Containing(message.hwnd);
    if (form && form->DialogKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void TApplication::ShowOffScreen() {
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TApplication::Show() {
    // Moved, not shown: showing a window moves the windows it owns in the stacking order, and
    // Wine then hands the window manager the main window's place and size once more, which
    // undoes what the window manager did to the main window as it appeared (a maximise).
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<HWND> TApplication::ShownWindows() const {
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{handle_, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM self) {
            auto& search = *reinterpret_cast<Search*>(self);
            if (GetWindow(window, GW_OWNER) == search.owner && IsWindowVisible(window)) {
                search.found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void TApplication::Minimize(HWND main_window, bool activate) {
    if (!handle_) {
        if (main_window) ShowWindow(main_window, activate ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
        return;
    }
    if (IsIconic(handle_)) return;
    restore_active_ = main_window;
    hidden_ = ShownWindows();
    if (main_window && std::find(hidden_.begin(), hidden_.end(), main_window) == hidden_.end()) {
        hidden_.push_back(main_window);
    }
    // A window not shown yet is left alone: the first ShowWindow of the process is the one that
    // minimises, as the start-up information may ask.
    for (const HWND window : hidden_) {
        if (IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
    }
    // Restored, it is the way back to those windows: a window of no size cannot take the
    // activation from a window manager (Wine's rule), one pixel on the screen can.
    SetWindowPos(handle_, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle_, activate ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

void TApplication::ShowHidden() {
    const std::vector<HWND> shown = std::move(hidden_);
    hidden_.clear();
    // Each as it was, at its place and size; the one to be active shown last, and shown active:
    // a window manager gives the focus to a window shown so, and may refuse it to one activated
    // after it is shown.
    for (const HWND window : shown) {
        if (!IsWindow(window) || window == restore_active_) continue;
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (restore_active_ && IsWindow(restore_active_)) {
        SetWindowPos(restore_active_, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    restore_active_ = nullptr;
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The application's window is active only as a way to its windows: a click on the task bar's
// entry, the window manager giving it the focus.
void TApplication::PassActivationOn() const {
    if (GetActiveWindow() != handle_ || IsIconic(handle_)) return;
    if (main_form_ && IsWindowVisible(main_form_->Handle())) {
        SetActiveWindow(main_form_->Handle());
        return;
    }
    const std::vector<HWND> shown = ShownWindows();
    if (!shown.empty()) SetActiveWindow(shown.front());
}

LRESULT TApplication::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SYSCOMMAND:
            if ((wparam & 0xFFF0) == SC_MINIMIZE) {
                Minimize(main_form_ ? main_form_->Handle() : nullptr, true);
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // Restored and activated, by the task bar, the window manager or the system menu, it
            // shows its windows again; otherwise it hands the activation on. Both once the system
            // is done activating it, so that a window manager has given it the focus first and
            // hands it on to the window shown as the application's own.
            if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) {
                PostMessageW(handle_, hidden_.empty() ? kPassActivationOn : kShowHidden, 0, 0);
            }
            break;
        case kShowHidden:
            if (!IsIconic(handle_) && !hidden_.empty()) ShowHidden();
            return 0;
        case kPassActivationOn:
            PassActivationOn();
            return 0;
        case WM_CLOSE:
            // Close on the task bar's entry closes the main window, which ends the program.
            if (main_form_) PostMessageW(main_form_->Handle(), WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(handle_, message, wparam, lparam);
}

void TApplication::ShowException(std::string_view message) const {
    const HWND owner = main_form_ ? main_form_->Handle() : nullptr;
    // Windows answers 0 where no box can be shown, Wine -1: there is no desktop to show it on,
    // and the error goes to the standard error.
    if (MessageBoxW(owner, Widen(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR) > 0) {
        return;
    }
    const std::string line = Narrow(title_) + ": " + std::string(message) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

void ShowEscapedError(std::string_view message) {
    if (Application) Application->ShowException(message);
}
