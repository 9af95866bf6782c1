// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <regex>
#include <string>

#include "tests/window/expected.h"
#include "tests/window/geometry_printing.h"
#include "tests/window/process.h"
#include "tests/window/screen_checks.h"

namespace window_test {
namespace {

// The README's run command on a machine without a display.
TEST(RunCommandTest, WithoutADisplayLeavesAScreenshotOfTheWindowAndExitsZero) {
    const CommandResult run =
        RunCommand({std::string(PROJECT_ROOT) + "/tools/run"}, InheritedEnvironment(), {}, 280s);
    ASSERT_TRUE(run.status) << "tools/run still running after 280 s:\n" << run.out << run.err;
    EXPECT_TRUE(run.Succeeded()) << run.status->Describe() << "\n" << run.out << run.err;

    std::smatch printed;
    ASSERT_TRUE(std::regex_search(run.out, printed, std::regex("Screenshot of the window: (.*)")))
        << "it printed no screenshot path:\n"
        << run.out;
    const QImage shot(QString::fromStdString(printed[1].str()));
    ASSERT_FALSE(shot.isNull()) << "no image at " << printed[1].str();
    EXPECT_EQ(shot.size(), QSize(696, 480)) << "the window's outer size";

    // The title band, found inside the frame, shows that this is the window, painted.
    const QImage window = shot.convertToFormat(QImage::Format_RGB32);
    const ExpectedLayout layout = ExpectedLayoutAt(120);
    QPoint band(-1, -1);
    for (int y = 0; y < window.height() && band.x() < 0; ++y) {
        for (int x = 0; x < window.width() && band.x() < 0; ++x) {
            if (window.pixel(x, y) == qRgb(0, 255, 255)) band = {x, y};
        }
    }
    const QPoint frame = band - layout.label1.topLeft();
    EXPECT_TRUE(frame.x() >= 0 && frame.x() <= 10 && frame.y() >= 0 && frame.y() <= 40)
        << "the title band starts at (" << band.x() << ", " << band.y() << ")";
    EXPECT_TRUE(BandAt(window, layout.label1.translated(frame), qRgb(0, 255, 255)));
}

}  // namespace
}  // namespace window_test
