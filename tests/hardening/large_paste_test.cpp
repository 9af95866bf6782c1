// SPDX-License-Identifier: MIT
// Ten megabytes pasted into the edit box and into the text box: the text is taken whole, the
// handlers still return within a second, and what lies below the reset span survives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <string>
#include <vector>

#include "app/qt/form1.h"
#include "tests/fuzz/row_count_model.h"
#include "tests/triangle/literal_render.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace {

constexpr qsizetype kTenMegabytes = 10'000'000;
constexpr qint64 kHandlerLimitMs = 1000;

std::vector<std::string> MemoLines(TForm1& form) {
    std::vector<std::string> lines;
    const QTextDocument* document = form.Memo1->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        lines.push_back(block.text().toStdString());
    }
    return lines;
}

triangle::TextLines AsTextLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j > 0) text += "\r\n";
        text += lines[j];
    }
    return triangle::TextLines(text);
}

std::vector<std::string> LinesOf(const triangle::TextLines& lines) {
    std::vector<std::string> all;
    for (int j = 0; j < lines.Lines(); ++j) all.push_back(lines.Get(j));
    return all;
}

template <typename Action>
qint64 MillisecondsOf(Action&& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.elapsed();
}

class LargePasteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form_.ShowFirst(app::ShowState::kNormal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
        QApplication::setActiveWindow(&form_);
        // The window's two bindings made again with the same calls, timed. Only the outer run of
        // the edit box's handler counts: a write-back's nested run is part of it.
        QObject::disconnect(form_.Edit1, &SingleLineEdit::textChanged, &form_, nullptr);
        QObject::connect(form_.Edit1, &SingleLineEdit::textChanged, &form_,
                         [this] { Timed([this] { form_.Edit1Change(form_.Edit1); }); });
        QObject::disconnect(form_.Button1, &QPushButton::clicked, &form_, nullptr);
        QObject::connect(form_.Button1, &QPushButton::clicked, &form_,
                         [this] { Timed([this] { form_.Button1Click(form_.Button1); }); });
    }

    template <typename Handler>
    void Timed(Handler&& handler) {
        if (depth_++ > 0) {
            handler();
        } else {
            handler_ms_.push_back(MillisecondsOf(handler));
        }
        --depth_;
    }

    // Ctrl+V into `widget`, over a selection of its whole text or at its end.
    qint64 Paste(QWidget* widget, const QString& text, bool replace_all) {
        QApplication::clipboard()->setText(text);
        widget->setFocus();
        QTest::keyClick(widget, replace_all ? Qt::Key_A : Qt::Key_End, Qt::ControlModifier);
        const qint64 ms =
            MillisecondsOf([&] { QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier); });
        QCoreApplication::processEvents();
        return ms;
    }

    // Every handler run so far took less than the limit; their times go to the test's record.
    void ExpectHandlersInTime(const char* what) {
        std::string times;
        for (const qint64 ms : handler_ms_) {
            EXPECT_LT(ms, kHandlerLimitMs) << what;
            times += (times.empty() ? "" : " ") + std::to_string(ms);
        }
        RecordProperty(std::string(what) + "_handler_ms", times);
    }

    TForm1 form_{120};
    int depth_ = 0;
    std::vector<qint64> handler_ms_;
};

struct EditPaste {
    const char* name;
    QString text;
    int rows;
    QString shown;  // what the box shows afterwards
};

void PrintTo(const EditPaste& paste, std::ostream* out) { *out << paste.name; }

class EditBoxPasteTest : public LargePasteTest, public ::testing::WithParamInterface<EditPaste> {};

TEST_P(EditBoxPasteTest, TakesTheWholeTextAndAnswersInTime) {
    const EditPaste& paste = GetParam();
    QTest::mouseClick(form_.Button2, Qt::LeftButton);  // auto mode: the handler also renders

    RecordProperty("paste_ms", static_cast<int>(Paste(form_.Edit1, paste.text, true)));
    ASSERT_FALSE(handler_ms_.empty()) << "the paste changed nothing";
    ExpectHandlersInTime("paste");
    EXPECT_EQ(form_.Edit1->text().size(), paste.shown.size()) << "the box cut the text";
    EXPECT_TRUE(form_.Edit1->text() == paste.shown);
    EXPECT_EQ(form_.Edit1->Tag, paste.rows);
    EXPECT_EQ(form_.Edit1->Tag, model::ResolveRowCount(form_.Edit1->text().toStdString()).rows);
    const std::vector<std::string> lines = MemoLines(form_);
    ASSERT_GE(lines.size(), static_cast<std::size_t>(paste.rows));
    EXPECT_EQ(lines[static_cast<std::size_t>(paste.rows) - 1].substr(0, 3), "  1");
}

INSTANTIATE_TEST_SUITE_P(
    TenMegabytes, EditBoxPasteTest,
    ::testing::Values(
        // The digit comes after ten million spaces, so it counts only if the box keeps them all.
        EditPaste{"SpacesThenSeven", QString(kTenMegabytes, QChar(' ')) + QChar('7'), 7,
                  QString(kTenMegabytes, QChar(' ')) + QChar('7')},
        EditPaste{"Digits", QString(kTenMegabytes, QChar('9')), 62, QStringLiteral("62")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LargePasteTest, TextBelowTheResetSpanSurvivesRenderings) {
    QString big;
    big.reserve(kTenMegabytes + 200);
    for (int line = 0; big.size() < kTenMegabytes; ++line) {
        big += QStringLiteral("pasted line %1 ").arg(line) + QString(80, QChar('x')) + "\r\n";
    }
    RecordProperty("paste_ms", static_cast<int>(Paste(form_.Memo1, big, false)));
    const std::vector<std::string> pasted = MemoLines(form_);
    ASSERT_GT(pasted.size(), 100'000u);
    EXPECT_EQ(pasted[2], "pasted line 0 " + std::string(80, 'x'));

    triangle::TextLines expected = AsTextLines(pasted);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    triangle::testing::LiteralRender(expected, 2, triangle::kStartSpan);

    // Auto mode, then one typed digit: a redraw for 9 rows with the short span.
    QTest::mouseClick(form_.Button2, Qt::LeftButton);
    form_.Edit1->setFocus();
    QTest::keyClick(form_.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form_.Edit1, Qt::Key_9);
    triangle::testing::LiteralRender(expected, 9, triangle::kAutoSpan);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    triangle::testing::LiteralRender(expected, 9, triangle::kStartSpan);
    EXPECT_EQ(handler_ms_.size(), 3u);
    ExpectHandlersInTime("memo");

    const std::vector<std::string> after = MemoLines(form_);
    EXPECT_EQ(after.size(), pasted.size() + 7 + 7);
    EXPECT_TRUE(after == LinesOf(expected));
    ASSERT_GT(after.size(), 300u);
    EXPECT_EQ(after[300], pasted[300]);
}

}  // namespace
