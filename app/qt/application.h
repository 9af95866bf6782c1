// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/qt/form1.h"

// The command line the toolkit is handed: the program's name alone. The toolkit keeps it for
// its whole life, so it is held in a base constructed before the toolkit's.
struct ProgramNameOnly {
    explicit ProgramNameOnly(int argc, char** argv);
    std::string name;
    int argc = 1;
    std::array<char*, 2> argv{};
};

// The application object: its title, its icon, the screen it starts on, and an event loop
// that catches what a handler lets escape.
class TApplication final : private ProgramNameOnly, public QApplication {
  public:
    // The program reads no arguments: of its command line only its name reaches the toolkit,
    // whose own options (-platform, -stylesheet, -reverse, ...) thus have no effect.
    TApplication(int argc, char** argv);
    ~TApplication() override;

    void Initialize() {}
    // Builds the main window from its stored layout, fitted to the screen; the application
    // owns it from then on.
    void CreateForm(TForm1*& reference);
    // Shows the main window and runs the event loop until it is closed.
    int Run(app::ShowState state);

    bool notify(QObject* receiver, QEvent* event) override;

    [[nodiscard]] const QString& Title() const { return title_; }
    [[nodiscard]] int PixelsPerInch() const;

    // Shows an error in a message box carrying the title and an error icon.
    void ShowException(const QString& message);

  private:
    QString title_;
    std::unique_ptr<TForm1> main_form_;
};

extern TApplication* Application;
