// SPDX-License-Identifier: MIT
#include <windows.h>

#include <exception>

#include "app/error_text.h"
#include "app/win32/application.h"
#include "app/win32/startup_show_state.h"

TForm1* Form1 = nullptr;

// The command line and the show command given here are not read: the only start-up input the
// program honours is the show state in its start-up information.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Libraries loaded from here on come from the system's folder, never from the program's,
    // where a downloaded one may lie beside it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    TApplication application(instance);
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
    } catch (const std::exception& error) {
        // Without its window (no desktop to show it on) the program cannot go on.
        application.ShowException(app::ErrorText(error));
        return 1;
    }
    return Application->Run(StartupShowState());
}
