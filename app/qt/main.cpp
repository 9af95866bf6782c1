// SPDX-License-Identifier: MIT
#include "app/qt/application.h"
#include "app/qt/desktop_display.h"

TForm1* Form1 = nullptr;

int main(int argc, char** argv) {
    if (!UseDesktopDisplay(argc > 0 ? argv[0] : "")) return 1;
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    // Only the Windows program takes a show state from the system; this one starts normal.
    return Application->Run(app::ShowState::kNormal);
}
