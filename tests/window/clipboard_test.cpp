// SPDX-License-Identifier: MIT
// Pastes from a clipboard that gives nothing: no owner at all, an owner that hangs, one that
// gives the clipboard up instead of answering. The paste inserts nothing, nothing typed is lost,
// and a later paste from an owner that answers works.
#include <gtest/gtest.h>

#include <functional>

#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

struct EmptyClipboard {
    const char* name;
    std::function<void(XSession&)> hold;
};

void PrintTo(const EmptyClipboard& clipboard, std::ostream* out) { *out << clipboard.name; }

class EmptyClipboardTest : public WindowTest, public testing::WithParamInterface<EmptyClipboard> {};

TEST_P(EmptyClipboardTest, APasteInsertsNothingAndLosesNothing) {
    Start(120);
    ClickInto(Layout().memo1);
    Program().Keys({"ctrl+End"});
    Program().Type("typed");
    const std::string typed = "      1\n  1  2  1\ntyped";

    // The toolkit waits up to 5 s for an owner's answer, more than once for one paste.
    const auto come_back = [&](const std::string& paste) {
        bool answered = false;
        WaitUntil(
            [&] {
                answered = Session().Client().Answers(Program().Id(), 1s);
                return answered || !Program().Running();
            },
            kPatience, 0ms);
        ASSERT_TRUE(Program().Running()) << "the paste (" << paste << ") ended the program";
        ASSERT_TRUE(answered) << "the program did not come back from the paste (" << paste << ")";
    };
    GetParam().hold(Session());
    for (const char* paste : {"ctrl+v", "shift+Insert"}) {
        Program().Keys({paste});
        come_back(std::string("memo, ") + paste);
    }
    // The primary selection, which nothing holds.
    const QPoint memo = Layout().memo1.center();
    Session().Xdotool({"mousemove", "--window", std::to_string(Program().Id()),
                       std::to_string(memo.x()), std::to_string(memo.y()), "click", "2"});
    come_back("memo, middle click");
    ClickInto(Layout().edit1);
    GetParam().hold(Session());
    Program().Keys({"End", "ctrl+v"});
    come_back("edit box, ctrl+v");

    EXPECT_EQ(MemoText(), typed);
    EXPECT_EQ(EditText(), "2");

    Session().SetClipboard("pasted");
    ClickInto(Layout().memo1);
    Program().Keys({"ctrl+End", "ctrl+v"});
    EXPECT_EQ(MemoText(), typed + "pasted");
}

INSTANTIATE_TEST_SUITE_P(Owners, EmptyClipboardTest,
                         testing::Values(EmptyClipboard{"NoOwner", [](XSession&) {}},
                                         EmptyClipboard{"OwnerThatHangs",
                                                        [](XSession& session) {
                                                            session.HoldClipboard(
                                                                ClipboardOwner::Answer::kNever);
                                                        }},
                                         EmptyClipboard{"OwnerThatGivesUp",
                                                        [](XSession& session) {
                                                            session.HoldClipboard(
                                                                ClipboardOwner::Answer::kGivesUp);
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test
