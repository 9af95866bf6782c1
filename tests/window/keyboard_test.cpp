// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

// What a copy of the memo gives, less the one "q" typed into it somewhere.
std::optional<std::string> WithoutTypedQ(std::optional<std::string> text) {
    if (!text || std::count(text->begin(), text->end(), 'q') != 1) return text;
    text->erase(text->find('q'), 1);
    return text;
}

class KeyboardTest : public DensityTest {};

// Which control has the focus shows in what a key does there: a digit replaces the edit box's
// selected text, Space or either Enter key presses a button (the start command draws, the
// auto-mode switch makes the next edit redraw), and a letter lands in the memo.
TEST_P(KeyboardTest, TabAndShiftTabGoRoundTheControlsAndSpaceAndEnterPressTheButtons) {
    MemoModel memo;
    ProgramWindow& program = Program();
    program.Type("3");

    program.Keys({"Tab", "space"});  // Button1
    memo.Render(3, kStartCommandSpan);
    program.Keys({"Tab", "space"});  // Button2: auto mode on
    program.Keys({"Tab"});           // Memo1
    program.Type("q");
    EXPECT_EQ(WithoutTypedQ(program.CopyAll()), memo.Text()) << "Tab from Button2";

    program.Keys({"Tab"});  // out of the memo, round to Edit1, which selects its text
    program.Type("4");
    memo.Render(4, kAutoRedrawSpan);
    EXPECT_EQ(program.CopyAll(), "4") << "Tab from Memo1";

    program.Keys({"shift+Tab"});  // back round to Memo1
    EXPECT_EQ(program.CopyAll(), memo.Text()) << "Shift+Tab from Edit1";
    program.Keys({"shift+Tab", "Return"});  // Button2: auto mode off
    program.Keys({"shift+Tab", "Return"});  // Button1
    memo.Render(4, kStartCommandSpan);
    program.Keys({"shift+Tab"});  // Edit1
    program.Type("5");
    EXPECT_EQ(program.CopyAll(), "5") << "Shift+Tab from Button1";

    program.Keys({"shift+Tab"});
    EXPECT_EQ(program.CopyAll(), memo.Text()) << "Enter on both buttons";

    program.Keys({"shift+Tab", "KP_Enter"});  // Button2: auto mode on
    program.Keys({"shift+Tab", "KP_Enter"});  // Button1
    memo.Render(5, kStartCommandSpan);
    program.Keys({"shift+Tab"});  // Edit1
    program.Type("6");
    memo.Render(6, kAutoRedrawSpan);
    program.Keys({"shift+Tab"});
    EXPECT_EQ(program.CopyAll(), memo.Text()) << "keypad Enter on both buttons";
}

INSTANTIATE_FOR_TYPING_DENSITIES(KeyboardTest);

class EditSelectionTest : public WindowTest {};

// What a typed digit does shows whether the edit box's text was selected: it replaces a
// selection, and otherwise lands at the caret.
TEST_F(EditSelectionTest, AClickOnlyPlacesTheCaretComingBackToTheWindowSelectsTheText) {
    Start(120);
    // From another control, into the box right of its "2": the caret goes after the "2".
    Program().Keys({"Tab"});
    ClickInto(Layout().edit1);
    Program().Type("5");
    EXPECT_EQ(Program().CopyAll(), "25") << "typed after a click";

    Program().Keys({"End"});  // lets go of the copy's selection
    // The box's frame shows the focus only while the window is active. Qt lets a window that
    // loses the focus and gets it back at once stay active, so the switch is seen through first.
    const QPoint frame(Layout().edit1.center().x(), Layout().edit1.top());
    const QRgb focused = Program().Screenshot().pixel(frame);
    XClient& client = Session().Client();
    const unsigned long other = client.ShowWindow("another window", QRect(900, 600, 200, 150));
    ASSERT_TRUE(
        WaitUntil([&] { return !client.Property(other, "_NET_FRAME_EXTENTS").empty(); }, kPatience))
        << "openbox did not take on the other window";
    Session().Xdotool({"windowactivate", "--sync", std::to_string(other)});
    // Wine's edit control shows no focus in its frame. Wine takes the X focus events in their
    // order, so there the window's deactivation is handled before the activation that follows.
    if (!UnderWine()) {
        const QImage away =
            ScreenshotWhen([&](const QImage& s) { return s.pixel(frame) != focused; });
        ASSERT_NE(away.pixel(frame), focused)
            << "the window did not take its deactivation; " << Keep(away, "away");
    }
    Session().Xdotool({"windowactivate", "--sync", std::to_string(Program().Id())});
    Program().Type("7");
    EXPECT_EQ(Program().CopyAll(), "7") << "typed after coming back to the window";
}

// On X a selection made with the keys is offered as the primary selection, as a drag's is, for a
// middle click elsewhere to paste. Windows has no primary selection.
TEST_F(EditSelectionTest, KeysSelectForAMiddleClick) {
    if (UnderWine()) GTEST_SKIP() << "no primary selection on Windows";
    Start(120);
    Program().Type("34");  // over the selected "2"
    const std::vector<std::pair<std::vector<std::string>, std::string>> selections = {
        {{"shift+Home"}, "34"}, {{"End", "shift+Left"}, "4"}, {{"ctrl+a"}, "34"}};
    for (const auto& [keys, selected] : selections) {
        SCOPED_TRACE(keys.back());
        Program().Keys(keys);
        EXPECT_TRUE(
            WaitUntil([&] { return Session().Clipboard("primary") == selected; }, kPatience))
            << "primary: " << Session().Clipboard("primary").value_or("(none)");
    }
}

}  // namespace
}  // namespace window_test
