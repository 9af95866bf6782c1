// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/desktop/accessibility_bus.h"
#include "tests/desktop/atspi_client.h"
#include "tests/window/window_fixture.h"

namespace desktop_test {
namespace {

using window_test::MemoModel;

constexpr const char* kCheckedChanged = "object:state-changed:checked";
constexpr const char* kFocusChanged = "object:state-changed:focused";

// One accessibility bus for the whole run, and this process's connection to it: libatspi connects
// once a process. Each test starts an X session and the program of its own on it.
class AccessibilityBusEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        const std::filesystem::path logs = std::filesystem::path(DESKTOP_TEST_ARTIFACTS) /
                                           ("accessibility-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(logs);
        bus_ = std::make_unique<AccessibilityBus>(logs);
        // libatspi looks for the bus as a program does: through the session, here this one.
        unsetenv("AT_SPI_BUS_ADDRESS");
        unsetenv("DISPLAY");
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_->SessionAddress().c_str(), 1);
        client_.emplace();
        logs_ = logs;
    }

    void TearDown() override {
        client_.reset();
        bus_.reset();
        if (!testing::UnitTest::GetInstance()->Failed()) std::filesystem::remove_all(logs_);
    }

    [[nodiscard]] static const AccessibilityBus& Bus() { return *instance_->bus_; }

    static AccessibilityBusEnvironment* instance_;

  private:
    std::filesystem::path logs_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::optional<AtspiClient> client_;
};

AccessibilityBusEnvironment* AccessibilityBusEnvironment::instance_ =
    static_cast<AccessibilityBusEnvironment*>(
        testing::AddGlobalTestEnvironment(new AccessibilityBusEnvironment));

// The program on a session with the accessibility bus, as a screen reader on the desktop sees it.
// The reader's listeners are there before the program starts, as they are when a user logs in
// with a screen reader on.
class AccessibilityTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        Start(120);
        std::optional<Accessible> application =
            FindApplication(Program().Pid(), window_test::kPatience);
        ASSERT_TRUE(application) << "the program did not appear on the accessibility bus";
        application_ = application;
        window_ = application_->Find(ATSPI_ROLE_FRAME, "VARNEK2009");
        ASSERT_TRUE(window_) << "no frame named VARNEK2009:\n" << application_->Dump();
    }

    void BeforeProgramStarts() override {
        Session().Export("DBUS_SESSION_BUS_ADDRESS",
                         AccessibilityBusEnvironment::Bus().SessionAddress());
        Session().Export("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        events_ = std::make_unique<EventLog>("object:state-changed:");
        text_events_ = std::make_unique<EventLog>("object:text-changed:");
        caret_events_ = std::make_unique<EventLog>("object:text-caret-moved");
    }

    void AfterProgramEnds() override {
        window_.reset();
        application_.reset();
        events_.reset();
        text_events_.reset();
        caret_events_.reset();
    }

    // The control with `role` and `name` in the window; fails the test when there is none.
    Accessible Control(AtspiRole role, const std::string& name) {
        std::optional<Accessible> found = window_->Find(role, name);
        if (!found) {
            ADD_FAILURE() << "no " << RoleName(role) << " \"" << name << "\" in:\n"
                          << window_->Dump();
            throw std::runtime_error("missing control");
        }
        return *found;
    }
    Accessible RowCount() { return Control(ATSPI_ROLE_TEXT, "число строк"); }
    Accessible Triangle() { return Control(ATSPI_ROLE_TEXT, "треугольник Паскаля"); }
    Accessible StartButton() { return Control(ATSPI_ROLE_PUSH_BUTTON, "запуск"); }
    Accessible AutoButton() { return Control(ATSPI_ROLE_CHECK_BOX, "авт."); }

    // The text once it has become `expected`, or what it is when that never happens.
    static std::string TextWhen(const Accessible& control, const std::string& expected) {
        std::string text;
        window_test::WaitUntil(
            [&] {
                text = control.Text();
                return text == expected;
            },
            window_test::kPatience);
        return text;
    }

    EventLog& Events() { return *events_; }
    EventLog& TextEvents() { return *text_events_; }
    EventLog& CaretEvents() { return *caret_events_; }

    [[nodiscard]] const Accessible& Window() const { return *window_; }

  private:
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<EventLog> text_events_;
    std::unique_ptr<EventLog> caret_events_;
    std::optional<Accessible> application_;
    std::optional<Accessible> window_;
};

struct Named {
    AtspiRole role;
    const char* name;
};

TEST_F(AccessibilityTest, EveryControlHasItsRoleAndANameInTheWindowsLanguage) {
    std::cout << "The accessible tree as a screen reader reads it:\n" << Window().Dump();
    const std::vector<Named> controls = {
        {ATSPI_ROLE_LABEL, "Треугольник Паскаля"},  // the caption without its padding
        {ATSPI_ROLE_IMAGE, "эмблема"},
        {ATSPI_ROLE_LABEL, "www.example.org"},
        {ATSPI_ROLE_TEXT, "число строк"},
        {ATSPI_ROLE_PUSH_BUTTON, "запуск"},
        {ATSPI_ROLE_CHECK_BOX, "авт."},
        {ATSPI_ROLE_TEXT, "треугольник Паскаля"},
    };
    for (const Named& control : controls) {
        EXPECT_TRUE(Window().Find(control.role, control.name))
            << control.name << " as " << RoleName(control.role);
    }

    EXPECT_TRUE(RowCount().Has(ATSPI_STATE_FOCUSED));
    EXPECT_TRUE(RowCount().Has(ATSPI_STATE_EDITABLE));
    EXPECT_EQ(RowCount().Text(), "2");
    EXPECT_TRUE(Triangle().Has(ATSPI_STATE_MULTI_LINE));
    EXPECT_EQ(Triangle().Text(), MemoModel().Text());
    EXPECT_FALSE(AutoButton().Has(ATSPI_STATE_CHECKED)) << "auto mode is off at start";
    EXPECT_FALSE(StartButton().Has(ATSPI_STATE_CHECKED));
}

struct RowCountEntry {
    const char* set;    // through EditableText
    const char* reads;  // through Text, after the program corrected it
    int rows;
};

TEST_F(AccessibilityTest, RowCountSetAndStartPressedThroughTheBusDrawWhatTheClipboardShows) {
    const std::vector<RowCountEntry> entries = {{"63", "62", 62}, {"0", "2", 2}, {"5", "5", 5}};
    MemoModel memo;
    for (const RowCountEntry& entry : entries) {
        SCOPED_TRACE(entry.set);
        RowCount().SetText(entry.set);
        EXPECT_EQ(TextWhen(RowCount(), entry.reads), entry.reads);
        StartButton().DoAction("Press");
        memo.Render(entry.rows, window_test::kStartCommandSpan);
        EXPECT_EQ(TextWhen(Triangle(), memo.Text()), memo.Text());
    }
    const std::string read = Triangle().Text();
    EXPECT_EQ(MemoText(), read) << "a copy of the text box gives what the bus reads";
}

// A screen reader speaks what was typed and follows the caret from these events alone.
TEST_F(AccessibilityTest, TypingInTheRowCountIsAnnouncedWithItsCaret) {
    Program().Type("5");  // over the selected "2"
    const std::vector<EventLog::Event> removed =
        TextEvents().Take("object:text-changed:delete", 1, window_test::kPatience);
    ASSERT_EQ(removed.size(), 1u) << "the selected text's removal";
    EXPECT_EQ(removed[0].source, "число строк");
    EXPECT_EQ(removed[0].detail1, 0);
    Program().Type("4");
    const std::vector<EventLog::Event> inserted =
        TextEvents().Take("object:text-changed:insert", 1, window_test::kPatience, 1);
    ASSERT_EQ(inserted.size(), 1u) << "the 4 after the 5";
    EXPECT_EQ(inserted[0].source, "число строк");
    EXPECT_FALSE(
        CaretEvents().Take("object:text-caret-moved", 1, window_test::kPatience, 2).empty())
        << "the caret after the 4";
    EXPECT_EQ(TextWhen(RowCount(), "54"), "54");
}

enum class Press { kAction, kClick, kSpace };

TEST_F(AccessibilityTest, AutoModeStateFlipsAndIsAnnouncedOnEachPress) {
    Accessible button = AutoButton();
    const std::vector<Press> presses = {Press::kAction, Press::kClick, Press::kSpace,
                                        Press::kAction};
    bool on = false;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        switch (presses[i]) {
            case Press::kAction:
                button.DoAction("Press");
                break;
            case Press::kClick:
                ClickInto(Layout().button2);
                break;
            case Press::kSpace:
                Program().Keys({"space"});  // the click left the focus on the button
                break;
        }
        on = !on;
        const std::vector<EventLog::Event> changes =
            Events().Take(kCheckedChanged, 1, window_test::kPatience);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].source, "авт.");
        EXPECT_EQ(changes[0].detail1, on ? 1 : 0);
        EXPECT_EQ(button.Has(ATSPI_STATE_CHECKED), on);
    }

    // The state is the mode itself: with it on, a change of the row count redraws.
    button.DoAction("Press");
    ASSERT_TRUE(button.Has(ATSPI_STATE_CHECKED));
    RowCount().SetText("3");
    MemoModel memo;
    memo.Render(3, window_test::kAutoRedrawSpan);
    EXPECT_EQ(TextWhen(Triangle(), memo.Text()), memo.Text());
}

TEST_F(AccessibilityTest, TabAndShiftTabAnnounceTheFocusInTabOrder) {
    const auto focused_after = [&](const std::vector<std::string>& keys, std::size_t count) {
        if (!keys.empty()) Program().Keys(keys);
        std::vector<std::string> names;
        for (const EventLog::Event& event :
             Events().Take(kFocusChanged, count, window_test::kPatience, 1)) {
            names.push_back(event.source);
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(focused_after({}, 1), Names{"число строк"}) << "the window's first focus";
    EXPECT_EQ(focused_after({"Tab", "Tab", "Tab", "Tab"}, 4),
              (Names{"запуск", "авт.", "треугольник Паскаля", "число строк"}));
    EXPECT_EQ(focused_after({"shift+Tab", "shift+Tab"}, 2), (Names{"треугольник Паскаля", "авт."}));
}

}  // namespace
}  // namespace desktop_test
