// SPDX-License-Identifier: MIT
// A long random session on the window, driven through real key and mouse input: typing anything
// into the edit box, pasting, deleting, the two buttons, resizing, and editing the text box.
// After every event the row count must agree with the rule for the edit box's text, the memo
// must be exactly what the literal rendering model makes of it, and nothing may have escaped.
//
// SESSION_SEED and SESSION_EVENTS in the environment choose the run; a failure prints both.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/qt/form1.h"
#include "emblem/paint_emblem.h"
#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/row_count_model.h"
#include "tests/session/expected_triangle.h"
#include "tests/triangle/literal_render.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 2009;
constexpr long kDefaultEvents = 3000;

// Past these the memo is trimmed by the next memo event, so that checking it stays cheap.
constexpr int kMemoLineBudget = 1500;
constexpr qsizetype kMemoCharBudget = 200'000;
// Past this length the next event outside the memo clears the edit box, whatever would have been
// drawn.
constexpr qsizetype kEditCharBudget = 3000;

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0, not as the fallback.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

using Lines = std::vector<std::string>;

// Reads the document block by block, not its plain text, so an empty memo comes back as one empty
// line rather than as none.
Lines MemoLines(const TMemo& memo) {
    Lines lines;
    const QTextDocument* document = memo.document();
    lines.reserve(static_cast<std::size_t>(document->blockCount()));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        lines.push_back(block.text().toStdString());
    }
    return lines;
}

// Breaks go between lines only. A break after the last one would hand the model an extra empty
// line that the memo does not have.
triangle::TextLines AsTextLines(const Lines& lines) {
    std::string text;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j > 0) text += "\r\n";
        text += lines[j];
    }
    return triangle::TextLines(text);
}

Lines LinesOf(const triangle::TextLines& lines) {
    Lines all;
    for (int j = 0; j < lines.Lines(); ++j) all.push_back(lines.Get(j));
    return all;
}

// The cut is made at 60 bytes of UTF-8, while the count in brackets is of the QString's UTF-16
// units, so the two numbers differ for text outside ASCII.
std::string Shown(const QString& text) {
    const std::string utf8 = text.toStdString();
    if (utf8.size() <= 60) return fuzz::Quoted(utf8);
    return fuzz::Quoted(utf8.substr(0, 60)) + "... (" + std::to_string(text.size()) + " chars)";
}

// Compares every pixel of the canvas: the picture sits at the top left, stored row by row, and
// whatever lies to its right or below must be white. A canvas smaller than the picture is compared
// only as far as it reaches.
bool ShowsEmblem(TImage& image) {
    if (!image.HasPicture()) return false;
    const emblem::PixelSurface& surface = image.Canvas();
    const emblem::Picture& picture = emblem::EmblemPicture();
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const bool inside = x < emblem::kPictureWidth && y < emblem::kPictureHeight;
            const emblem::Color want =
                inside ? picture[static_cast<std::size_t>(y * emblem::kPictureWidth + x)]
                       : emblem::kWhite;
            if (surface.Read(x, y) != want) return false;
        }
    }
    return true;
}

// One redraw the window should have made: the row count and the reset span that LiteralRender is
// to be given for it.
struct Rendering {
    int rows;
    int span;
};

// Keeps a model beside the window. Step makes one random event, the slots connected in the
// constructor note which text changes and renderings it caused, and the checks replay those on the
// memo as the last step left it. Expectations thus come from the signals that were emitted, not
// from what an event was meant to do.
class Session {
  public:
    // The slots capture `this`, so a session must stay at one address while the form can still
    // emit.
    Session(TForm1& form, std::uint64_t seed) : form_(form), random_(seed) {
        QObject::connect(form_.Edit1, &SingleLineEdit::textChanged, &form_, [this](const QString& t) {
            // Connected after the window's own handler, so this runs once it has returned.
            changes_.push_back(t);
            // A Tag of 1 means auto mode, in which each change of the text renders. A nested
            // correction is noted before the change that caused it: typing that makes "99" leaves
            // "62", "99" in changes_ and two renderings for 62 rows.
            if (form_.Button2->Tag == 1) {
                const int rows = model::ResolveRowCount(t.toStdString()).rows;
                renderings_.push_back({rows, triangle::kAutoSpan});
            }
        });
        QObject::connect(form_.Button1, &QPushButton::clicked, &form_, [this] {
            // The start button renders for the stored row count and does not read the text again,
            // hence Tag here.
            renderings_.push_back({form_.Edit1->Tag, triangle::kStartSpan});
        });
        // An error box would stop the session inside its own event loop; note it and close it.
        QObject::connect(&watchdog_, &QTimer::timeout, &form_, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Never cleared, so the Step in progress returns it as its problem. Closing the
                // box lets its event loop end and control come back to Step.
                raised_ = box->text().toStdString();
                box->done(0);
            }
        });
        watchdog_.start(20);
        // The first step's memo check needs a starting state, which is the memo as the window set
        // it up.
        memo_ = MemoLines(*form_.Memo1);
    }

    // Runs one event; the text describes it. Returns what went wrong, if anything.
    std::optional<std::string> Step(std::string& description) {
        // These three describe one event only. memo_ is left alone, since it is the state this
        // event starts from.
        changes_.clear();
        renderings_.clear();
        resized_ = false;
        const QString edit_before = form_.Edit1->text();
        const int tag_before = form_.Edit1->Tag;

        const bool memo_event = Pick(100) < 25;
        description = memo_event ? MemoEvent() : OtherEvent();
        // Delivers what the event left queued, so that the checks see the window at rest.
        QCoreApplication::processEvents();

        if (raised_) return "an error escaped to the event loop: " + *raised_;
        if (auto problem = CheckRowCount()) return problem;
        const Lines after = MemoLines(*form_.Memo1);
        // An edit of the memo has no model of its own: its result is taken as the new starting
        // state, and only the edit box is held to be untouched. After other events the memo must
        // match the model line by line.
        if (memo_event) {
            if (form_.Edit1->text() != edit_before || form_.Edit1->Tag != tag_before) {
                return std::string("editing the memo changed the edit box");
            }
        } else if (auto problem = CheckMemo(after)) {
            return problem;
        }
        if (resized_ && !ShowsEmblem(*form_.Image1)) {
            return std::string("the resized window does not show the emblem");
        }
        // Reached only when all checks passed, so each step is judged from a state already
        // accepted.
        memo_ = after;
        return std::nullopt;
    }

    [[nodiscard]] long Renderings() const { return total_renderings_; }

  private:
    // Gives 0 to n - 1; n must not be 0. Every choice comes through here from one generator, so a
    // seed fixes the session, and adding or dropping a single draw changes all events after it.
    std::uint64_t Pick(std::uint64_t n) { return random_() % n; }

    // --- what is typed and pasted ------------------------------------------------------------

    QString RandomChar() {
        // The space, signs, dollar and x are what the number rule gives a meaning to; the point,
        // comma and tab end a number.
        static const QString kSpecial = QStringLiteral(" +-$xX.,\t");
        // Four of the twelve cases give a plain digit, so that the edit box often holds something
        // that reads as a number.
        switch (Pick(12)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return QString(QChar(static_cast<char16_t>(u'0' + Pick(10))));
            case 4:
                return QString(kSpecial.at(static_cast<qsizetype>(Pick(kSpecial.size()))));
            case 5:
                return QString(QChar(u"abcdefABCDEF"[Pick(12)]));
            case 6:
                return QString(QChar(static_cast<char16_t>(0x21 + Pick(94))));  // any ASCII
            case 7:
                // These are digits to Unicode but not to the rule, which takes '0' to '9' only.
                return QString(QChar(static_cast<char16_t>(0xFF10 + Pick(10))));  // full-width
            case 8: {
                static const char16_t kOthers[] = {0x00A0, 0x0429, 0x0436, 0x4E09, 0x00E9,
                                                   0x0301, 0x2028, 0x200B, 0xFEFF, 0x0663};
                return QString(QChar(kOthers[Pick(std::size(kOthers))]));
            }
            case 9: {  // a character outside the basic plane, as a surrogate pair
                const char32_t code = static_cast<char32_t>(0x1F600 + Pick(64));
                return QString::fromUcs4(&code, 1);
            }
            case 10:
                // Includes the tab, which TypeRandomChar turns into a key press, and line breaks,
                // which can thus turn up even in text asked for without them.
                return QString(QChar(static_cast<char16_t>(Pick(0x20))));  // control character
            default:
                // 0x80 to 0x7FF, the characters that take two bytes in UTF-8.
                return QString(QChar(static_cast<char16_t>(0x80 + Pick(0x780))));
        }
    }

    QString NumberLike() {
        // Texts on both sides of each boundary. "$3D" is 61 and stands, "$3E" is 62. "2147483648"
        // wraps to a negative number and gives 2 rows, yet "9999999999" gives 62, because reading
        // stops after nine digits, already past the limit. "-5x" gives 5: the minus counts only
        // when the number reaches the end of the text.
        static const char* const kTexts[] = {
            "",           "1",           "2",          "61",        "62",          "63",
            "0",          "-3",          "$3D",        "$3E",       "0x10",        "x3d",
            "2147483647", "2147483648",  "4294967295", "$FFFFFFFF", "-2147483649", "9999999999",
            " 7",         "+7",          "07",         "12abc",     "5.5",         "-5x",
            "\t5",        "00000000062", "- 5",        "--5",       "$",           "0x"};
        // Each further random character follows with a chance of one in three, so most texts stay
        // as listed.
        QString text = QString::fromLatin1(kTexts[Pick(std::size(kTexts))]);
        while (Pick(3) == 0) text += RandomChar();
        return text;
    }

    // The last piece added may be two units long, a surrogate pair or a CR LF, so the result can
    // exceed `length` by one.
    QString LongText(qsizetype length, bool line_breaks) {
        QString text;
        text.reserve(length + 2);
        while (text.size() < length) {
            const std::uint64_t p = Pick(20);
            if (line_breaks && p == 0) {
                text += QStringLiteral("\r\n");
            } else if (line_breaks && p == 1) {
                // Bare line feeds and carriage returns as well as pairs, since pasted text may
                // break its lines in any of these ways.
                text += Pick(2) ? QChar('\n') : QChar('\r');
            } else {
                text += RandomChar();
            }
        }
        return text;
    }

    // --- input ---------------------------------------------------------------------------------

    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(widget, key, modifiers);
    }

    void TypeText(QWidget* widget, const QString& text) {
        // The text travels in the key event itself, so characters that have no key of their own
        // can be typed too.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
    }

    // One random character; a tab goes in as the Tab key, which moves the focus on.
    std::string TypeRandomChar(QWidget* widget, const std::string& where) {
        const QString c = RandomChar();
        if (c == "\t") {
            Key(widget, Qt::Key_Tab);
            return "press Tab in " + where;
        }
        TypeText(widget, c);
        return "type " + Shown(c) + " into " + where;
    }

    // Goes through the system clipboard and the widget's own Ctrl+V handling, and leaves `text` on
    // the clipboard afterwards.
    void Paste(QWidget* widget, const QString& text) {
        QApplication::clipboard()->setText(text);
        Key(widget, Qt::Key_V, Qt::ControlModifier);
    }

    // --- events on the edit box, the buttons and the window ------------------------------------

    std::string OtherEvent() {
        TEdit* edit = form_.Edit1;
        edit->setFocus();
        const bool too_long = edit->text().size() > kEditCharBudget;
        // The tests below split 0 to 99 into ranges, so a branch's share is the distance from the
        // bound before it: 40 to 47 moves the caret, 8 in 100. A new branch must keep the bounds
        // rising. Kind 0 is the clearing branch.
        const std::uint64_t kind = too_long ? 0 : Pick(100);
        if (kind < 3) {
            Key(edit, Qt::Key_A, Qt::ControlModifier);
            Key(edit, Qt::Key_Backspace);
            return "clear the edit box";
        }
        if (kind < 40) return TypeRandomChar(edit, "the edit box");
        if (kind < 48) {
            static const Qt::Key kMoves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left,
                                             Qt::Key_Right};
            const Qt::Key key = kMoves[Pick(std::size(kMoves))];
            // With Shift the move selects, so that a later character or paste replaces part of the
            // text instead of adding to it.
            Key(edit, key, Pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            return "move the caret in the edit box";
        }
        if (kind < 56) {
            Key(edit, Qt::Key_Backspace);
            return "Backspace in the edit box";
        }
        if (kind < 60) {
            Key(edit, Qt::Key_Delete);
            return "Delete in the edit box";
        }
        if (kind < 68) {
            const QString text = NumberLike();
            // Half the time the text replaces everything; otherwise it lands at the caret and
            // joins what is there.
            if (Pick(2)) Key(edit, Qt::Key_A, Qt::ControlModifier);
            Paste(edit, text);
            return "paste " + Shown(text) + " into the edit box";
        }
        if (kind < 70) {
            const QString text = LongText(static_cast<qsizetype>(100 + Pick(2000)), Pick(2));
            Paste(edit, text);
            return "paste a long text " + Shown(text) + " into the edit box";
        }
        if (kind < 73) {
            Key(edit, Qt::Key_Z,
                Pick(2) ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            return "undo or redo in the edit box";
        }
        if (kind < 75) {
            // Selects from the caret back to the start, so nothing is cut when the caret is
            // already there.
            Key(edit, Qt::Key_Home, Qt::ShiftModifier);
            Key(edit, Qt::Key_X, Qt::ControlModifier);
            return "cut the start of the edit box";
        }
        if (kind < 84) {
            QTest::mouseClick(form_.Button1, Qt::LeftButton);
            return "click the start button";
        }
        if (kind < 87) {
            form_.Button1->setFocus();
            // Whether the key really clicks is not assumed: a rendering is expected only if the
            // button emits clicked.
            Key(form_.Button1, Pick(2) ? Qt::Key_Space : Qt::Key_Return);
            return "press the start button by key";
        }
        if (kind < 95) {
            // Switching the mode must not render by itself. No rendering is noted for it, so
            // CheckMemo demands an unchanged memo.
            QTest::mouseClick(form_.Button2, Qt::LeftButton);
            return std::string("click the auto-mode button, now ") +
                   (form_.Button2->Tag == 1 ? "on" : "off");
        }
        const QSize size(static_cast<int>(150 + Pick(1200)), static_cast<int>(120 + Pick(900)));
        // Compared before the call, as afterwards the form would already have its new size. The
        // emblem is checked only after a real change of size.
        resized_ = size != form_.size();
        form_.resize(size);
        return "resize the window to " + std::to_string(size.width()) + "x" +
               std::to_string(size.height());
    }

    // --- events on the text box -----------------------------------------------------------------

    // Puts the caret at a random place; where it goes is no part of what is checked.
    void PlaceCaret() {
        QTextDocument* document = form_.Memo1->document();
        QTextCursor cursor(document);
        // The count includes the document's closing paragraph separator. It is therefore at least
        // 1, as Pick needs, and every position below it is valid.
        cursor.setPosition(
            static_cast<int>(Pick(static_cast<std::uint64_t>(document->characterCount()))));
        form_.Memo1->setTextCursor(cursor);
    }

    std::string MemoEvent() {
        TMemo* memo = form_.Memo1;
        memo->setFocus();
        const QTextDocument* document = memo->document();
        const bool too_big = document->blockCount() > kMemoLineBudget ||
                             document->characterCount() > kMemoCharBudget;
        // An oversized memo draws 0 to 2: cleared in two cases of three, joined into one line in
        // the third. Otherwise the draw is 3 to 99, so the memo is never cleared outright and is
        // joined only on a 3.
        const std::uint64_t kind = too_big ? Pick(3) : 3 + Pick(97);
        if (kind < 2) {
            Key(memo, Qt::Key_A, Qt::ControlModifier);
            Key(memo, Qt::Key_Delete);
            return "clear the memo";
        }
        if (kind < 4) {
            // Every line break removed: cut everything, paste it back as one line.
            Key(memo, Qt::Key_A, Qt::ControlModifier);
            Key(memo, Qt::Key_X, Qt::ControlModifier);
            QString text = QApplication::clipboard()->text();
            text.remove(QChar('\n')).remove(QChar('\r')).remove(QChar::ParagraphSeparator);
            // The cap keeps the single line that results from growing with the size of the memo.
            Paste(memo, text.left(4000));
            return "remove every line break from the memo";
        }
        PlaceCaret();
        if (kind < 40) return TypeRandomChar(memo, "the memo");
        if (kind < 55) {
            Key(memo, Qt::Key_Return);
            return "Enter in the memo";
        }
        if (kind < 68) {
            Key(memo, Pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            return "Backspace or Delete in the memo";
        }
        if (kind < 80) {
            Key(memo, Qt::Key_Home);
            // Mostly one or two lines, but one time in four up to 40, enough to take away much of
            // a drawn triangle before the next rendering.
            const std::uint64_t lines = 1 + Pick(Pick(4) == 0 ? 40 : 2);
            for (std::uint64_t i = 0; i < lines; ++i) Key(memo, Qt::Key_Down, Qt::ShiftModifier);
            Key(memo, Qt::Key_Delete);
            return "delete " + std::to_string(lines) + " lines of the memo";
        }
        if (kind < 88) {
            const QString text = LongText(static_cast<qsizetype>(1 + Pick(300)), true);
            Paste(memo, text);
            return "paste " + Shown(text) + " into the memo";
        }
        if (kind < 92) {
            // About one draw in ten is a line break, so such a paste is likely to exceed
            // kMemoLineBudget and make the next memo event trim the memo.
            const QString text = LongText(static_cast<qsizetype>(20'000 + Pick(80'000)), true);
            Paste(memo, text);
            return "paste a large text " + Shown(text) + " into the memo";
        }
        if (kind < 96) {
            Key(memo, Qt::Key_Z, Qt::ControlModifier);
            return "undo in the memo";
        }
        // Leaves text at the very end, where later renderings with few rows should not reach it;
        // the model comparison shows whether it survives.
        Key(memo, Qt::Key_End, Qt::ControlModifier);
        TypeText(memo, QStringLiteral("typed below"));
        return "type at the end of the memo";
    }

    // --- checks --------------------------------------------------------------------------------

    std::optional<std::string> CheckRowCount() const {
        const QString text = form_.Edit1->text();
        const int tag = form_.Edit1->Tag;
        const model::RowCount rule = model::ResolveRowCount(text.toStdString());
        if (tag < 2 || tag > 62 || tag != rule.rows) {
            return "the row count is " + std::to_string(tag) + " for the text " + Shown(text) +
                   ", the rule gives " + std::to_string(rule.rows);
        }
        // The rule also names a write-back for text that already reads so, such as "62" or "2";
        // only a difference is an error.
        if (rule.write_back && QString::fromStdString(*rule.write_back) != text) {
            return "the edit box shows " + Shown(text) + ", which should read \"" +
                   *rule.write_back + "\"";
        }
        // A correction runs the handler once more inside its own write, for the written text.
        for (std::size_t i = 0; i < changes_.size(); ++i) {
            const auto back = model::ResolveRowCount(changes_[i].toStdString()).write_back;
            const bool corrected = back && QString::fromStdString(*back) != changes_[i];
            // The nested run is recorded first, so the corrected text must be the entry just
            // before. For "62", "99", the entry "99" finds "62" ahead of it, and "62" needs no
            // correction. With i == 0 nothing ran before it.
            if (corrected && (i == 0 || changes_[i - 1] != QString::fromStdString(*back))) {
                return "the text " + Shown(changes_[i]) + " was not corrected to \"" + *back +
                       "\" with one nested run";
            }
        }
        return std::nullopt;
    }

    // Builds the expected memo from the previous one and compares it in two ways: all of it with
    // LiteralRender, then its top with the closed form.
    std::optional<std::string> CheckMemo(const Lines& after) {
        if (renderings_.empty()) {
            if (after != memo_) return std::string("the memo changed without a rendering");
            return std::nullopt;
        }
        triangle::TextLines expected = AsTextLines(memo_);
        // Applied in the order noted, because each rendering works on the lines the one before it
        // left.
        for (const Rendering& r : renderings_) {
            triangle::testing::LiteralRender(expected, r.rows, r.span);
        }
        total_renderings_ += static_cast<long>(renderings_.size());
        const Lines want = LinesOf(expected);
        // Must come before the loop, which indexes `after` by the model's line numbers.
        if (after.size() != want.size()) {
            return "the memo has " + std::to_string(after.size()) + " lines after " +
                   std::to_string(renderings_.size()) + " rendering(s), the model " +
                   std::to_string(want.size());
        }
        for (std::size_t j = 0; j < want.size(); ++j) {
            if (after[j] != want[j]) {
                return "memo line " + std::to_string(j) + " reads " + fuzz::Quoted(after[j]) +
                       ", the model " + fuzz::Quoted(want[j]);
            }
        }
        // Only the last rendering's triangle is still in view. This second check shares nothing
        // with LiteralRender, so a mistake common to the model and the program would still show.
        const int rows = renderings_.back().rows;
        const Lines triangle = session::TriangleLines(rows);
        for (std::size_t j = 0; j < triangle.size(); ++j) {
            if (after[j] != triangle[j]) {
                return "memo line " + std::to_string(j) + " is not row " + std::to_string(j + 1) +
                       " of the triangle for " + std::to_string(rows);
            }
        }
        return std::nullopt;
    }

    TForm1& form_;
    std::mt19937_64 random_;
    QTimer watchdog_;
    // The memo's lines after the last accepted event.
    Lines memo_;
    std::vector<QString> changes_;
    std::vector<Rendering> renderings_;
    bool resized_ = false;
    std::optional<std::string> raised_;
    long total_renderings_ = 0;
};

// Two warnings a long session would drown everything else in. Keys a widget ignores (a control
// character, say) make QTest warn. And no font here covers Syriac, Thaana or N'Ko with the
// OpenType shaping tables Qt asks for before it uses a font for those scripts, so for each text
// with such a character Qt tries every family in turn and warns about each one; the characters
// show as boxes, which is all the session needs of them.
QtMessageHandler previous_handler = nullptr;

void QuietAboutIgnoredKeysAndUnshapedScripts(QtMsgType type, const QMessageLogContext& context,
                                             const QString& text) {
    const QString message = text.trimmed();
    // Matched on the trimmed text; other messages go on to the earlier handler exactly as they
    // came.
    if (message.startsWith(QLatin1String("Keyboard event not accepted"))) return;
    if (message.startsWith(QLatin1String("OpenType support missing for"))) return;
    previous_handler(type, context, text);
}

TEST(RandomSession, EveryEventKeepsRowCountAndTriangleInStep) {
    previous_handler = qInstallMessageHandler(QuietAboutIgnoredKeysAndUnshapedScripts);
    const std::uint64_t seed = FromEnvironment("SESSION_SEED", kDefaultSeed);
    const long events = static_cast<long>(FromEnvironment("SESSION_EVENTS", kDefaultEvents));
    // Recorded before the window is made, so that it is in the test's record however the run ends.
    RecordProperty("seed", std::to_string(seed));

    TForm1 form(120);
    form.ShowFirst(app::ShowState::kNormal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);

    // Made after the form, whose own handlers must already be connected: Qt calls slots in the
    // order of connection.
    Session session(form, seed);
    std::string description;
    // Counting from 1 makes the number of the failing event also the SESSION_EVENTS value that
    // replays the run up to and including it.
    for (long event = 1; event <= events; ++event) {
        if (const auto problem = session.Step(description)) {
            FAIL() << "seed " << seed << ", event " << event << " of " << events << ": "
                   << description << "\n  " << *problem << "\n  replay: SESSION_SEED=" << seed
                   << " SESSION_EVENTS=" << event;
        }
    }
    RecordProperty("renderings", std::to_string(session.Renderings()));
    qInstallMessageHandler(previous_handler);
    std::printf("seed %llu: %ld events, %ld renderings checked\n",
                static_cast<unsigned long long>(seed), events, session.Renderings());
}

}  // namespace
