// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>

#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

constexpr QRgb kAqua = qRgb(0, 255, 255);
// Large enough for the controls at every density, small enough for the screen.
constexpr QSize kRoomForEverything(1000, 700);

class LayoutTest : public DensityTest {};

TEST_P(LayoutTest, WindowKeepsItsStoredPlaceAndControlsLieWhereTheScalingPutsThem) {
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow);

    // At the higher densities the controls reach past the window; a larger window shows them
    // all, and paints the picture, which then marks the picture control's place pixel for pixel.
    Program().RequestClientSize(kRoomForEverything);
    const ExpectedLayout& expected = Layout();
    const struct {
        const char* name;
        std::function<testing::AssertionResult(const QImage&)> check;
    } controls[] = {
        {"Label1", [&](const QImage& s) { return BandAt(s, expected.label1, kAqua); }},
        {"Image1", [&](const QImage& s) { return EmblemAt(s, expected.image1); }},
        {"Label2", [&](const QImage& s) { return CaptionWithin(s, expected.label2); }},
        {"Edit1", [&](const QImage& s) { return OutlinedControlAt(s, expected.edit1); }},
        {"Button1", [&](const QImage& s) { return OutlinedControlAt(s, expected.button1); }},
        {"Button2", [&](const QImage& s) { return OutlinedControlAt(s, expected.button2); }},
        {"Memo1", [&](const QImage& s) { return OutlinedControlAt(s, expected.memo1); }},
    };
    // The window manager resizes at once; the program repaints when it gets to it.
    const QImage shot = ScreenshotWhen([&](const QImage& s) {
        return s.size() == kRoomForEverything &&
               std::all_of(std::begin(controls), std::end(controls),
                           [&](const auto& control) { return bool(control.check(s)); });
    });
    for (const auto& control : controls) {
        EXPECT_TRUE(control.check(shot)) << control.name << ", line height " << expected.line_height
                                         << ", " << Keep(shot, "layout");
    }
}

class StartStateTest : public DensityTest {};

TEST_P(StartStateTest, FocusInTheEditBoxWithItsTextSelectedStoredLinesAndNoPicture) {
    const QImage shot = Program().Screenshot();
    const QRect picture = Layout().image1.intersected(ClearOfScrollBars(shot));
    EXPECT_TRUE(FaceOnly(shot, picture)) << Keep(shot, "start");

    // A key typed now replaces the selected "2"; with auto mode off it leaves the memo alone.
    Program().Type("7");
    EXPECT_EQ(EditText(), "7");
    EXPECT_EQ(MemoText(), "      1\n  1  2  1\n");
}

class ScrollBarTest : public DensityTest {};

TEST_P(ScrollBarTest, SmallerThanItsControlsTheWindowScrollsAndNoControlMoves) {
    const ExpectedLayout& expected = Layout();
    QRect extent;
    for (const QRect& control : {expected.label1, expected.image1, expected.label2, expected.edit1,
                                 expected.button1, expected.button2, expected.memo1}) {
        extent |= control;
    }
    const QSize room = extent.size() + QSize(extent.left(), extent.top());
    // The focus on a button and the pointer off the window: no caret blinks and nothing lights
    // up under the pointer between the screenshots compared.
    Program().Keys({"Tab"});
    Session().Xdotool({"mousemove", "1279", "1023"});
    Program().RequestClientSize(kRoomForEverything);
    const QImage reference = ScreenshotWhen([&](const QImage& s) {
        return s.size() == kRoomForEverything && EmblemAt(s, expected.image1);
    });
    const struct {
        const char* name;
        QSize size;
        bool right_bar;
        bool bottom_bar;
    } sizes[] = {
        {"narrower", room + QSize(-100, 60), false, true},
        {"lower", room + QSize(60, -100), true, false},
        {"smaller both ways", room - QSize(100, 100), true, true},
        {"much smaller", room / 3, true, true},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        Program().RequestClientSize(size.size);
        const auto as_expected = [&](const QImage& s) {
            return s.size() == size.size &&
                   SameWithScrollBars(reference, s, size.right_bar, size.bottom_bar);
        };
        const QImage shot = ScreenshotWhen(as_expected);
        EXPECT_TRUE(SameWithScrollBars(reference, shot, size.right_bar, size.bottom_bar))
            << Keep(reference, "reference") << ", " << Keep(shot, size.name);
    }
}

class ResizeTest : public DensityTest {};

TEST_P(ResizeTest, TheWindowTakesEverySizeProposed) {
    // Down to what a window with a title bar can be made on the system the layout comes from,
    // where the window sets no limits of its own.
    for (const QSize size : {QSize(720, 470), QSize(600, 400), QSize(1000, 700), QSize(300, 200),
                             QSize(120, 60), QSize(810, 560)}) {
        Program().RequestClientSize(size);
        EXPECT_EQ(Program().ClientGeometry().size(), size)
            << "asked for " << size.width() << "x" << size.height();
    }
}

INSTANTIATE_FOR_EVERY_DENSITY(LayoutTest);
INSTANTIATE_FOR_EVERY_DENSITY(ResizeTest);
INSTANTIATE_FOR_EVERY_DENSITY(StartStateTest);
INSTANTIATE_FOR_EVERY_DENSITY(ScrollBarTest);

}  // namespace
}  // namespace window_test
