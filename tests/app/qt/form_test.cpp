// SPDX-License-Identifier: MIT
#include "app/qt/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/qt/controls.h"
#include "app/stored_layout.h"
#include "emblem/paint_emblem.h"
#include "tests/support/designed_layout.h"
#include "tests/support/memo_batches.h"
#include "triangle/line_list.h"

namespace {

std::vector<std::string> MemoLines(TForm1& form) {
    std::vector<std::string> lines;
    TMemoLines& memo = form.Memo1->Lines();
    for (int j = 0; j < memo.Lines(); ++j) lines.push_back(memo.Get(j));
    return lines;
}

const std::vector<std::string> kStartUpLines = {"      1", "  1  2  1", ""};

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override { form_ = std::make_unique<TForm1>(120); }

    void ShowNormally() {
        form_->ShowFirst(app::ShowState::kNormal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    // One change of the edit box to `text`, as a paste over the whole text would make it.
    void ChangeEditTo(const QString& text) {
        TEdit* edit = form_->Edit1;
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(FormTest, StartsWithTheStoredLayoutAndState) {
    TForm1& form = *form_;
    EXPECT_EQ(form.windowTitle(), "VARNEK2009");
    EXPECT_EQ(form.pos(), QPoint(192, 161));
    // At the density it was designed for, the layout is the designer's own.
    const std::array<QWidget*, app::kControlCount> controls = {
        form.Label1, form.Image1, form.Label2, form.Edit1, form.Button1, form.Button2, form.Memo1};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const designed::Control& control = designed::kControls[i];
        const app::Bounds& b = control.bounds;
        EXPECT_EQ(controls[i]->pos(), QPoint(b.left, b.top)) << control.name;
        if (i == app::kLabel1 || i == app::kLabel2 || i == app::kEdit1) continue;
        EXPECT_EQ(controls[i]->size(), QSize(b.width, b.height)) << control.name;
    }
    // Labels take their caption's extent; the edit box one line of its font plus its border.
    for (TLabel* label : {form.Label1, form.Label2}) {
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->size(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
    }
    EXPECT_EQ(form.Edit1->height(), QFontMetrics(form.Edit1->font()).height() + 8);
    EXPECT_EQ(form.Edit1->width(), 57);

    EXPECT_EQ(form.Label1->text(), "             Треугольник Паскаля              ");
    EXPECT_EQ(form.Label1->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(form.Label1->font().pixelSize(), 33);
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(form.Button1->text(), "запуск");
    EXPECT_EQ(form.Button2->text(), "авт.");
    EXPECT_EQ(form.Edit1->text(), "2");
    EXPECT_EQ(form.Edit1->Tag, 2);
    EXPECT_EQ(form.Button2->Tag, 0);
    EXPECT_EQ(MemoLines(form), kStartUpLines);
    EXPECT_EQ(form.Memo1->Lines().Count(), 2);
    EXPECT_FALSE(form.Image1->HasPicture());

    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(FormTest, NormalStartRunsNoHandlerAndSelectsTheEditBox) {
    ShowNormally();
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit1);
    EXPECT_EQ(form_->Edit1->selectedText(), "2");
    EXPECT_EQ(form_->Edit1->Tag, 2);
    EXPECT_EQ(MemoLines(*form_), kStartUpLines);
    EXPECT_FALSE(form_->Image1->HasPicture());
}

TEST_F(FormTest, TabAndShiftTabCycleThroughTheControls) {
    ShowNormally();
    const std::vector<QWidget*> order = {form_->Edit1, form_->Button1, form_->Button2,
                                         form_->Memo1};
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[step % order.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[(order.size() - step) % order.size()])
            << "Shift+Tab " << step;
    }
    // Tab in the memo moves on rather than typing a tab.
    form_->Memo1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form_->Edit1);
    EXPECT_EQ(MemoLines(*form_), kStartUpLines);
    EXPECT_EQ(form_->Edit1->selectedText(), "2");  // Tab focus selects too
}

TEST_F(FormTest, ClickSpaceAndEnterPressTheButtons) {
    ShowNormally();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    EXPECT_EQ(MemoLines(*form_), (std::vector<std::string>{"      1", " 1   2   1", " "}));

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        form_->Button2->setFocus(Qt::TabFocusReason);
        const int before = form_->Button2->Tag;
        QTest::keyClick(form_->Button2, key);
        EXPECT_EQ(form_->Button2->Tag, before == 0 ? 1 : 0) << key;
    }

    form_->Edit1->Tag = 3;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        form_->Button1->setFocus(Qt::TabFocusReason);
        const int lines = form_->Memo1->Lines().Lines();
        QTest::keyClick(form_->Button1, key);
        EXPECT_EQ(form_->Memo1->Lines().Lines(), lines + 1) << key;
        EXPECT_EQ(form_->Memo1->Lines().Get(2), "  1   3   3   1");
    }
}

// Both Enter keys press a focused button, the keypad's too; held modifiers leave the key to Qt,
// which presses nothing.
TEST_F(FormTest, EitherEnterKeyPressesAFocusedButtonUnlessAModifierIsHeld) {
    ShowNormally();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int presses;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_Return, Qt::AltModifier, 0},
        {Qt::Key_Return, Qt::ShiftModifier, 0},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier, 0},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, 0},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, 0},
    };
    for (TButton* button : {form_->Button1, form_->Button2}) {
        for (const auto& c : cases) {
            button->setFocus(Qt::TabFocusReason);
            QSignalSpy clicks(button, &QAbstractButton::clicked);
            QTest::keyClick(button, c.key, c.modifiers);
            EXPECT_EQ(clicks.count(), c.presses) << button->objectName().toStdString() << ", key "
                                                 << c.key << ", modifiers " << c.modifiers.toInt();
        }
    }
}

TEST_F(FormTest, StartCommandDrawsTheStoredRowCountWhateverTheText) {
    ShowNormally();
    form_->Edit1->Tag = 4;
    QSignalSpy edits(form_->Edit1, &SingleLineEdit::textChanged);
    form_->Button1Click(form_->Button1);
    EXPECT_EQ(MemoLines(*form_),
              (std::vector<std::string>{"              1", "         1   2   1",
                                        "      1   3   3   1", "  1   4   6   4   1", " "}));
    EXPECT_EQ(form_->Edit1->text(), "2");
    EXPECT_EQ(edits.count(), 0);
}

// A rendering rewrites only the lines it must, leaves the rest of the user's text alone, and
// keeps out of the undo history.
TEST_F(FormTest, RenderingTouchesOnlyItsSpanAndKeepsOutOfTheUndoHistory) {
    QStringList typed;
    for (int j = 0; j < 250; ++j) typed << QStringLiteral("typed %1").arg(j);
    form_->Memo1->setPlainText(typed.join('\n'));
    form_->Edit1->Tag = 62;
    form_->Button1Click(form_->Button1);

    const std::vector<std::string> lines = MemoLines(*form_);
    ASSERT_EQ(lines.size(), 250u + 60u);
    EXPECT_EQ(lines[61].size(), 996u);
    EXPECT_EQ(lines[199], " ");
    for (int j = 200; j < 250; ++j)
        EXPECT_EQ(lines[static_cast<std::size_t>(j)], "typed " + std::to_string(j));
    EXPECT_FALSE(form_->Memo1->document()->isUndoAvailable());
    EXPECT_TRUE(form_->Memo1->document()->isUndoRedoEnabled());

    // The user's own edits can still be undone afterwards.
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, "xyz");
    EXPECT_TRUE(form_->Memo1->document()->isUndoAvailable());
}

// The text line at the top of the memo's view.
int FirstLineShown(const TMemo& memo) { return memo.cursorForPosition(QPoint(0, 0)).blockNumber(); }

TEST_F(FormTest, EveryKindOfBatchLeavesTheCaretTheSelectionAndTheFirstLineShownAsTheyWere) {
    ShowNormally();
    TMemo& memo = *form_->Memo1;
    for (const memo_batches::Batch& batch : memo_batches::EveryKind()) {
        SCOPED_TRACE(batch.name);
        QString start = QString::fromStdString(batch.start);
        start.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo.setPlainText(start);
        QTextCursor selected(memo.document());
        selected.setPosition(40);
        selected.setPosition(45, QTextCursor::KeepAnchor);
        memo.setTextCursor(selected);
        memo.verticalScrollBar()->setValue(12);
        QApplication::processEvents();
        const int first = FirstLineShown(memo);
        ASSERT_GT(first, 0);

        memo.Lines().BeginUpdate();
        batch.edit(memo.Lines());
        memo.Lines().EndUpdate();
        QApplication::processEvents();
        ASSERT_NE(memo.toPlainText(), start) << "the batch changed nothing";
        EXPECT_EQ(memo.textCursor().anchor(), 40);
        EXPECT_EQ(memo.textCursor().position(), 45);
        EXPECT_EQ(FirstLineShown(memo), first);
    }
}

// The memo's lines must behave exactly as the plain text model does.
TEST_F(FormTest, MemoLinesAgreeWithThePlainModel) {
    std::mt19937 random(7);
    const std::vector<std::string> starts = {"",       "a",        "a\r\n",
                                             "a\r\nb", "\r\n\r\n", "x\r\n\r\ny\r\n"};
    const std::vector<std::string> texts = {"", " ", "abc", "Щ7"};
    for (const std::string& start : starts) {
        triangle::TextLines model(start);
        QString plain = QString::fromStdString(start);
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        form_->Memo1->setPlainText(plain);
        TMemoLines& memo = form_->Memo1->Lines();
        for (int step = 0; step < 60; ++step) {
            const std::string& s = texts[random() % texts.size()];
            const int j = static_cast<int>(random() % 6);
            if (random() % 2 == 0) {
                model.Add(s);
                memo.Add(s);
            } else {
                model.Put(j, s);
                memo.Put(j, s);
            }
            ASSERT_EQ(memo.Lines(), model.Lines()) << "start '" << start << "' step " << step;
            ASSERT_EQ(memo.Count(), model.Count());
            for (int k = 0; k <= model.Lines(); ++k) ASSERT_EQ(memo.Get(k), model.Get(k));
        }
    }
}

struct EditCase {
    QString text;
    int rows;
    QString after;
    int redraws;  // in auto mode
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << "'" << c.text.toStdString() << "'"; }

std::string CaseName(const ::testing::TestParamInfo<EditCase>& info) {
    std::string name = "Case" + std::to_string(info.index) + "_";
    for (const QChar c : info.param.text) {
        if (c.isLetterOrNumber() && c.unicode() < 128) name += static_cast<char>(c.unicode());
    }
    return name;
}

class EditChangeTest : public FormTest, public ::testing::WithParamInterface<EditCase> {};

// A redraw of N rows adds N - 2 lines, so the number of redraws shows in the memo's growth.
TEST_P(EditChangeTest, ClampsCorrectsAndRedrawsInAutoMode) {
    const EditCase& c = GetParam();
    ShowNormally();
    if (c.text == "2") ChangeEditTo("5");  // the box starts with "2"; make this a real change
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    ASSERT_EQ(form_->Button2->Tag, 1);
    const int before = form_->Memo1->Lines().Lines();

    ChangeEditTo(c.text);

    EXPECT_EQ(form_->Edit1->Tag, c.rows);
    EXPECT_EQ(form_->Edit1->text(), c.after);
    EXPECT_EQ(form_->Memo1->Lines().Lines() - before, c.redraws * (c.rows - 2));
    const std::vector<std::string> lines = MemoLines(*form_);
    EXPECT_EQ(lines[0], std::string(static_cast<std::size_t>(4 * c.rows - 2), ' ') + "1");
}

TEST_P(EditChangeTest, LeavesTheMemoAloneWithAutoModeOff) {
    const EditCase& c = GetParam();
    ShowNormally();
    if (c.text == "2") ChangeEditTo("5");
    ChangeEditTo(c.text);
    EXPECT_EQ(form_->Edit1->Tag, c.rows);
    EXPECT_EQ(form_->Edit1->text(), c.after);
    EXPECT_EQ(MemoLines(*form_), kStartUpLines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EditChangeTest,
    ::testing::Values(
        EditCase{"1", 2, "1", 1}, EditCase{"12", 12, "12", 1}, EditCase{"", 2, "", 1},
        EditCase{"2", 2, "2", 1}, EditCase{"0", 2, "2", 2}, EditCase{"-3", 2, "2", 2},
        EditCase{"-", 2, "2", 2}, EditCase{" ", 2, "2", 2}, EditCase{"abc", 2, "2", 2},
        EditCase{"01", 2, "2", 2}, EditCase{"+2", 2, "2", 2}, EditCase{"2x", 2, "2", 2},
        EditCase{" 7", 7, " 7", 1}, EditCase{"07", 7, "07", 1}, EditCase{"12abc", 12, "12abc", 1},
        EditCase{"5.5", 5, "5.5", 1}, EditCase{"-5x", 5, "-5x", 1}, EditCase{"0x10", 16, "0x10", 1},
        EditCase{"$3D", 61, "$3D", 1}, EditCase{"$3E", 62, "62", 2}, EditCase{"61", 61, "61", 1},
        EditCase{"62", 62, "62", 1}, EditCase{"63", 62, "62", 2}, EditCase{"2147483648", 2, "2", 2},
        EditCase{"9999999999", 62, "62", 2}, EditCase{"\t5", 2, "2", 2}, EditCase{"７", 2, "2", 2}),
    CaseName);

TEST_F(FormTest, TypingCorrectsAtOnce) {
    ShowNormally();
    struct Case {
        const char* keys;
        int rows;
        const char* after;
    };
    for (const Case& c :
         {Case{"63", 62, "62"}, Case{"12", 12, "12"}, Case{"1", 2, "1"}, Case{"x", 2, "2"},
          // "$" alone reads "2" at once, and the "1" then follows it.
          Case{"$1", 21, "21"}}) {
        form_->Edit1->setFocus();
        form_->Edit1->clear();
        QTest::keyClicks(form_->Edit1, c.keys);
        EXPECT_EQ(form_->Edit1->text(), c.after) << c.keys;
        EXPECT_EQ(form_->Edit1->Tag, c.rows) << c.keys;
    }
    // The start command draws what was typed.
    form_->Edit1->clear();
    QTest::keyClicks(form_->Edit1, "3");
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    EXPECT_EQ(form_->Memo1->Lines().Get(2), "  1   3   3   1");
}

TEST_F(FormTest, AutoModeButtonOnlyFlipsTheFlag) {
    ShowNormally();
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Button2->Tag, 1);
    EXPECT_EQ(form_->Button2->text(), "авт.");
    EXPECT_EQ(MemoLines(*form_), kStartUpLines);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Button2->Tag, 0);
    form_->Button2->Tag = 5;  // anything but 0 turns it off
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_EQ(form_->Button2->Tag, 0);
    ChangeEditTo("4");
    EXPECT_EQ(MemoLines(*form_), kStartUpLines);
}

TEST_F(FormTest, HugePasteIsHandledAtOnce) {
    ShowNormally();
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QElapsedTimer timer;
    timer.start();
    ChangeEditTo(QString(1 << 20, QChar('7')));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(form_->Edit1->text(), "62");
    EXPECT_EQ(form_->Edit1->Tag, 62);
}

bool ShowsEmblem(TImage& image) {
    if (!image.HasPicture()) return false;
    const emblem::PixelSurface& canvas = image.Canvas();
    const emblem::Picture& picture = emblem::EmblemPicture();
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const emblem::Color expected =
                x < emblem::kPictureWidth && y < emblem::kPictureHeight
                    ? picture[static_cast<std::size_t>(y * emblem::kPictureWidth + x)]
                    : emblem::kWhite;
            if (canvas.Read(x, y) != expected) return false;
        }
    }
    return true;
}

// Overwrites a pixel of the picture, so that only a painting after this shows the emblem.
void Mark(TImage& image) { image.Canvas().Write(0, 0, 0x123456); }

TEST_F(FormTest, ResizingPaintsTheEmblemAndMovingDoesNot) {
    ShowNormally();
    form_->move(300, 200);
    QApplication::processEvents();
    EXPECT_FALSE(form_->Image1->HasPicture());

    // A border drag changes one side only; each change paints again.
    const QSize shown = form_->size();
    for (const QSize size :
         {QSize(shown.width() + 40, shown.height()), QSize(shown.width() + 40, shown.height() + 30),
          QSize(320, 200), QSize(1000, 800), QSize(1000, 640), QSize(900, 640)}) {
        if (form_->Image1->HasPicture()) Mark(*form_->Image1);
        form_->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(form_->size(), size);  // every proposed size is taken
        EXPECT_TRUE(ShowsEmblem(*form_->Image1)) << size.width() << "x" << size.height();
    }
    EXPECT_EQ(form_->Image1->Picture()->size(), QSize(105, 89));  // made once, never resized
}

// The memo's scroll bars keep what they drew; after every change they must still show what the
// style draws for a scroll bar in that state.
TEST_F(FormTest, MemoScrollBarsShowWhatTheStyleDrawsAfterEachChange) {
    ShowNormally();
    TMemo& memo = *form_->Memo1;
    const auto same_as_style = [](QScrollBar& bar, const char* when) {
        QApplication::processEvents();
        QScrollBar plain(bar.orientation());
        plain.setPalette(bar.palette());
        plain.setEnabled(bar.isEnabled());
        plain.setRange(bar.minimum(), bar.maximum());
        plain.setPageStep(bar.pageStep());
        plain.setSingleStep(bar.singleStep());
        plain.setValue(bar.value());
        plain.resize(bar.size());
        const auto pixels = [](QWidget& widget) {
            return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        };
        EXPECT_EQ(pixels(bar), pixels(plain))
            << (bar.orientation() == Qt::Vertical ? "vertical" : "horizontal") << ", " << when;
    };
    const auto both = [&](const char* when) {
        same_as_style(*memo.verticalScrollBar(), when);
        same_as_style(*memo.horizontalScrollBar(), when);
    };
    both("at start-up");
    form_->Edit1->Tag = 62;
    form_->Button1Click(form_->Button1);
    both("after a start command");
    ASSERT_GT(memo.verticalScrollBar()->maximum(), 0);
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    memo.horizontalScrollBar()->setValue(memo.horizontalScrollBar()->maximum() / 2);
    both("scrolled");
    memo.setEnabled(false);
    both("disabled");
}

TEST_F(FormTest, SmallWindowScrollsAndKeepsItsControlsInPlace) {
    ShowNormally();
    form_->resize(300, 200);
    QApplication::processEvents();
    auto* scroller = form_->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_EQ(form_->Memo1->pos(), QPoint(144, 80));
    EXPECT_EQ(form_->Memo1->size(), QSize(457, 297));
}

TEST(FormStartTest, MaximisedStartPaintsBeforeTheWindowShows) {
    TForm1 form(120);
    bool painted_when_shown = false;
    struct ShowWatch : QObject {
        TForm1& form;
        bool& painted;
        ShowWatch(TForm1& f, bool& p) : form(f), painted(p) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) painted = form.Image1->HasPicture();
            return false;
        }
    } watch(form, painted_when_shown);
    form.installEventFilter(&watch);
    form.ShowFirst(app::ShowState::kMaximized);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(painted_when_shown);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(ShowsEmblem(*form.Image1));
}

TEST(FormStartTest, MinimisedStartShowsNoPicture) {
    TForm1 form(120);
    form.ShowFirst(app::ShowState::kMinimizedNoActivate);
    QApplication::processEvents();
    EXPECT_TRUE(form.isMinimized());
    EXPECT_FALSE(form.Image1->HasPicture());
}

// The window is built under its own font; windows opened later, like the error box, must get
// the desktop's again, and the controls must keep the window's.
TEST(FormStartTest, LeavesTheApplicationFontAsItWas) {
    const QFont desktop = QApplication::font();
    for (const int pixels_per_inch : {96, 120, 192}) {
        const TForm1 form(pixels_per_inch);
        ASSERT_NE(form.font(), desktop);
        EXPECT_EQ(QApplication::font(), desktop) << pixels_per_inch;
        for (const QWidget* control :
             {static_cast<const QWidget*>(form.Edit1), static_cast<const QWidget*>(form.Button1),
              static_cast<const QWidget*>(form.Memo1)}) {
            EXPECT_EQ(control->font().family(), form.font().family()) << pixels_per_inch;
            EXPECT_EQ(control->font().pixelSize(), form.font().pixelSize()) << pixels_per_inch;
        }
    }
}

// On a screen of another density the surface is made at the scaled size of the control.
TEST(FormStartTest, ScaledPictureControlShowsTheTopLeftOfTheEmblem) {
    TForm1 form(96);
    const app::Bounds& image = form.AppliedLayout().controls[app::kImage1].bounds;
    EXPECT_EQ(form.Image1->geometry(), QRect(image.left, image.top, image.width, image.height));
    EXPECT_LT(image.width, emblem::kPictureWidth);
    int width = 0, height = 0;
    bool resize = true;
    form.FormCanResize(&form, width, height, resize);
    EXPECT_EQ(form.Image1->Picture()->size(), QSize(image.width, image.height));
    EXPECT_TRUE(ShowsEmblem(*form.Image1));
    EXPECT_TRUE(resize);
}

// The image's row copy must leave what painting pixel by pixel leaves, on any surface size.
TEST(ImageSurfaceTest, RowCopyMatchesPaintingPixelByPixel) {
    for (const QSize size : {QSize(105, 89), QSize(140, 120), QSize(60, 30)}) {
        QImage painted(size, QImage::Format_RGB32);
        painted.fill(Qt::white);
        ImageSurface painted_surface(painted);
        emblem::PaintEmblem(painted_surface);
        QImage copied(size, QImage::Format_RGB32);
        copied.fill(Qt::white);
        ImageSurface copied_surface(copied);
        emblem::ShowEmblem(copied_surface);
        EXPECT_EQ(painted, copied) << size.width() << "x" << size.height();
    }
}

}  // namespace
