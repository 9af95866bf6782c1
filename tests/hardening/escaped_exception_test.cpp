// SPDX-License-Identifier: MIT
// An error that escapes a handler: the event loop catches it, shows it in an error box with the
// application's title, and goes on with the controls as the handler left them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/qt/application.h"
#include "app/qt/form1.h"
#include "tests/session/expected_triangle.h"

namespace {

struct SeenBox {
    QString title;
    QMessageBox::Icon icon;
    QString text;
};

struct Escape {
    const char* name;
    std::function<void()> raise;
    QString message;
};

void PrintTo(const Escape& escape, std::ostream* out) { *out << escape.name; }

class EscapedExceptionTest : public ::testing::TestWithParam<Escape> {
  protected:
    void SetUp() override {
        form_.ShowFirst(app::ShowState::kNormal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
        QApplication::setActiveWindow(&form_);
        // Looks for the box while its own event loop runs, then closes it as a user would.
        QObject::connect(&watch_, &QTimer::timeout, &form_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen_.push_back({box->windowTitle(), box->icon(), box->text()});
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        watch_.start(10);
    }

    std::vector<std::string> MemoHead(int lines) {
        std::vector<std::string> head;
        for (int j = 0; j < lines; ++j) head.push_back(form_.Memo1->Lines().Get(j));
        return head;
    }

    TForm1 form_{120};
    QObject context_;
    QTimer watch_;
    std::vector<SeenBox> seen_;
};

TEST_P(EscapedExceptionTest, IsShownAndTheWindowGoesOn) {
    const Escape& escape = GetParam();
    QTest::mouseClick(form_.Button2, Qt::LeftButton);  // auto mode on, so the handler renders
    // Raised by the keystroke's change, after the window's own handler has done its work. The
    // call is queued so that the error reaches the event loop through Qt's event delivery alone:
    // Qt's widgets are built without exception support, and unwinding through a line edit's key
    // handling skips its destructors (Qt leaks a few bytes then, and calls it undefined).
    bool armed = true;
    QObject::connect(
        form_.Edit1, &SingleLineEdit::textChanged, &context_,
        [&] {
            if (!armed) return;
            armed = false;
            escape.raise();
        },
        Qt::QueuedConnection);

    form_.Edit1->setFocus();
    QTest::keyClick(form_.Edit1, Qt::Key_End);
    QTest::keyClick(form_.Edit1, Qt::Key_7);  // "2" becomes "27"
    QCoreApplication::processEvents();

    ASSERT_EQ(seen_.size(), 1u) << "the error box was not shown exactly once";
    EXPECT_EQ(seen_[0].title, Application->Title());
    EXPECT_FALSE(seen_[0].title.isEmpty());
    EXPECT_EQ(seen_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen_[0].text, escape.message);

    // What the handler did before the error stands.
    EXPECT_EQ(form_.Edit1->text(), "27");
    EXPECT_EQ(form_.Edit1->Tag, 27);
    EXPECT_EQ(MemoHead(27), session::TriangleLines(27));

    // And the window still answers: a correction with its nested run, then the start button.
    QTest::keyClick(form_.Edit1, Qt::Key_5);
    EXPECT_EQ(form_.Edit1->text(), "62");
    EXPECT_EQ(form_.Edit1->Tag, 62);
    QTest::keyClick(form_.Edit1, Qt::Key_Backspace);
    EXPECT_EQ(form_.Edit1->Tag, 6);
    QTest::mouseClick(form_.Button2, Qt::LeftButton);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    EXPECT_EQ(MemoHead(6), session::TriangleLines(6));
    EXPECT_EQ(form_.Memo1->Lines().Get(6), " ");
    EXPECT_EQ(seen_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EscapedExceptionTest,
    ::testing::Values(
        Escape{"StandardError", [] { throw std::runtime_error("Row table overflow"); },
               QStringLiteral("Row table overflow")},
        Escape{"NonStandardError", [] { throw 42; }, QStringLiteral("Unknown error")},
        // Said as a person would, not as the error's type is named.
        Escape{"OutOfMemory", [] { throw std::bad_alloc(); },
               QStringLiteral("Not enough memory to finish this action; what it did before the "
                              "memory ran out stays.")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
