// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>

#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

class EmblemTest : public DensityTest {};

TEST_P(EmblemTest, AMoveLeavesThePictureEmptyABorderDragPaintsThePlanes) {
    const QRect picture = Layout().image1;
    const QRect start = Program().OuterGeometry();
    Program().MoveBy({40, 30});
    ASSERT_TRUE(WaitUntil([&] { return Program().OuterGeometry() != start; }, kPatience))
        << "the window did not move";
    EXPECT_EQ(Program().OuterGeometry().size(), start.size()) << "a move changed the size";
    // The focus moving on shows once the program has caught up with the move.
    const QImage before = Program().Screenshot();
    Program().Keys({"Tab"});
    const QImage moved = ScreenshotWhen([&](const QImage& s) {
        return s.pixel(Layout().button1.left(), Layout().button1.center().y()) !=
               before.pixel(Layout().button1.left(), Layout().button1.center().y());
    });
    EXPECT_TRUE(FaceOnly(moved, picture.intersected(ClearOfScrollBars(moved))))
        << "after the move, " << Keep(moved, "moved");

    // Dragging the bottom-right corner out, in steps, ending large enough to show the whole
    // picture control at every density.
    const QSize steps[] = {{720, 470}, {600, 400}, {810, 560}, {1000, 700}};
    for (const QSize step : steps) Program().RequestClientSize(step);
    const QImage painted = ScreenshotWhen([&](const QImage& s) {
        return s.size() == steps[std::size(steps) - 1] && EmblemAt(s, picture);
    });
    EXPECT_TRUE(EmblemAt(painted, picture)) << Keep(painted, "painted");
}

TEST_P(EmblemTest, MaximisingPaintsThePictureAndRestoringBringsBackTheStoredSize) {
    const QRect picture = Layout().image1;
    Program().DoubleClickTitleBar();
    ASSERT_TRUE(WaitUntil([&] { return Program().Maximized(); }, kPatience))
        << "the window manager did not maximise the window";
    const QImage maximised = ScreenshotWhen([&](const QImage& s) { return EmblemAt(s, picture); });
    EXPECT_TRUE(EmblemAt(maximised, picture)) << Keep(maximised, "maximised");
    // The window manager lays out a maximised window, its frame included; under Wine the
    // program takes the size the window manager gives it.
    EXPECT_EQ(Program().FramedGeometry(), QRect(0, 0, 1280, 1024))
        << "maximised on a 1280x1024 screen";

    RestoreByTitleBarAndExpectTheStoredWindowPainted();
}

INSTANTIATE_FOR_EVERY_DENSITY(EmblemTest);

// A drag of one border changes one side of the window only; it paints all the same.
class BorderDragTest : public DensityTest {
  protected:
    void DragAndExpectThePicture(ProgramWindow::Border border) {
        const QRect picture = Layout().image1;
        const QImage before = Program().Screenshot();
        ASSERT_TRUE(FaceOnly(before, picture.intersected(ClearOfScrollBars(before))))
            << Keep(before, "before");
        const QSize start = Program().ClientGeometry().size();
        constexpr int kBy = 80;
        Program().DragBorder(border, kBy);
        const QSize dragged =
            start + (border == ProgramWindow::Border::kBottom ? QSize(0, kBy) : QSize(kBy, 0));
        EXPECT_EQ(Program().ClientGeometry().size(), dragged) << "the window follows the drag";
        const QImage painted = ScreenshotWhen([&](const QImage& s) {
            return s.size() == dragged && EmblemAt(s, picture, ClearOfScrollBars(s));
        });
        ASSERT_TRUE(ClearOfScrollBars(painted).contains(picture.topLeft()));
        EXPECT_TRUE(EmblemAt(painted, picture, ClearOfScrollBars(painted)))
            << Keep(painted, "dragged");
    }
};

TEST_P(BorderDragTest, TheBottomBorderAloneDraggedDownPaintsThePicture) {
    DragAndExpectThePicture(ProgramWindow::Border::kBottom);
}

TEST_P(BorderDragTest, TheRightBorderAloneDraggedOutPaintsThePicture) {
    DragAndExpectThePicture(ProgramWindow::Border::kRight);
}

INSTANTIATE_FOR_TYPING_DENSITIES(BorderDragTest);

}  // namespace
}  // namespace window_test
