// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

class SmokeTest : public WindowTest {};

TEST_F(SmokeTest, ShowsItsWindowAndAClickOnStartDrawsTwoRows) {
    Start(120);
    EXPECT_EQ(Program().Title(), "VARNEK2009");
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow);
    ClickInto(Layout().button1);
    EXPECT_EQ(MemoText(), "      1\n 1   2   1\n ");
}

// Qt's own options would rename, mirror or restyle the window, or take it off the display; the
// program reads no argument at all, and the platform's environment (the display, the screen
// density) still applies.
TEST_F(SmokeTest, IgnoresEveryArgumentTheToolkitsOwnToo) {
    StartSession(96);
    const std::filesystem::path style = Session().Logs() / "red.qss";
    std::ofstream(style) << "* { background-color: rgb(255, 0, 0); }\n";
    StartProgram({"-qwindowtitle", "Foo", "-reverse", "-stylesheet", style.string(), "-platform",
                  "offscreen", "extra", "words"});
    EXPECT_EQ(Program().Title(), "VARNEK2009");
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow);
    // The title band shows first; the controls follow as the program paints them.
    const QImage shot = ScreenshotWhen([&](const QImage& s) {
        return BandAt(s, Layout().label1, qRgb(0, 255, 255)) &&
               OutlinedControlAt(s, Layout().edit1) && OutlinedControlAt(s, Layout().memo1);
    });
    EXPECT_NE(FaceColour(shot), qRgb(255, 0, 0)) << Keep(shot, "styled");
    EXPECT_TRUE(BandAt(shot, Layout().label1, qRgb(0, 255, 255))) << Keep(shot, "mirrored");
    EXPECT_TRUE(OutlinedControlAt(shot, Layout().edit1)) << Keep(shot, "mirrored");
    EXPECT_TRUE(OutlinedControlAt(shot, Layout().memo1)) << Keep(shot, "mirrored");

    Program().ClickCloseButton();
    const std::optional<ExitStatus> status = Program().WaitForExit(kPatience);
    ASSERT_TRUE(status) << "still running " << Seconds(kPatience) << " after the close";
    EXPECT_EQ(status->Describe(), "exit code 0");
}

struct CloseWay {
    const char* name;
    void (*close)(XSession&, ProgramWindow&);
};

// As `xdotool windowclose` or any X client's XDestroyWindow does it.
void DestroyFromOutside(XSession& session, ProgramWindow& window) {
    session.Xdotool({"windowclose", std::to_string(window.Id())});
}

// The same after another window has taken the focus: nothing the window itself sees tells.
void DestroyFromOutsideWhileInactive(XSession& session, ProgramWindow& window) {
    XClient& client = session.Client();
    const unsigned long other = client.ShowWindow("another window", QRect(900, 600, 200, 150));
    if (!WaitUntil([&] { return !client.Property(other, "_NET_FRAME_EXTENTS").empty(); },
                   kPatience)) {
        throw std::runtime_error("openbox did not take on the other window");
    }
    session.Xdotool({"windowactivate", "--sync", std::to_string(other)});
    DestroyFromOutside(session, window);
}

void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class ClosingTest : public WindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(ClosingTest, EndsTheProgramAtOnceWithExitCodeZero) {
    Start(120);
    GetParam().close(Session(), Program());
    const std::optional<ExitStatus> status = Program().WaitForExit(kPatience);
    ASSERT_TRUE(status) << "still running " << Seconds(kPatience) << " after the close";
    EXPECT_EQ(status->Describe(), "exit code 0");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    testing::Values(
        CloseWay{"CloseButton", [](XSession&, ProgramWindow& w) { w.ClickCloseButton(); }},
        CloseWay{"AltF4", [](XSession&, ProgramWindow& w) { w.Keys({"alt+F4"}); }},
        CloseWay{"WindowMenu", [](XSession&, ProgramWindow& w) { w.CloseFromWindowMenu(); }},
        // The window's end is the program's, whoever ends the window.
        CloseWay{"DestroyedByAnotherClient", DestroyFromOutside},
        CloseWay{"DestroyedByAnotherClientWhileInactive", DestroyFromOutsideWhileInactive}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
