// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/expected.h"
#include "tests/window/geometry_printing.h"
#include "tests/window/program_under_test.h"
#include "tests/window/program_window.h"
#include "tests/window/x_session.h"

namespace window_test {

// One test, one X server: the fixture starts the server, the window manager and the program,
// and ends them all by their ids whatever the test did. A failed test leaves its screenshots
// and the processes' logs in its own folder under the build tree.
class WindowTest : public testing::Test {
  protected:
    void TearDown() override;

    // Starts a session at `dots_per_inch`, then the program in it, and waits until it is shown.
    void Start(int dots_per_inch);
    // The same in two steps, for a test that sets up the session before the program starts:
    // `window_rules` go into openbox's configuration, `arguments` onto the program's command line.
    void StartSession(int dots_per_inch, const std::string& window_rules = {},
                      XScreens screens = {});
    void StartProgram(const std::vector<std::string>& arguments = {});
    // The Windows program, started by Wine's start command with a show option, as a shortcut
    // set to run minimised or maximised starts it.
    void StartWithShowOption(int dots_per_inch, const std::string& option);
    // Ends the program and what it ran in, the session kept, so that it can be started again.
    void EndProgram();
    // Between the session and the program: services the program should find as it starts.
    virtual void BeforeProgramStarts() {}
    // Once the program is started, before the wait for its window.
    virtual void WhileProgramStarts() {}
    // After the program has ended, before the session does.
    virtual void AfterProgramEnds() {}

    [[nodiscard]] XSession& Session() { return *session_; }
    [[nodiscard]] ProgramWindow& Program() { return *program_; }
    [[nodiscard]] const ExpectedLayout& Layout() const { return layout_; }

    // Saves a screenshot beside the logs and names it, for a failure message.
    std::string Keep(const QImage& shot, const std::string& name);

    // A click into the middle of a control, and what a copy of a text control's whole text gives.
    void ClickInto(const QRect& control) { Program().Click(control.center()); }
    [[nodiscard]] std::optional<std::string> EditText();
    [[nodiscard]] std::optional<std::string> MemoText();

    // Restores the maximised window with a double click on its title bar; it must come back at
    // its stored place and size with the picture painted.
    void RestoreByTitleBarAndExpectTheStoredWindowPainted();

    // Polls screenshots until `condition` holds for one, which it returns; after `timeout`, the
    // last one taken.
    template <typename Condition>
    QImage ScreenshotWhen(Condition condition, Milliseconds timeout = kPatience);

  private:
    [[nodiscard]] Launch LaunchOf(const std::vector<std::string>& arguments,
                                  const std::string& wine_show_option);
    void StartProgram(const Launch& launch);

    std::filesystem::path artifacts_;
    int dots_per_inch_ = 0;
    std::unique_ptr<XSession> session_;
    std::unique_ptr<WinePrefix> wine_prefix_;
    std::unique_ptr<ProgramWindow> program_;
    ExpectedLayout layout_;
};

// A test run once for each screen density.
class DensityTest : public WindowTest, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override { Start(GetParam()); }
};

// Names the densities in test names: Dpi96, Dpi120, ...
std::string DensityName(const testing::TestParamInfo<int>& info);

#define INSTANTIATE_FOR_EVERY_DENSITY(suite) \
    INSTANTIATE_TEST_SUITE_P(Densities, suite, testing::ValuesIn(Densities()), DensityName)
#define INSTANTIATE_FOR_TYPING_DENSITIES(suite) \
    INSTANTIATE_TEST_SUITE_P(Densities, suite, testing::ValuesIn(TypingDensities()), DensityName)

template <typename Condition>
QImage WindowTest::ScreenshotWhen(Condition condition, Milliseconds timeout) {
    QImage shot;
    WaitUntil(
        [&] {
            shot = Program().Screenshot();
            return condition(shot);
        },
        timeout, 30ms);
    return shot;
}

}  // namespace window_test
