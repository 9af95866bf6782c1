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
    return UnderTest().artifacts / name;
}

}  // namespace

std::string DensityName(const testing::TestParamInfo<int>& info) {
    return "Dpi" + std::to_string(info.param);
}

void WindowTest::Start(int dots_per_inch) {
    StartSession(dots_per_inch);
    StartProgram();
}

void WindowTest::StartSession(int dots_per_inch, const std::string& window_rules,
                              XScreens screens) {
    artifacts_ = ArtifactsFor(*testing::UnitTest::GetInstance()->current_test_info());
    std::filesystem::remove_all(artifacts_);
    std::filesystem::create_directories(artifacts_);
    dots_per_inch_ = dots_per_inch;
    layout_ = ExpectedLayoutAt(dots_per_inch);
    session_ = std::make_unique<XSession>(dots_per_inch, artifacts_, window_rules, screens);
}

void WindowTest::StartProgram(const std::vector<std::string>& arguments) {
    StartProgram(LaunchOf(arguments, {}));
}

void WindowTest::StartWithShowOption(int dots_per_inch, const std::string& option) {
    StartSession(dots_per_inch);
    StartProgram(LaunchOf({}, option));
}

// The Linux program as it is; the Windows program under Wine, in a prefix of the test's own.
Launch WindowTest::LaunchOf(const std::vector<std::string>& arguments,
                            const std::string& wine_show_option) {
    Launch launch;
    if (UnderWine()) {
        wine_prefix_ = std::make_unique<WinePrefix>(dots_per_inch_, artifacts_);
        launch.argv = {WineTool("wine")};
        if (!wine_show_option.empty()) {
            // Waiting, so that the command lives as long as the program does.
            launch.argv.insert(launch.argv.end(), {"start", "/wait", wine_show_option, "/unix"});
        }
        launch.environment = wine_prefix_->Variables();
        // Wine's own errors say why a program ends before it shows a window; started by the start
        // command, the program has no standard error of its own to say it.
        launch.environment["WINEDEBUG"] = "-all,err+all";
        launch.own_frame = WineMeasurementsAt(dots_per_inch_).Frame();
    }
    launch.argv.push_back(UnderTest().program.string());
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    return launch;
}

void WindowTest::StartProgram(const Launch& launch) {
    BeforeProgramStarts();
    program_ = std::make_unique<ProgramWindow>(*session_, launch, [this] { WhileProgramStarts(); });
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
    EndProgram();
    session_.reset();
    if (artifacts_.empty()) return;
    if (HasFailure()) {
        std::cout << "Screenshots and logs of this test: " << artifacts_.string() << "\n";
    } else {
        std::filesystem::remove_all(artifacts_);
    }
}

void WindowTest::EndProgram() {
    program_.reset();
    AfterProgramEnds();
    wine_prefix_.reset();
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
    ASSERT_TRUE(WaitUntil([&] { return !Program().Maximized(); }, kPatience))
        << "the window manager did not restore the window";
    WaitUntil([&] { return Program().OuterGeometry() == kStoredWindow; }, kPatience);
    EXPECT_EQ(Program().OuterGeometry(), kStoredWindow) << "restored";
    const QImage restored = ScreenshotWhen([&](const QImage& s) {
        return s.size() == Program().ClientGeometry().size() &&
               EmblemAt(s, picture, ClearOfScrollBars(s));
    });
    EXPECT_TRUE(EmblemAt(restored, picture, ClearOfScrollBars(restored)))
        << Keep(restored, "restored");
}

}  // namespace window_test
