// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

struct ShowOption {
    const char* name;
    const char* option;
    bool maximised;
};

void PrintTo(const ShowOption& option, std::ostream* out) { *out << option.name; }

class ShowOptionTest : public WindowTest, public testing::WithParamInterface<ShowOption> {};

// The Windows program takes its show state from its start-up information: asked to start
// maximised, it paints the picture as the window is first shown; asked for anything else than
// maximised or minimised without activation, it starts normal. Wine's start command asks for
// plain minimised on /min, where Windows' asks for minimised without activation. Either way the
// window is the active one, and what is typed goes to the edit box.
TEST_P(ShowOptionTest, StartsAsItsStartUpInformationAsks) {
    if (!UnderWine()) GTEST_SKIP() << "the Linux program is handed no show state at start";
    StartWithShowOption(120, GetParam().option);
    const QImage shot =
        GetParam().maximised
            ? ScreenshotWhen([&](const QImage& s) { return EmblemAt(s, Layout().image1); })
            : Program().Screenshot();
    if (GetParam().maximised) {
        EXPECT_TRUE(Program().Maximized());
        EXPECT_EQ(Program().FramedGeometry(), QRect(0, 0, 1280, 1024));
        EXPECT_TRUE(EmblemAt(shot, Layout().image1)) << Keep(shot, "maximised");
    } else {
        EXPECT_FALSE(Program().Maximized());
        EXPECT_EQ(Program().OuterGeometry(), kStoredWindow);
        EXPECT_TRUE(FaceOnly(shot, Layout().image1.intersected(ClearOfScrollBars(shot))))
            << Keep(shot, "normal");
    }
    EXPECT_TRUE(Program().Active()) << "the window manager's active window is another";
    Program().Type("7");
    EXPECT_EQ(EditText(), "7") << "the edit box had the focus, its text selected";
}

INSTANTIATE_TEST_SUITE_P(Options, ShowOptionTest,
                         testing::Values(ShowOption{"Maximised", "/max", true},
                                         ShowOption{"Minimised", "/min", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
