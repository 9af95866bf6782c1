// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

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

struct CloseWay {
    const char* name;
    void (*close)(ProgramWindow&);
};

class ClosingTest : public WindowTest, public testing::WithParamInterface<CloseWay> {};

TEST_P(ClosingTest, EndsTheProgramAtOnceWithExitCodeZero) {
    Start(120);
    GetParam().close(Program());
    const std::optional<ExitStatus> status = Program().WaitForExit(3s);
    ASSERT_TRUE(status) << "still running 3 s after the close";
    EXPECT_EQ(status->Describe(), "exit code 0");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    testing::Values(CloseWay{"CloseButton", [](ProgramWindow& w) { w.ClickCloseButton(); }},
                    CloseWay{"AltF4", [](ProgramWindow& w) { w.Keys({"alt+F4"}); }}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
