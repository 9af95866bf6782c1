// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/show_state.h"
#include "app/win32/form1.h"

// The application object: its title, the screen it starts on, and an event loop that hands the
// main window its keys first. What a handler lets escape is shown in an error box.
//
// It has a window of its own, which the task bar shows: a top-level window of no size (one pixel
// while minimised) with the application's title and icon, owning the program's windows, which
// the task bar then leaves out. Minimising the main window minimises the application: its entry
// stays, its windows hide.
class TApplication final {
  public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}
    // Builds the main window from its stored layout, fitted to the screen; the application owns
    // it from then on.
    void CreateForm(TForm1*& reference);
    // Shows the main window and runs the event loop until it is closed.
    int Run(app::ShowState state);
    // One message of the event loop.
    void HandleMessage(MSG& message);

    [[nodiscard]] const std::wstring& Title() const { return title_; }
    // The application's window, the owner of the main window.
    [[nodiscard]] HWND Handle() const { return handle_; }
    // Shows the application's window, the task bar's entry, before the main window shows: off
    // the screen, which Wine takes for not shown yet.
    void ShowOffScreen();
    // Brings the application's window onto the screen once the main window is shown: Wine shows
    // it then, and a window manager, which takes requests in order, offers it the focus after it
    // has shown the main window.
    void Show();
    // Minimises the application, activated or not: the windows it owns hide, `main_window` too
    // whether it was shown yet or not, and come back as they were when it is restored, that one
    // active.
    void Minimize(HWND main_window, bool activate);
    [[nodiscard]] TForm1* MainForm() const { return main_form_.get(); }
    // The system's pixels per inch, which the program is aware of through its manifest.
    [[nodiscard]] static int PixelsPerInch();

    // Shows an error in a message box carrying the title and an error icon.
    void ShowException(std::string_view message) const;

  private:
    template <typename Object>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
    // The windows it owns that are shown, the topmost first.
    [[nodiscard]] std::vector<HWND> ShownWindows() const;
    void ShowHidden();
    void PassActivationOn() const;

    HINSTANCE instance_;
    std::wstring title_;
    HWND handle_ = nullptr;
    std::vector<HWND> hidden_;  // what minimising hid, to be shown again
    HWND restore_active_ = nullptr;
    std::unique_ptr<TForm1> main_form_;
};

extern TApplication* Application;
