// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/show_state.h"
#include "app/win32/form1.h"

// The application object: its title, the screen it starts on, and an event loop that hands the
// main window its keys first. What a handler lets escape is shown in an error box.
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
    [[nodiscard]] TForm1* MainForm() const { return main_form_.get(); }
    // The system's pixels per inch, which the program is aware of through its manifest.
    [[nodiscard]] static int PixelsPerInch();

    // Shows an error in a message box carrying the title and an error icon.
    void ShowException(std::string_view message) const;

  private:
    HINSTANCE instance_;
    std::wstring title_;
    std::unique_ptr<TForm1> main_form_;
};

extern TApplication* Application;
