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

INSTANTIATE_FOR_EVERY_DENSITY(KeyboardTest);

}  // namespace
}  // namespace window_test
