// SPDX-License-Identifier: MIT
// The own edit box against Qt's line edit: the same keys give the same text, caret and selection,
// the same states look the same to the pixel, and a huge text costs memory only for itself.

#include "app/qt/single_line_edit.h"

#include "app/qt/controls.h"
#include "bench/resident_memory.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace {

QFont BoxFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    return font;
}

// A box of either kind in a window of its own, active, with the focus.
template <typename Box>
std::unique_ptr<QWidget> ShownWith(Box*& box, const QString& text, bool focused = true) {
    auto window = std::make_unique<QWidget>();
    window->resize(200, 40);
    box = new Box(window.get());
    box->setFont(BoxFont());
    box->setGeometry(10, 8, 121, 24);
    box->setText(text);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    if (focused) box->setFocus(Qt::OtherFocusReason);
    return window;
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* typed = nullptr;  // typed text instead of a key
};

struct Editing {
    const char* name;
    const char* text;
    std::vector<Key> keys;
};

void PrintTo(const Editing& editing, std::ostream* out) { *out << editing.name; }

class EditsAsQtsBoxTest : public ::testing::TestWithParam<Editing> {};

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

TEST_P(EditsAsQtsBoxTest, TextCaretAndSelectionAfterEachKey) {
    const Editing& editing = GetParam();
    QLineEdit* qt = nullptr;
    SingleLineEdit* own = nullptr;
    const auto qt_window = ShownWith(qt, QString::fromUtf8(editing.text));
    const auto own_window = ShownWith(own, QString::fromUtf8(editing.text));
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    int step = 0;
    for (const Key& key : editing.keys) {
        SCOPED_TRACE("key " + std::to_string(++step));
        for (QWidget* box : {static_cast<QWidget*>(qt), static_cast<QWidget*>(own)}) {
            box->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
            if (key.typed) {
                QTest::keyClicks(box, QString::fromUtf8(key.typed));
            } else {
                QTest::keyClick(box, key.key, key.modifiers);
            }
        }
        EXPECT_EQ(own->text().toStdString(), qt->text().toStdString());
        EXPECT_EQ(own->cursorPosition(), qt->cursorPosition());
        EXPECT_EQ(own->selectedText().toStdString(), qt->selectedText().toStdString());
        EXPECT_EQ(own->isUndoAvailable(), qt->isUndoAvailable());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, EditsAsQtsBoxTest,
                         ::testing::Values(Editing{"TypedAtTheEndAndErased",
                                                   "12",
                                                   {{Qt::Key_End},
                                                    {{}, {}, "34"},
                                                    {Qt::Key_Backspace},
                                                    {Qt::Key_Left},
                                                    {Qt::Key_Delete},
                                                    {Qt::Key_Home},
                                                    {Qt::Key_Delete},
                                                    {Qt::Key_Backspace}}},
                                           Editing{"SelectedByShiftAndReplaced",
                                                   "12345",
                                                   {{Qt::Key_Home},
                                                    {Qt::Key_Right, kShift},
                                                    {Qt::Key_Right, kShift},
                                                    {{}, {}, "9"},
                                                    {Qt::Key_End, kShift},
                                                    {Qt::Key_Left},
                                                    {Qt::Key_Home, kShift},
                                                    {Qt::Key_Right}}},
                                           Editing{"WordsByControl",
                                                   "one two, three  4",
                                                   {{Qt::Key_Home},
                                                    {Qt::Key_Right, kCtrl},
                                                    {Qt::Key_Right, kCtrl},
                                                    {Qt::Key_Right, kCtrl},
                                                    {Qt::Key_Right, kCtrl | kShift},
                                                    {Qt::Key_End},
                                                    {Qt::Key_Left, kCtrl},
                                                    {Qt::Key_Left, kCtrl},
                                                    {Qt::Key_Left, kCtrl | kShift},
                                                    {Qt::Key_Backspace, kCtrl},
                                                    {Qt::Key_Delete, kCtrl}}},
                                           Editing{"ClipboardAndUndo",
                                                   "2",
                                                   {{Qt::Key_A, kCtrl},
                                                    {Qt::Key_C, kCtrl},
                                                    {Qt::Key_End},
                                                    {Qt::Key_V, kCtrl},
                                                    {{}, {}, "5x"},
                                                    {Qt::Key_Z, kCtrl},
                                                    {Qt::Key_Z, kCtrl | kShift},
                                                    {Qt::Key_Z, kCtrl},
                                                    {Qt::Key_Z, kCtrl},
                                                    {Qt::Key_A, kCtrl},
                                                    {Qt::Key_X, kCtrl},
                                                    {Qt::Key_V, kCtrl},
                                                    {Qt::Key_V, kCtrl},
                                                    {Qt::Key_Insert, kShift},
                                                    {Qt::Key_Z, kCtrl}}},
                                           Editing{"CyrillicAndAPairOfSurrogates",
                                                   "число 😀 строк",
                                                   {{Qt::Key_Home},
                                                    {Qt::Key_Right, kCtrl},
                                                    {Qt::Key_Right},
                                                    {Qt::Key_Right, kShift},
                                                    {Qt::Key_Delete},
                                                    {Qt::Key_End},
                                                    {Qt::Key_Left, kCtrl},
                                                    {Qt::Key_Backspace}}},
                                           Editing{"KeysTheBoxLeavesToTheWindow",
                                                   "7",
                                                   {{Qt::Key_Up},
                                                    {Qt::Key_Down},
                                                    {Qt::Key_Escape},
                                                    {Qt::Key_Return},
                                                    {Qt::Key_B, kCtrl}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Pointer {
    const char* name;
    std::vector<int> xs;  // presses, then a drag to the last where there are two
    bool shift_second = false;
    bool double_click = false;
};

void PrintTo(const Pointer& pointer, std::ostream* out) { *out << pointer.name; }

class PointsAsQtsBoxTest : public ::testing::TestWithParam<Pointer> {};

TEST_P(PointsAsQtsBoxTest, CaretAndSelection) {
    const Pointer& pointer = GetParam();
    const QString text = QStringLiteral("12 $3D, число");
    const auto act = [&](QWidget* box) {
        const auto at = [&](int x) { return QPoint(x, box->height() / 2); };
        if (pointer.double_click) {
            QTest::mouseDClick(box, Qt::LeftButton, {}, at(pointer.xs[0]));
        } else if (pointer.shift_second) {
            QTest::mouseClick(box, Qt::LeftButton, {}, at(pointer.xs[0]));
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, at(pointer.xs[1]));
        } else {
            QTest::mousePress(box, Qt::LeftButton, {}, at(pointer.xs[0]));
            for (const int x : pointer.xs) QTest::mouseMove(box, at(x));
            QTest::mouseRelease(box, Qt::LeftButton, {}, at(pointer.xs.back()));
        }
    };
    QLineEdit* qt = nullptr;
    SingleLineEdit* own = nullptr;
    const auto qt_window = ShownWith(qt, text);
    act(qt);
    const auto own_window = ShownWith(own, text);
    act(own);
    EXPECT_EQ(own->cursorPosition(), qt->cursorPosition());
    EXPECT_EQ(own->selectedText().toStdString(), qt->selectedText().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Presses, PointsAsQtsBoxTest,
                         ::testing::Values(Pointer{"Click", {23}},
                                           Pointer{"ClickRightOfText", {118}},
                                           Pointer{"Drag", {8, 40, 61}},
                                           Pointer{"ShiftClick", {12, 70}, true},
                                           Pointer{"DoubleClickOnDigits", {6}, false, true},
                                           Pointer{"DoubleClickOnAWord", {90}, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text dragged from another program, dropped at a point of the box.
TEST(DropAsQtsBoxTest, TextLandsWhereItIsDropped) {
    const auto drop = [](QWidget* box, int x) {
        QMimeData data;
        data.setText(QStringLiteral("ab"));
        const QPointF at(x, box->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(box, &dropped);
        return dropped.isAccepted();
    };
    for (const int x : {4, 14, 100}) {
        SCOPED_TRACE(x);
        QLineEdit* qt = nullptr;
        SingleLineEdit* own = nullptr;
        const auto qt_window = ShownWith(qt, QStringLiteral("123"));
        const bool qt_took = drop(qt, x);
        const auto own_window = ShownWith(own, QStringLiteral("123"));
        EXPECT_EQ(drop(own, x), qt_took);
        EXPECT_EQ(own->text().toStdString(), qt->text().toStdString());
        EXPECT_EQ(own->cursorPosition(), qt->cursorPosition());
        EXPECT_EQ(own->selectedText().toStdString(), qt->selectedText().toStdString());
    }
}

struct Looks {
    const char* name;
    const char* text;
    bool focused;
    bool all_selected;
};

void PrintTo(const Looks& looks, std::ostream* out) { *out << looks.name; }

class LooksAsQtsBoxTest : public ::testing::TestWithParam<Looks> {};

TEST_P(LooksAsQtsBoxTest, ToThePixel) {
    const Looks& looks = GetParam();
    // The caret without blinking, so both show it.
    const int flash_time = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    QLineEdit* qt = nullptr;
    SingleLineEdit* own = nullptr;
    const auto shot = [&](auto*& box) {
        const auto window = ShownWith(box, QString::fromUtf8(looks.text), looks.focused);
        if (looks.all_selected) box->selectAll();
        return box->grab().toImage();
    };
    const QImage expected = shot(qt);
    const QImage image = shot(own);
    QApplication::setCursorFlashTime(flash_time);
    EXPECT_TRUE(image == expected) << "differs from Qt's line edit";
}

INSTANTIATE_TEST_SUITE_P(States, LooksAsQtsBoxTest,
                         ::testing::Values(Looks{"Empty", "", false, false},
                                           Looks{"EmptyWithTheCaret", "", true, false},
                                           Looks{"Digits", "62", false, false},
                                           Looks{"DigitsSelected", "62", true, true},
                                           Looks{"CaretAfterText", "$3Dj", true, false},
                                           Looks{"Cyrillic", "число строк", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Laid out whole, as Qt's box does, such a text takes gigabytes.
TEST(HugeTextTest, CostsLittleMoreThanItselfAndScrollsToTheCaret) {
    constexpr qsizetype kLength = 20'000'000;
    SingleLineEdit* box = nullptr;
    const auto window = ShownWith(box, QString());
    const std::size_t before = bench::ResidentBytes();
    QApplication::clipboard()->setText(QString(kLength, u'w'));
    QTest::keyClick(box, Qt::Key_V, kCtrl);
    box->grab();
    QTest::keyClicks(box, QStringLiteral("x"));
    box->grab();
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Right, kCtrl);
    box->grab();
    const std::size_t grown = bench::ResidentBytes() - before;
    QApplication::clipboard()->clear();

    EXPECT_EQ(box->text().size(), kLength + 1);
    EXPECT_EQ(box->cursorPosition(), kLength + 1) << "one word of w's then the x";
    EXPECT_TRUE(box->text().endsWith(u"wx"));
    // The text twice (the box's, the clipboard's) and its undo history at most.
    EXPECT_LT(grown, 200u * 1000 * 1000) << "grew by " << grown / 1000 / 1000 << " MB";

    // The caret is drawn inside the box wherever it goes.
    const QRect inside = box->rect();
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_TRUE(inside.contains(box->characterRect(box->cursorPosition()))) << "at the end";
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_TRUE(inside.contains(box->characterRect(0))) << "at the start";
    EXPECT_EQ(box->positionAt(box->characterRect(3).topLeft()), 3);
}

// Scrolled by whole characters, a click still lands where the character is drawn.
TEST(ScrolledTextTest, ClicksPlaceTheCaretOnTheCharacterUnderThePointer) {
    SingleLineEdit* box = nullptr;
    const auto window = ShownWith(box, QString(300, u'm'));
    ASSERT_EQ(box->cursorPosition(), 300);
    const QRect last = box->characterRect(299);
    ASSERT_TRUE(box->rect().contains(last)) << "the end is shown";
    QTest::mouseClick(box, Qt::LeftButton, {}, last.topLeft() + QPoint(1, 2));
    EXPECT_EQ(box->cursorPosition(), 299);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text().size(), 299);
    EXPECT_TRUE(box->rect().contains(box->characterRect(298)))
        << "the text still ends at the right";
}

// Where Qt 6.4's box never returns, for the word or sentence at the text's end or before a
// start that is no word, the box answers as at any other offset: from the item's boundaries.
TEST(EditBoxReaderTest, AnswersTheWordAndSentenceAtEitherEnd) {
    SingleLineEdit* box = nullptr;
    const auto window = ShownWith(box, QStringLiteral(" one two. Three"));
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(box)->textInterface();
    ASSERT_NE(reader, nullptr);
    struct Asked {
        int offset;
        QAccessible::TextBoundaryType type;
        const char* said;
        int start;
        int end;
    };
    for (const Asked& asked : {Asked{15, QAccessible::WordBoundary, "", 15, 15},
                               Asked{14, QAccessible::WordBoundary, "Three", 10, 15},
                               Asked{0, QAccessible::WordBoundary, " ", 0, 1},
                               Asked{15, QAccessible::SentenceBoundary, "", 15, 15},
                               Asked{0, QAccessible::SentenceBoundary, " one two. ", 0, 10}}) {
        int start = 0;
        int end = 0;
        const QString said = reader->textAtOffset(asked.offset, asked.type, &start, &end);
        EXPECT_EQ(said.toStdString(), asked.said) << asked.offset << " by " << asked.type;
        EXPECT_EQ(start, asked.start) << asked.offset << " by " << asked.type;
        EXPECT_EQ(end, asked.end) << asked.offset << " by " << asked.type;
    }
}

// The handlers read the text as UTF-8, written into one string of the size counted beforehand.

TEST(EditBoxTextTest, IsTheUtf8OfTheText) {
    TEdit edit(nullptr);
    const QChar lone_high(0xD83D);
    const QChar lone_low(0xDE00);
    for (const QString& text : {QString(), QStringLiteral("62"), QStringLiteral("число строк"),
                                QStringLiteral("5😀x"), QStringLiteral("é€") + lone_high,
                                lone_low + QStringLiteral("7") + lone_high + lone_high}) {
        edit.setText(text);
        EXPECT_EQ(edit.Text(), text.toStdString()) << text.toStdString();
        EXPECT_EQ(edit.DecidingText(), text.toStdString()) << "a short text is read whole";
    }
    // A long one only as far as its number can go, however far the text goes on.
    edit.setText(QStringLiteral("  0") + QString(100'000, u'7') + QStringLiteral("д"));
    EXPECT_EQ(edit.DecidingText(), "  0" + std::string(11, '7'));
    edit.setText(QStringLiteral("12😀") + QString(100'000, u'a'));
    EXPECT_EQ(edit.DecidingText(), "12😀aaaaaaa") << "eleven units of UTF-16";
}

}  // namespace
