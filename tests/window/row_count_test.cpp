// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/window/screen_checks.h"
#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

// One thing a user does in the edit box, after selecting its whole text.
struct Input {
    enum class Kind { kType, kKey, kPaste };
    Kind kind;
    std::string text;
};

Input Type(std::string text) { return {Input::Kind::kType, std::move(text)}; }
Input Key(std::string key) { return {Input::Kind::kKey, std::move(key)}; }
Input Paste(std::string text) { return {Input::Kind::kPaste, std::move(text)}; }

struct TypedCase {
    const char* name;
    std::vector<Input> inputs;
    std::string text_after;
    int rows;  // what the start command then draws
    // The row count of each auto redraw, one per change of the text, two for a corrected one.
    std::vector<int> redraws;
};

// In order: each case starts from the text the one before left, and its first key changes it.
const std::vector<TypedCase> kCases = {
    {"Zero", {Type("0")}, "2", 2, {2, 2}},
    {"SixtyThree", {Type("63")}, "62", 62, {6, 62, 62}},
    {"One", {Type("1")}, "1", 2, {2}},
    {"TwelveTypedAfterOne", {Key("End"), Type("2")}, "12", 12, {12}},
    {"Cleared", {Key("BackSpace")}, "", 2, {2}},
    {"DollarTen", {Type("10"), Key("Home"), Type("$")}, "$10", 16, {2, 10, 16}},
    {"SpaceSeven", {Type("7"), Key("Home"), Type(" ")}, " 7", 7, {7, 7}},
    {"MinusFiveX", {Type("5x"), Key("Home"), Type("-")}, "-5x", 5, {5, 5, 5}},
    {"FivePointFive", {Type("5.5")}, "5.5", 5, {5, 5, 5}},
    {"PastedLetters", {Paste("abc")}, "2", 2, {2, 2}},
    {"PastedHex3E", {Paste("$3E")}, "62", 62, {62, 62}},
    {"PastedHex3D", {Paste("$3D")}, "$3D", 61, {61}},
    {"PastedBeyond32Bits", {Paste("2147483648")}, "2", 2, {2, 2}},
    {"PastedTabFive", {Paste("\t5")}, "2", 2, {2, 2}},
};

class RowCountTest : public DensityTest {
  protected:
    void Enter(const TypedCase& c) {
        ClickInto(Layout().edit1);
        Program().Keys({"ctrl+a"});
        for (const Input& input : c.inputs) {
            switch (input.kind) {
                case Input::Kind::kType:
                    Program().Type(input.text);
                    break;
                case Input::Kind::kKey:
                    Program().Keys({input.text});
                    break;
                case Input::Kind::kPaste:
                    Session().SetClipboard(input.text);
                    Program().Keys({"ctrl+v"});
                    // The program fetches a paste in its own time; the case goes on once it has
                    // fetched this one.
                    EXPECT_TRUE(Session().WaitUntilClipboardTextTaken(kPatience))
                        << "the program did not fetch the pasted text";
                    break;
            }
        }
    }

    void ExpectEditShows(const std::string& text) {
        if (!text.empty()) {
            EXPECT_EQ(EditText(), text);
            return;
        }
        // Nothing to copy from an empty box: what it shows tells.
        const QImage shot =
            ScreenshotWhen([&](const QImage& s) { return EditShowsNoText(s, Layout().edit1); });
        EXPECT_TRUE(EditShowsNoText(shot, Layout().edit1)) << Keep(shot, "empty-edit");
    }
};

TEST_P(RowCountTest, TypedTextsSetWhatTheStartCommandDraws) {
    MemoModel memo;
    for (const TypedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Enter(c);
        ExpectEditShows(c.text_after);
        ClickInto(Layout().button1);
        memo.Render(c.rows, kStartCommandSpan);
        EXPECT_EQ(MemoText(), memo.Text());
    }
}

TEST_P(RowCountTest, InAutoModeEveryChangeRedrawsAtOnce) {
    MemoModel memo;
    ClickInto(Layout().button2);
    EXPECT_EQ(MemoText(), memo.Text()) << "switching auto mode on redraws nothing";
    for (const TypedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Enter(c);
        ExpectEditShows(c.text_after);
        for (const int rows : c.redraws) memo.Render(rows, kAutoRedrawSpan);
        EXPECT_EQ(MemoText(), memo.Text());
    }
}

INSTANTIATE_FOR_TYPING_DENSITIES(RowCountTest);

}  // namespace
}  // namespace window_test
