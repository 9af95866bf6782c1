// SPDX-License-Identifier: MIT
// The program's edit box against Qt's line edit: one table of texts times one table of actions,
// each action done to both boxes alike, and after every step the two must agree in their text,
// caret, selection and undo state, in what they tell an input method and a screen reader, in
// the events a screen reader hears (where accessibility is on), in their context menus and
// shortcuts, and to the pixel on the screen.
//
// The reference is Qt's box without its cut at 32,767 characters, which the program's box has
// not either. Built twice: on Qt's offscreen platform (its Windows keyboard scheme, no primary
// selection, no screen reader), and on a virtual X server with the accessibility bus, where the
// keys are X11's, the middle button pastes the primary selection and every event is heard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextCharFormat>
#include <QUrl>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/single_line_edit.h"

#ifdef LINE_EDIT_ON_X11
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/qt/application.h"
#include "tests/desktop/accessibility_bus.h"
#include "tests/window/x_session.h"
#endif

namespace {

constexpr QSize kBoxSize(57, 24);  // the program's edit box at 120 pixels per inch

QFont BoxFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    return font;
}

// ----- What is compared -----

// What a screen reader hears of the box being driven. Qt's box reports a removal one code unit
// at a time, half a pair of surrogates each, where the program's box reports the characters
// removed together: the halves heard in a row are put together again.
struct Heard {
    QAccessible::Event type;
    int position = 0;
    QString text;
    QString other;  // an update's old text
    int start = 0;
    int end = 0;
};
std::vector<Heard>* heard = nullptr;

void Hear(QAccessibleEvent* event) {
    if (heard == nullptr || !event->object() || !event->object()->isWidgetType()) return;
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* e = static_cast<const QAccessibleTextInsertEvent*>(event);
            heard->push_back({e->type(), e->changePosition(), e->textInserted(), {}});
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* e = static_cast<const QAccessibleTextRemoveEvent*>(event);
            Heard removed{e->type(), e->changePosition(), e->textRemoved(), {}};
            if (!heard->empty() && heard->back().type == QAccessible::TextRemoved) {
                Heard& last = heard->back();
                if (removed.position == last.position) {  // Delete, forwards
                    last.text += removed.text;
                    return;
                }
                if (removed.position + removed.text.size() == last.position) {  // Backspace
                    last.position = removed.position;
                    last.text = removed.text + last.text;
                    return;
                }
            }
            heard->push_back(std::move(removed));
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* e = static_cast<const QAccessibleTextUpdateEvent*>(event);
            heard->push_back({e->type(), e->changePosition(), e->textInserted(), e->textRemoved()});
            break;
        }
        case QAccessible::TextCaretMoved:
            heard->push_back(
                {event->type(),
                 static_cast<const QAccessibleTextCursorEvent*>(event)->cursorPosition(),
                 {},
                 {}});

            break;
        case QAccessible::TextSelectionChanged: {
            const auto* e = static_cast<const QAccessibleTextSelectionEvent*>(event);
            heard->push_back(
                {e->type(), e->cursorPosition(), {}, {}, e->selectionStart(), e->selectionEnd()});
            break;
        }
        default:
            break;
    }
}

std::string Describe(const Heard& e) {
    std::ostringstream out;
    switch (e.type) {
        case QAccessible::TextInserted:
            out << "insert " << e.position << " '" << e.text.toStdString() << "'";
            break;
        case QAccessible::TextRemoved:
            out << "remove " << e.position << " '" << e.text.toStdString() << "'";
            break;
        case QAccessible::TextUpdated:
            out << "update '" << e.other.toStdString() << "' to '" << e.text.toStdString() << "'";
            break;
        case QAccessible::TextCaretMoved:
            out << "caret " << e.position;
            break;
        default:
            out << "selection " << e.start << "-" << e.end << " caret " << e.position;
            break;
    }
    return out.str();
}

std::string Shown(const QVariant& value) {
    if (value.typeId() == QMetaType::QRect) {
        const QRect r = value.toRect();
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    }
    if (value.typeId() == QMetaType::QFont) return value.value<QFont>().toString().toStdString();
    return value.isValid() ? value.toString().toStdString() : "(none)";
}

struct Snapshot {
    std::vector<std::pair<std::string, std::string>> facts;  // what, value
    QImage pixels;
    void Add(const std::string& what, const std::string& value) { facts.emplace_back(what, value); }
    template <typename T>
    void Add(const std::string& what, T value) {
        facts.emplace_back(what, std::to_string(value));
    }
};

// Offsets asked about: every one in a short text, the ends and around the caret in a long one.
std::vector<int> OffsetsOf(int size, int caret) {
    std::vector<int> offsets;
    for (int j = 0; j <= std::min(size, 24); ++j) offsets.push_back(j);
    for (const int j : {caret - 1, caret, caret + 1, size - 1, size}) {
        if (j > 24 && j <= size) offsets.push_back(j);
    }
    return offsets;
}

// Painted first: both boxes bring their scroll up to date when they paint.
template <typename Box>
Snapshot Take(Box* box, bool with_pixels) {
    Snapshot s;
    if (with_pixels) s.pixels = box->grab().toImage();
    const QString text = box->text();
    s.Add("text", text.size() > 80
                      ? text.left(40).toStdString() + "... (" + std::to_string(text.size()) + ")"
                      : text.toStdString());
    s.Add("whole text", qHash(text));
    s.Add("caret", static_cast<long long>(box->cursorPosition()));
    s.Add("selection start", static_cast<long long>(box->selectionStart()));
    s.Add("selected", box->selectedText().left(60).toStdString());
    s.Add("undo", box->isUndoAvailable());
    s.Add("redo", box->isRedoAvailable());

    const QPointF nowhere;
    for (const Qt::InputMethodQuery query :
         {Qt::ImEnabled, Qt::ImCursorRectangle, Qt::ImAnchorRectangle, Qt::ImFont,
          Qt::ImAbsolutePosition, Qt::ImCursorPosition, Qt::ImSurroundingText,
          Qt::ImCurrentSelection, Qt::ImMaximumTextLength, Qt::ImAnchorPosition,
          Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor, Qt::ImReadOnly, Qt::ImHints,
          Qt::ImInputItemClipRectangle}) {
        const std::string name = "input method " + std::to_string(int(query));
        s.Add(name, Shown(box->inputMethodQuery(query)));
        for (const int x : {1, 9, 20, 33, 55}) {
            QVariant answer;
            QMetaObject::invokeMethod(
                box, "inputMethodQuery", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer),
                Q_ARG(Qt::InputMethodQuery, query), Q_ARG(QVariant, QPointF(x, 12)));
            if (query == Qt::ImCursorPosition || query == Qt::ImAbsolutePosition ||
                query == Qt::ImTextBeforeCursor || query == Qt::ImTextAfterCursor) {
                s.Add(name + " at x " + std::to_string(x), Shown(answer));
            }
        }
    }
    static_cast<void>(nowhere);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface* reader = accessible->textInterface();
    s.Add("reader value", accessible->text(QAccessible::Value).left(60).toStdString());
    s.Add("reader count", reader->characterCount());
    s.Add("reader caret", reader->cursorPosition());
    s.Add("reader selections", reader->selectionCount());
    int start = 0;
    int end = 0;
    reader->selection(0, &start, &end);
    s.Add("reader selection", std::to_string(start) + "-" + std::to_string(end));
    for (const int offset : OffsetsOf(reader->characterCount(), reader->cursorPosition())) {
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary}) {
            const auto ask = [&](const char* side, auto query) {
                // Qt 6.4's box never returns from these: they are asked of the box in a test
                // of their own.
                const bool item =
                    type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary;
                if (item && query == &QAccessibleTextInterface::textAtOffset &&
                    (offset == 0 || offset == reader->characterCount())) {
                    return;
                }
                int from = 0;
                int to = 0;
                const QString said = (reader->*query)(offset, type, &from, &to);
                s.Add(std::string("reader ") + side + " " + std::to_string(offset) + " by " +
                          std::to_string(int(type)),
                      said.left(40).toStdString() + " " + std::to_string(from) + "-" +
                          std::to_string(to));
            };
            ask("at", &QAccessibleTextInterface::textAtOffset);
            ask("before", &QAccessibleTextInterface::textBeforeOffset);
            ask("after", &QAccessibleTextInterface::textAfterOffset);
        }
        int from = 0;
        int to = 0;
        s.Add("reader attributes " + std::to_string(offset),
              reader->attributes(offset, &from, &to).toStdString() + " " + std::to_string(from) +
                  "-" + std::to_string(to));
    }
    for (int x = -4; x <= kBoxSize.width() + 4; x += 3) {
        s.Add("reader offset at x " + std::to_string(x),
              reader->offsetAtPoint(box->mapToGlobal(QPoint(x, 12))));
    }

    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    std::string items;
    for (const QAction* action : menu->actions()) {
        items += action->text().toStdString() + (action->isEnabled() ? "+" : "-") + "|";
    }
    s.Add("context menu", items);
    return s;
}

// ----- Acting on either box alike -----

using Act = std::function<void(QWidget*)>;

struct Step {
    std::string name;
    Act act;
};

QPoint At(int x) { return {x, kBoxSize.height() / 2}; }

Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const char* name = nullptr) {
    std::string label = name ? name : QKeySequence(int(modifiers) | key).toString().toStdString();
    return {label, [=](QWidget* box) { QTest::keyClick(box, key, modifiers); }};
}

// A key that types `text`, as a keyboard layout sends it.
Step Typed(const QString& text, Qt::KeyboardModifiers modifiers = {},
           Qt::Key key = Qt::Key_unknown) {
    std::string label = "type '" + text.toStdString() + "'";
    if (modifiers != Qt::NoModifier) {
        label += " with " + QKeySequence(int(modifiers)).toString().toStdString();
    }
    return {label, [=](QWidget* box) {
                QTest::sendKeyEvent(QTest::Press, box, key, text, modifiers);
                QTest::sendKeyEvent(QTest::Release, box, key, text, modifiers);
            }};
}

Step Click(int x, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    return {"click " + std::to_string(int(button)) + " at " + std::to_string(x),
            [=](QWidget* box) { QTest::mouseClick(box, button, modifiers, At(x)); }};
}

Step DoubleClick(int x) {
    return {"double click at " + std::to_string(x),
            [=](QWidget* box) { QTest::mouseDClick(box, Qt::LeftButton, {}, At(x)); }};
}

// Pressed at the first x, moved through the others, released at the last; after a double click
// at the first where `words`.
Step Drag(std::vector<int> xs, bool words = false) {
    std::string label = words ? "double click and drag" : "drag";
    for (const int x : xs) label += " " + std::to_string(x);
    return {label, [=](QWidget* box) {
                if (words) {
                    QTest::mouseClick(box, Qt::LeftButton, {}, At(xs.front()));
                    QTest::mousePress(box, Qt::LeftButton, {}, At(xs.front()));
                    QMouseEvent twice(QEvent::MouseButtonDblClick, At(xs.front()),
                                      box->mapToGlobal(At(xs.front())), Qt::LeftButton,
                                      Qt::LeftButton, {});
                    QApplication::sendEvent(box, &twice);
                } else {
                    QTest::mousePress(box, Qt::LeftButton, {}, At(xs.front()));
                }
                for (const int x : xs) QTest::mouseMove(box, At(x));
                QTest::mouseRelease(box, Qt::LeftButton, {}, At(xs.back()));
            }};
}

QTextCharFormat Underlined() {
    QTextCharFormat format;
    format.setFontUnderline(true);
    return format;
}

// An input method's event: its preedit with attributes, and what it commits over which range.
Step InputMethod(const std::string& name, const QString& preedit,
                 const QList<QInputMethodEvent::Attribute>& attributes, const QString& commit = {},
                 int replacement_start = 0, int replacement_length = 0) {
    return {"input method: " + name, [=](QWidget* box) {
                QInputMethodEvent event(preedit, attributes);
                if (!commit.isEmpty() || replacement_length != 0) {
                    event.setCommitString(commit, replacement_start, replacement_length);
                }
                QApplication::sendEvent(box, &event);
            }};
}

Step Drop(const std::string& name, std::function<void(QMimeData&)> fill, int x) {
    return {"drop " + name + " at " + std::to_string(x), [=](QWidget* box) {
                QMimeData data;
                fill(data);
                const QPoint at = At(x);
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(box, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(box, &move);
                if (!move.isAccepted()) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(box, &leave);
                    return;
                }
                QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(box, &dropped);
            }};
}

Step Clipboard(const QString* text) {
    return {text ? "clipboard '" + text->toStdString() + "'" : "clipboard cleared",
            [text = text ? std::optional<QString>(*text) : std::nullopt](QWidget*) {
                if (text) {
                    QApplication::clipboard()->setText(*text);
                } else {
                    QApplication::clipboard()->clear();
                }
            }};
}

// Whether each of these keys is taken by the box before the window's shortcuts.
Step Shortcuts() {
    return {"shortcut overrides", [](QWidget* box) {
                std::string taken;
                for (const auto& [key, modifiers] :
                     std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                         {Qt::Key_A, Qt::NoModifier},
                         {Qt::Key_A, Qt::ControlModifier},
                         {Qt::Key_Z, Qt::ControlModifier},
                         {Qt::Key_Y, Qt::ControlModifier},
                         {Qt::Key_B, Qt::ControlModifier},
                         {Qt::Key_Left, Qt::NoModifier},
                         {Qt::Key_Up, Qt::NoModifier},
                         {Qt::Key_Home, Qt::ShiftModifier},
                         {Qt::Key_Escape, Qt::NoModifier},
                         {Qt::Key_Return, Qt::NoModifier},
                         {Qt::Key_F1, Qt::NoModifier},
                         {Qt::Key_K, Qt::ControlModifier},
                         {Qt::Key_U, Qt::ControlModifier},
                         {Qt::Key_Insert, Qt::ShiftModifier},
                         {Qt::Key_Right, Qt::ControlModifier}}) {
                    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
                    QApplication::sendEvent(box, &override);
                    taken += override.isAccepted() ? '1' : '0';
                }
                box->setProperty("shortcuts", QString::fromStdString(taken));
            }};
}

// ----- The tables -----

struct Text {
    const char* name;
    QString text;
};

void PrintTo(const Text& text, std::ostream* out) { *out << text.name; }

QString Repeated(const QString& piece, int times) {
    QString text;
    for (int j = 0; j < times; ++j) text += piece;
    return text;
}

const std::vector<Text>& Texts() {
    static const std::vector<Text> texts = {
        {"Empty", QString()},
        {"Latin", QStringLiteral("one two, three")},
        {"Digits", QStringLiteral("1234567890123")},
        {"CombiningMarks", QStringLiteral("e\u0301e\u0301 a\u0300b")},
        {"ZwjEmoji", QStringLiteral("👩‍👩‍👧 ok")},
        {"SkinTones", QStringLiteral("👍🏽👍🏿x")},
        {"Flags", QStringLiteral("🇷🇺🇩🇪🇫🇷")},
        {"SurrogatePairs", QStringLiteral("𝒳𝒴 𝒵")},
        {"Hebrew", QStringLiteral("שלום עולם טוב")},
        {"Arabic", QStringLiteral("مرحبا بالعالم")},
        {"MixedArabic", QStringLiteral("12 مرحبا بالعالم 34")},
        {"MixedHebrew", QStringLiteral("ab שלום cd")},
        {"Thai", QStringLiteral("สวัสดีครับ ไทย")},
        {"Cjk", QStringLiteral("漢字かな交じり文")},
        {"ZeroWidth", QStringLiteral("a\u200bb\u200cc\u200dd\u200e")},
        {"ZeroWidthRun", Repeated(QStringLiteral("\u200b"), 600) + QStringLiteral("12")},
        {"Controls", QStringLiteral("a\tb\u0001c\nd e")},
        {"NoGlyph", QStringLiteral("x\uE000\u0378y\U0001D800")},
        {"LongCluster", QStringLiteral("x") + QStringLiteral("e") +
                            Repeated(QStringLiteral("\u0301"), 100) + QStringLiteral("y")},
        {"EmojiChain", Repeated(QStringLiteral("👩‍"), 29) + QStringLiteral("👩")},
        {"LongLatin", Repeated(QStringLiteral("word, "), 1000)},  // laid out a stretch at a time
    };
    return texts;
}

struct Scenario {
    const char* name;
    std::function<std::vector<Step>(const QString& text)> steps;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

int Presses(const QString& text) {
    return static_cast<int>(std::min<qsizetype>(text.size(), 30)) + 1;
}

std::vector<Step> Repeat(const Step& step, int times) { return std::vector<Step>(times, step); }

std::vector<Step> Joined(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;

const std::vector<Scenario>& Scenarios() {
    static const QString clip = QStringLiteral("clip");
    static const std::vector<Scenario> scenarios = {
        {"ArrowsThroughTheText",
         [](const QString& text) {
             return Joined(
                 {{Key(Qt::Key_Home)},
                  Repeat(Key(Qt::Key_Right), Presses(text)),
                  {Key(Qt::Key_End)},
                  Repeat(Key(Qt::Key_Left), Presses(text)),
                  {Key(Qt::Key_End, kShift), Key(Qt::Key_Left), Key(Qt::Key_Home, kShift),
                   Key(Qt::Key_Right), Key(Qt::Key_Right, kShift), Key(Qt::Key_Right, kShift),
                   Key(Qt::Key_Left, kShift), Key(Qt::Key_Home, kCtrl), Key(Qt::Key_End, kCtrl)}});
         }},
        {"WordsByControl",
         [](const QString& text) {
             return Joined(
                 {{Key(Qt::Key_Home)},
                  Repeat(Key(Qt::Key_Right, kCtrl), 6),
                  Repeat(Key(Qt::Key_Left, kCtrl), 6),
                  {Key(Qt::Key_End), Key(Qt::Key_Left, kCtrl | kShift),
                   Key(Qt::Key_Left, kCtrl | kShift), Key(Qt::Key_Right, kCtrl | kShift),
                   Key(Qt::Key_Home), Key(Qt::Key_Delete, kCtrl), Key(Qt::Key_End),
                   Key(Qt::Key_Backspace, kCtrl), Key(Qt::Key_Z, kCtrl), Key(Qt::Key_Z, kCtrl)}});
             static_cast<void>(text);
         }},
        {"Erasing",
         [](const QString& text) {
             return Joined({{Key(Qt::Key_End)},
                            Repeat(Key(Qt::Key_Backspace), 3),
                            {Key(Qt::Key_Home)},
                            Repeat(Key(Qt::Key_Delete), 3),
                            {Key(Qt::Key_Right), Key(Qt::Key_Backspace, kShift)},
                            Repeat(Key(Qt::Key_Z, kCtrl), 4),
                            Repeat(Key(Qt::Key_Z, kCtrl | kShift), 4),
                            {Key(Qt::Key_A, kCtrl), Key(Qt::Key_Delete), Key(Qt::Key_Z, kCtrl),
                             Key(Qt::Key_K, kCtrl), Key(Qt::Key_U, kCtrl)}});
             static_cast<void>(text);
         }},
        {"TypedCharacters",
         [](const QString&) {
             return std::vector<Step>{
                 Key(Qt::Key_Home),
                 Typed(QStringLiteral("a"), {}, Qt::Key_A),
                 Typed(QStringLiteral("😀")),
                 Typed(QStringLiteral("👍🏽")),
                 Typed(QStringLiteral("🇷🇺")),
                 Typed(QStringLiteral("𝒳")),
                 Typed(QStringLiteral("\u200c")),
                 Typed(QStringLiteral("\u200d")),
                 Typed(QStringLiteral("\u200e")),
                 Typed(QStringLiteral("\u200f")),
                 Typed(QStringLiteral("\u200b")),
                 Typed(QStringLiteral("\uE000")),
                 Typed(QStringLiteral("€"), kCtrl | kAlt, Qt::Key_E),
                 Typed(QStringLiteral("ł"), kCtrl | kAlt, Qt::Key_L),
                 Typed(QStringLiteral("\u200c"), kCtrl | kShift),
                 Typed(QStringLiteral("x"), kCtrl, Qt::Key_X),
                 Typed(QStringLiteral("\t")),
                 Typed(QStringLiteral("\u0001")),
                 Key(Qt::Key_Right, kShift),
                 Typed(QStringLiteral("b"), {}, Qt::Key_B),
                 Typed(QStringLiteral("c"), {}, Qt::Key_C),
                 Key(Qt::Key_Backspace),
                 Key(Qt::Key_Backspace),
                 Key(Qt::Key_Backspace),
                 Key(Qt::Key_Z, kCtrl),
                 Key(Qt::Key_Z, kCtrl),
                 Key(Qt::Key_Z, kCtrl),
                 Key(Qt::Key_Z, kCtrl | kShift),
                 Key(Qt::Key_Y, kCtrl),
                 Key(Qt::Key_Up),
                 Key(Qt::Key_Escape),
                 Key(Qt::Key_Return),
             };
         }},
        {"ClicksEverywhere",
         [](const QString&) {
             std::vector<Step> steps;
             for (int x = -3; x <= kBoxSize.width() + 3; ++x) steps.push_back(Click(x));
             steps.push_back(Click(40, Qt::LeftButton, kShift));
             steps.push_back(Click(10, Qt::MiddleButton));
             steps.push_back(Key(Qt::Key_End));
             steps.push_back(Click(30, Qt::MiddleButton));
             return steps;
         }},
        {"DoubleClicksEverywhere",
         [](const QString&) {
             std::vector<Step> steps;
             for (int x = 0; x <= kBoxSize.width(); ++x) steps.push_back(DoubleClick(x));
             return steps;
         }},
        {"DragsPastTheEdges",
         [](const QString&) {
             return std::vector<Step>{
                 Key(Qt::Key_Home),
                 Drag({30, 50, 70, 110, 200, 400}),
                 Drag({30, 10, -20, -60, -150, -400}),
                 Key(Qt::Key_End),
                 Drag({20, 0, -10, -40, -90}),
                 Drag({8, 20, 45}, true),
                 Drag({45, 30, 3}, true),
                 Key(Qt::Key_Home),
                 Drag({5, 25, 80, 160}, true),
             };
         }},
        {"InputMethodComposing",
         [](const QString&) {
             using A = QInputMethodEvent::Attribute;
             return std::vector<Step>{
                 Key(Qt::Key_End),
                 InputMethod("preedit with a caret", QStringLiteral("かな"),
                             {A(QInputMethodEvent::Cursor, 1, 1)}),
                 InputMethod("preedit underlined", QStringLiteral("かなa"),
                             {A(QInputMethodEvent::Cursor, 3, 1),
                              A(QInputMethodEvent::TextFormat, 0, 2, Underlined())}),
                 InputMethod("commit", QString(), {}, QStringLiteral("漢")),
                 Key(Qt::Key_Home),
                 InputMethod("preedit, caret hidden", QStringLiteral("שׁ"),
                             {A(QInputMethodEvent::Cursor, 0, 0)}),
                 InputMethod("preedit gone", QString(), {}),
                 Key(Qt::Key_End),
                 Typed(QStringLiteral("9")),
                 InputMethod("commit over the two before, selection set", QString(),
                             {A(QInputMethodEvent::Selection, 1, 0)}, QStringLiteral("x"), -2, 2),
                 Key(Qt::Key_A, kCtrl),
                 InputMethod("preedit over a selection", QStringLiteral("ㅎ"), {}),
                 InputMethod("commit", QString(), {}, QStringLiteral("한")),
                 InputMethod("selection by the method", QString(),
                             {A(QInputMethodEvent::Selection, 0, 2)}),
                 Key(Qt::Key_Z, kCtrl),
                 Key(Qt::Key_Z, kCtrl),
             };
         }},
        {"UndoSteps",
         [](const QString&) {
             return Joined({{Key(Qt::Key_End)},
                            {Typed(QStringLiteral("1")), Typed(QStringLiteral("2"))},
                            {Key(Qt::Key_Left), Typed(QStringLiteral("3"))},
                            Repeat(Key(Qt::Key_Backspace), 3),
                            {Key(Qt::Key_Home, kShift), Typed(QStringLiteral("x")),
                             Typed(QStringLiteral("y"))},
                            Repeat(Key(Qt::Key_Z, kCtrl), 5),
                            Repeat(Key(Qt::Key_Z, kCtrl | kShift), 5),
                            {Key(Qt::Key_Z, kCtrl), Typed(QStringLiteral("z")),
                             Key(Qt::Key_Z, kCtrl), Key(Qt::Key_Z, kCtrl)}});
         }},
        {"ClipboardAndMenu",
         [](const QString&) {
             return std::vector<Step>{Clipboard(nullptr),
                                      Key(Qt::Key_Home),
                                      Key(Qt::Key_V, kCtrl),
                                      Clipboard(&clip),
                                      Key(Qt::Key_End),
                                      Key(Qt::Key_V, kCtrl),
                                      Key(Qt::Key_Insert, kShift),
                                      Key(Qt::Key_A, kCtrl),
                                      Key(Qt::Key_X, kCtrl),
                                      Key(Qt::Key_V, kCtrl),
                                      Key(Qt::Key_Z, kCtrl),
                                      Key(Qt::Key_Home, kShift),
                                      Key(Qt::Key_C, kCtrl),
                                      Key(Qt::Key_Insert, kCtrl),
                                      Shortcuts()};
         }},
        {"Drops",
         [](const QString&) {
             const auto text = [](QMimeData& data) { data.setText(QStringLiteral("ab")); };
             const auto file = [](QMimeData& data) {
                 data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
             };
             return std::vector<Step>{Drop("text", text, 3),    Drop("text", text, 20),
                                      Drop("text", text, 56),   Key(Qt::Key_A, kCtrl),
                                      Drop("a file", file, 20), Drop("text", text, 30)};
         }},
    };
    return scenarios;
}

// ----- The comparison -----

// A box of either kind in a window of its own at the program's size and font.
template <typename Box>
std::unique_ptr<QWidget> Window(Box*& box, const QString& text, int left) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("box"));
    window->setGeometry(left, 40, 80, 40);
    box = new Box(window.get());
    QFont font = BoxFont();
    // A text laid out a stretch at a time stands where Qt's whole line puts it only where the
    // glyphs stand at whole pixels: elsewhere the fractions are counted from another start.
    if (text.size() > SingleLineEdit::kWholeLayout) {
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setKerning(false);
    }
    box->setFont(font);
    box->setGeometry(QRect(QPoint(10, 8), kBoxSize));
    if constexpr (std::is_same_v<Box, QLineEdit>)
        box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(text);
    window->show();
    return window;
}

class LineEditAsQtTest : public testing::TestWithParam<std::tuple<Text, Scenario>> {
  protected:
    void SetUp() override {
        flash_time_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);  // the caret shown, without blinking
        QAccessible::installUpdateHandler(Hear);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        heard = nullptr;
        QApplication::setCursorFlashTime(flash_time_);
        QApplication::clipboard()->clear();
    }

    // Brings the box's window to the front and gives the box the focus.
    static void Activate(QWidget* box) {
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window())) << "the window never became active";
        if (!box->hasFocus()) box->setFocus(Qt::ActiveWindowFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }))
            << "the box never got the focus";
    }

    int flash_time_ = 0;
};

std::string Folder() {
    const QString folder = QDir::temp().filePath(QStringLiteral("line_edit_as_qt"));
    QDir().mkpath(folder);
    return folder.toStdString();
}

TEST_P(LineEditAsQtTest, EveryStepAsQtsBox) {
    const auto& [text, scenario] = GetParam();
    // A right-to-left preedit at the start of a long left-to-right text turns Qt's whole line
    // around; the box lays out a stretch of it and keeps the text's own direction.
    if (text.text.size() > SingleLineEdit::kWholeLayout &&
        std::string_view(scenario.name) == "InputMethodComposing") {
        GTEST_SKIP() << "a departure of the box's own";
    }

    QLineEdit* qt = nullptr;
    SingleLineEdit* own = nullptr;
    const auto qt_window = Window(qt, text.text, 20);
    const auto own_window = Window(own, text.text, 200);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    std::vector<Heard> qt_heard;
    std::vector<Heard> own_heard;

    int number = 0;
    std::string done;
    for (const Step& step : scenario.steps(text.text)) {
        done += " / " + step.name;
        ++number;
        Snapshot snapshots[2];
        int j = 0;
        for (QWidget* box : {static_cast<QWidget*>(qt), static_cast<QWidget*>(own)}) {
            Activate(box);
            std::vector<Heard>& mine = j == 0 ? qt_heard : own_heard;
            mine.clear();
            heard = &mine;
            step.act(box);
            heard = nullptr;
            snapshots[j] = j == 0 ? Take(qt, true) : Take(own, true);
            snapshots[j].Add("shortcuts", box->property("shortcuts").toString().toStdString());
            ++j;
        }
        // Qt's box puts its caret before the text's start when dragged left of some emoji
        // sequences; from there on it is no reference.
        const bool qt_lost = std::any_of(qt_heard.begin(), qt_heard.end(), [](const Heard& e) {
            return e.position < -1 || e.start < -1;
        });
        if (qt_lost || qt->cursorPosition() < 0 || qt->cursorPosition() > qt->text().size()) {
            EXPECT_GE(own->cursorPosition(), 0) << step.name;
            EXPECT_LE(own->cursorPosition(), own->text().size()) << step.name;
            return;
        }
        std::string differences;
        const auto& expected = snapshots[0].facts;
        const auto& actual = snapshots[1].facts;
        // Of a text laid out a stretch at a time, an anchor far off is not laid out: its
        // rectangle stands at the stretch's edge, where Qt's box has it far beyond the box.
        const bool stretched = text.text.size() > SingleLineEdit::kWholeLayout;
        // Nor are fonts far off, which make Qt's whole line, and its rectangles, taller.
        const auto height_aside = [](std::string rect) { return rect.substr(0, rect.rfind('x')); };
        // And its view follows Qt's rules from where the last stretch left it, which an undo
        // of several edits or a click on a character's edge may leave a few pixels apart.
        const auto close = [](const std::string& a, const std::string& b, long by) {
            std::istringstream left(a);
            std::istringstream right(b);
            long x = 0;
            long y = 0;
            while (true) {
                const bool more = static_cast<bool>(left >> x);
                if (more != static_cast<bool>(right >> y)) return false;
                if (!more) return left.eof() && right.eof();
                if (std::abs(x - y) > by) return false;
                left.ignore(1);
                right.ignore(1);
            }
        };
        for (std::size_t k = 0; k < expected.size() && k < actual.size(); ++k) {
            if (stretched && expected[k].first == "input method 16384") continue;
            if (stretched && expected[k].first == "input method 2" &&
                close(expected[k].second, actual[k].second, 4)) {
                continue;
            }
            if (stretched && expected[k].first.starts_with("reader offset at x") &&
                close(expected[k].second, actual[k].second, 2)) {
                continue;
            }

            // Qt 6.4 answers some points of a line of over 4096 characters that holds format
            // characters with a position thousands of characters from what the box shows.
            if (stretched && expected[k].first.find(" at x ") != std::string::npos &&
                (expected[k].first.starts_with("input method") ||
                 std::abs(std::atol(expected[k].second.c_str()) -
                          std::atol(actual[k].second.c_str())) > 1000)) {
                continue;
            }

            if (stretched && expected[k].first == "input method 2" &&
                height_aside(expected[k].second) == height_aside(actual[k].second)) {
                continue;
            }
            if (expected[k] != actual[k]) {
                differences += "\n  " + expected[k].first + ": Qt '" +
                               expected[k].second.substr(0, 100) + "', the box '" +
                               actual[k].second.substr(0, 100) + "'";
            }
        }
        // Undo and redo tell a screen reader what they changed; Qt's box says nothing of it.
        const bool undoes = step.name.find("Ctrl+Z") != std::string::npos ||
                            step.name.find("Ctrl+Y") != std::string::npos ||
                            step.name.find("Ctrl+Shift+Z") != std::string::npos;
        if (undoes) {
            std::erase_if(own_heard, [](const Heard& e) {
                return e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved;
            });
        }
        std::string qt_said;
        std::string own_said;
        for (const Heard& e : qt_heard) qt_said += Describe(e) + "; ";
        for (const Heard& e : own_heard) own_said += Describe(e) + "; ";
        if (qt_said != own_said) {
            differences += "\n  heard: Qt '" + qt_said + "', the box '" + own_said + "'";
        }
        if (!stretched && snapshots[0].pixels != snapshots[1].pixels) {
            const std::string base =
                Folder() + "/" + text.name + "_" + scenario.name + "_" + std::to_string(number);
            snapshots[0].pixels.save(QString::fromStdString(base + "_qt.png"));
            snapshots[1].pixels.save(QString::fromStdString(base + "_box.png"));
            differences += "\n  pixels differ: " + base + "_{qt,box}.png";
        }
        if (!differences.empty()) {
            FAIL() << "after step " << number << " (" << step.name << ") of" << done.substr(2)
                   << differences;
        }
    }
}

#ifdef LINE_EDIT_ON_X11
// A selection too long to copy at every key is offered as the primary selection and copied only
// when the text changes under it: a program asking for it gets what was selected.
TEST(PrimarySelectionTest, ALongSelectionIsOfferedAsItWasSelected) {
    const QString text = QString(100'000, u'a') + QStringLiteral("bcd");
    SingleLineEdit* box = nullptr;
    const auto window = Window(box, text, 20);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the window never became active";
    box->setFocus(Qt::ActiveWindowFocusReason);
    QClipboard* clipboard = QApplication::clipboard();
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(clipboard->text(QClipboard::Selection) == text) << "selected by the keys";
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_TRUE(clipboard->text(QClipboard::Selection) == text) << "after the text changed";
    box->setText(QStringLiteral("y"));
    EXPECT_TRUE(clipboard->text(QClipboard::Selection) == text) << "after a new text";
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), "y") << "a short one, copied";
}
#endif

INSTANTIATE_TEST_SUITE_P(Table, LineEditAsQtTest,
                         testing::Combine(testing::ValuesIn(Texts()),
                                          testing::ValuesIn(Scenarios())),
                         [](const testing::TestParamInfo<std::tuple<Text, Scenario>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace

#ifdef LINE_EDIT_ON_X11
// On a virtual X server of its own, without a window manager, so that a window takes the focus
// the moment it asks, with a session bus and the accessibility bus, which turn accessibility on.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    std::signal(SIGPIPE, SIG_IGN);
    std::string folder =
        (std::filesystem::temp_directory_path() / "line_edit_as_qt_x11.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 2;
    int result = 1;
    {
        const window_test::XServer server =
            window_test::StartXvfb({"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                   std::filesystem::path(folder) / "xvfb.log");
        const desktop_test::AccessibilityBus bus(folder);
        qputenv("DISPLAY", QByteArray::fromStdString(server.display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.SessionAddress()));
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        TApplication application(argc, argv);
        // Qt's bridge turns accessibility on once it has found the accessibility bus.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 20'000)) {
            std::cerr << "accessibility did not come on within 20 s of the accessibility bus\n";

            return 1;
        }
        result = RUN_ALL_TESTS();
    }
    if (result == 0)
        std::filesystem::remove_all(folder);
    else
        std::cout << "Logs of the X server and the buses: " << folder << "\n";
    return result;
}
#endif
