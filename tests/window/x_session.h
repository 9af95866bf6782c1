// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/window/clipboard_owner.h"
#include "tests/window/process.h"
#include "tests/window/x_client.h"

namespace window_test {

// A virtual X server of its own, with openbox managing its windows, at a given number of pixels
// per inch. Everything a test does to a window goes through the X tools a user's session has,
// or through a client of the test's own where they tell too little.
// A virtual X server and the display it serves.
struct XServer {
    std::unique_ptr<ChildProcess> process;
    std::string display;
};

// Starts Xvfb with `arguments` and waits until it takes clients; its output goes to `log`.
[[nodiscard]] XServer StartXvfb(const std::vector<std::string>& arguments,
                                const std::filesystem::path& log);

// The server's screens, each of the same size: how many, the one openbox manages, and the one the
// program is started on.
struct XScreens {
    int count = 1;
    int window_manager = 0;
    int program = 0;
};

class XSession {
  public:
    // `window_rules` are openbox's <application> entries, as a user's configuration has them.
    XSession(int dots_per_inch, const std::filesystem::path& logs,
             const std::string& window_rules = {}, XScreens screens = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    [[nodiscard]] const std::string& Display() const { return display_; }
    [[nodiscard]] const std::filesystem::path& Logs() const { return logs_; }
    [[nodiscard]] bool ManagesTheProgramsScreen() const {
        return screens_.window_manager == screens_.program;
    }
    // How to start a client of this server, its output going to `log` beside the others.
    [[nodiscard]] ChildProcess::Options ClientOptions(const std::string& log) const;
    // Sets a variable for every client started from now on, as a desktop session does.
    void Export(const std::string& name, const std::string& value) { env_[name] = value; }

    // Runs an X tool against this server; throws when it fails.
    std::string Tool(const std::vector<std::string>& argv, std::string_view input = {});
    [[nodiscard]] CommandResult TryTool(const std::vector<std::string>& argv,
                                        std::string_view input = {},
                                        Milliseconds timeout = kPatience);

    // xdotool, with its arguments as they would be typed.
    void Xdotool(const std::vector<std::string>& args);
    // The shown windows named `name`, to the letter: xdotool's search ignores case.
    [[nodiscard]] std::vector<std::string> ShownWindowsNamed(const std::string& name);

    // Puts `text` on the clipboard, owned by a client of the test's own, and waits until it is
    // there.
    void SetClipboard(const std::string& text);
    // Puts a clipboard owner on the clipboard that meets requests as `answer` says.
    void HoldClipboard(ClipboardOwner::Answer answer);
    // Whether a client asked for the text SetClipboard put there within `timeout`, beyond what
    // the wait for it to be there asked: a paste takes it from the clipboard in its own time.
    bool WaitUntilClipboardTextTaken(Milliseconds timeout);
    // Under Wine, waits until Wine has done with what the clipboard's last owner of the test's own
    // answered, or with its giving up: Wine takes the X clipboard into a view of its own, and a
    // copy of the program's made meanwhile may be lost.
    void LetWineCatchUpWithTheClipboard();
    // What the clipboard (or another selection: "primary") holds; empty when no one offers it.
    [[nodiscard]] std::optional<std::string> Clipboard(const std::string& selection = "clipboard");

    // A screenshot of one window's inside, as the server holds it.
    [[nodiscard]] QImage Screenshot(unsigned long window);

    // The test's own connection to the server, made on first use.
    [[nodiscard]] XClient& Client();

    // Stops the window manager where it is, and lets it go on: in between, what clients ask of it
    // waits, as it waits for a busy window manager.
    void PauseWindowManager();
    void ResumeWindowManager();

  private:
    std::filesystem::path logs_;
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    XScreens screens_;
    Environment env_;
    std::unique_ptr<ChildProcess> window_manager_;
    std::vector<std::unique_ptr<ClipboardOwner>> clipboard_owners_;
    int text_requests_when_set_ = 0;
    std::unique_ptr<XClient> client_;
};

}  // namespace window_test
