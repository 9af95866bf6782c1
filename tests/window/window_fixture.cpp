// SPDX-License-Identifier: MIT
#include "tests/window/window_fixture.h"

#include <algorithm>
#include <iostream>

#include "tests/window/screen_checks.h"

namespace window_test {
namespace {

std::filesystem::path ArtifactsFor(const testing::TestInfo& test) {
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::path(WINDOW_TEST_ARTIFACTS) / name;
}

}  // namespace

std::string DensityName(const testing::TestParamInfo<int>& info) {
    return "Dpi" + std::to_string(info.param);
}

void WindowTest::Start(int dots_per_inch) {
    StartSession(dots_per_inch);
    StartProgram();
}

void WindowTest::StartSession(int dots_per_inch, const std::string& window_rules) {
    artifacts_ = ArtifactsFor(*testing::UnitTest::GetInstance()->current_test_info());
    std::filesystem::remove_all(artifacts_);
    std::filesystem::create_directories(artifacts_);
    layout_ = ExpectedLayoutAt(dots_per_inch);
    session_ = std::make_unique<XSession>(dots_per_inch, artifacts_, window_rules);
}

void WindowTest::StartProgram(const std::vector<std::string>& arguments) {
    BeforeProgramStarts();
    program_ = std::make_unique<ProgramWindow>(*session_, VARNEK2009_BINARY, arguments);
    program_->WaitUntilReady();
}

void WindowTest::TearDown() {
    if (HasFailure() && program_ && program_->Running()) {
        try {
            std::cout << "Window at the end: " << Keep(program_->Screenshot(), "at-end") << "\n";
        } catch (const std::exception& error) {
            std::cout << "No screenshot at the end: " << error.what() << "\n";
        }
    }
    program_.reset();
    AfterProgramEnds();
    session_.reset();
    if (artifacts_.empty()) return;
    if (HasFailure()) {
        std::cout << "Screenshots and logs of this test: " << artifacts_.string() << "\n";
    } else {
        std::filesystem::remove_all(artifacts_);
    }
}

std::string WindowTest::Keep(const QImage& shot, const std::string& name) {
    const std::filesystem::path path = artifacts_ / (name + ".png");
    shot.save(QString::fromStdString(path.string()));
    return "screenshot: " + path.string();
}

std::optional<std::string> WindowTest::EditText() {
    ClickInto(Layout().edit1);
    return Program().CopyAll();
}

std::optional<std::string> WindowTest::MemoText() {
    ClickInto(Layout().memo1);
    return Program().CopyAll();
}

void WindowTest::RestoreByTitleBarAndExpectTheStoredWindowPainted() {
    const QRect picture = Layout().image1;
    Program().DoubleClickTitleBar();
    ASSERT_TRUE(WaitUntil([&] { return !Program().Maximized(); }, 3s))
        << "the window manager did not restore the window";
    WaitUntil([&] { return Program().OuterGeometry() == kStoredWindow; }, 3s);
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow) << "restored";
    const QImage restored = ScreenshotWhen([&](const QImage& s) {
        return s.size() == Program().ClientGeometry().size() &&
               EmblemAt(s, picture, ClearOfScrollBars(s));
    });
    EXPECT_TRUE(EmblemAt(restored, picture, ClearOfScrollBars(restored)))
        << Keep(restored, "restored");
}

}  // namespace window_test
