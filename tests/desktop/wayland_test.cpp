// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/weston_session.h"
#include "tests/window/expected.h"
#include "tests/window/geometry_printing.h"
#include "tests/window/process.h"
#include "tests/window/x_session.h"

namespace desktop_test {
namespace {

// weston frames an X window with a shadow of this width beyond the frame that a user sees.
constexpr int kWestonShadow = 32;
// Qt draws a Wayland window's title bar itself; its close button sits this far from the
// window's top-right corner.
constexpr QPoint kCloseButtonFromTopRight(-18, 14);

// In the sanitizer build, for a run that ends by itself: what Qt's Wayland plugin leaves at exit
// lies partly in Mesa, unloaded by then, and only a full walk of each allocation's stack names
// the libraries that the leak suppressions list. It slows the program down, so only there.
Environment WithFullLeakStacks(Environment env) {
    if (const auto asan = env.find("ASAN_OPTIONS"); asan != env.end()) {
        asan->second += ":fast_unwind_on_malloc=0";
    }
    return env;
}

class WaylandTest : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        logs_ = std::filesystem::path(DESKTOP_TEST_ARTIFACTS) /
                (std::string(test.test_suite_name()) + "." + test.name());
        std::filesystem::remove_all(logs_);
        std::filesystem::create_directories(logs_);
        outer_ = std::make_unique<XSession>(120, logs_);
        weston_ = std::make_unique<WestonSession>(*outer_);
    }

    void TearDown() override {
        program_.reset();
        weston_.reset();
        outer_.reset();
        if (HasFailure()) {
            std::cout << "Logs of this test: " << logs_.string() << "\n";
        } else {
            std::filesystem::remove_all(logs_);
        }
    }

    void StartProgram(Environment env) {
        ChildProcess::Options options;
        options.env = std::move(env);
        options.log = logs_ / "program.log";
        program_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{VARNEK2009_BINARY}, options);
    }

    // The program's top-level window once the compositor shows it.
    std::optional<WestonSession::View> ProgramView() {
        std::optional<WestonSession::View> found;
        WaitUntil(
            [&] {
                for (const WestonSession::View& view : weston_->TopLevels()) {
                    if (view.title == "VARNEK2009") found = view;
                }
                return found.has_value() || !program_->Running();
            },
            kPatience, 50ms);
        return found;
    }

    std::filesystem::path logs_;
    std::unique_ptr<XSession> outer_;
    std::unique_ptr<WestonSession> weston_;
    std::unique_ptr<ChildProcess> program_;
};

TEST_F(WaylandTest, WithXwaylandThereTheWindowGoesThroughItToItsStoredPlace) {
    StartProgram(weston_->ClientEnvironment(true, true));
    const std::optional<WestonSession::View> view = ProgramView();
    ASSERT_TRUE(view) << "no window titled VARNEK2009 in weston";
    EXPECT_NE(view->role, "xdg_toplevel") << "it runs as a Wayland client";
    EXPECT_TRUE(weston_->XwaylandTool({"xdotool", "search", "--name", "^VARNEK2009$"}).Succeeded())
        << "no X window of it on Xwayland";
    const QPoint frame = view->rect.topLeft() + QPoint(kWestonShadow, kWestonShadow);
    EXPECT_EQ(frame, window_test::kStoredWindow.topLeft());
}

TEST_F(WaylandTest, AWaylandPlatformTheUserChoseIsKept) {
    Environment env = weston_->ClientEnvironment(true, true);
    env["QT_QPA_PLATFORM"] = "wayland";
    StartProgram(env);
    const std::optional<WestonSession::View> view = ProgramView();
    ASSERT_TRUE(view) << "no window titled VARNEK2009 in weston";
    EXPECT_EQ(view->role, "xdg_toplevel");
    EXPECT_EQ(view->pid, program_->Pid());
}

TEST_F(WaylandTest, WithWaylandAloneItRunsNativelyDrawsAndClosesWithExitCodeZero) {
    StartProgram(WithFullLeakStacks(weston_->ClientEnvironment(true, false)));
    const std::optional<WestonSession::View> view = ProgramView();
    ASSERT_TRUE(view) << "no window titled VARNEK2009 in weston";
    EXPECT_EQ(view->role, "xdg_toplevel");
    EXPECT_EQ(view->pid, program_->Pid());

    // The new window has the keyboard: the edit box first, then the start button, then the memo,
    // whose copy reaches X programs through Xwayland's clipboard.
    outer_->Xdotool({"key", "--delay", "20", "Tab", "space", "Tab", "Tab", "ctrl+a", "ctrl+c"});
    window_test::MemoModel memo;
    memo.Render(2, window_test::kStartCommandSpan);
    std::string copied;
    WaitUntil(
        [&] {
            copied =
                weston_
                    ->XwaylandTool({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"})
                    .out;
            return copied == memo.Text();
        },
        kPatience, 50ms);
    EXPECT_EQ(copied, memo.Text());

    weston_->Click(view->rect.topRight() + kCloseButtonFromTopRight);
    const std::optional<ExitStatus> status = program_->WaitForExit(kPatience);
    ASSERT_TRUE(status) << "the program did not close";
    EXPECT_TRUE(status->Exited() && status->Code() == 0) << status->Describe();
}

TEST(NoDisplayTest, TheProgramSaysSoInOneLineAndFails) {
    // The environment of a test carries no display and no platform of Qt's.
    const CommandResult run =
        RunCommand({VARNEK2009_BINARY}, InheritedEnvironment(), {}, kPatience);
    ASSERT_TRUE(run.status) << "still running after " << Seconds(kPatience);
    ASSERT_TRUE(run.status->Exited()) << run.status->Describe() << "\n" << run.err;
    EXPECT_NE(run.status->Code(), 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("DISPLAY"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WAYLAND_DISPLAY"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace desktop_test
