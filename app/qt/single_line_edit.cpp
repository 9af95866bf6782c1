// SPDX-License-Identifier: MIT
#include "app/qt/single_line_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <limits>
#include <utility>

using line_edit::NextCluster;
using line_edit::NextWordStop;
using line_edit::PreviousCluster;
using line_edit::PreviousWordStop;

namespace {

// Qt's line edit keeps its text this far from the contents' edges.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Characters given to the input method on either side of the caret, in a long text.
constexpr qsizetype kSurroundingText = 512;
// A long text is laid out from this many characters on either side of the caret on, twice as
// many each time that does not fill the box on both sides, up to the longest.
constexpr qsizetype kStretch = 256;
constexpr qsizetype kLongestStretch = qsizetype{1} << 18;
// How far from the wanted edge of a stretch a cut between two characters of the text's own
// direction is looked for.
constexpr qsizetype kLevelCutSearch = 256;
// A selection up to this long goes to the primary selection at once; a longer one is offered
// and copied only when asked for, or before the text changes under it.
constexpr qsizetype kOfferedAtOnce = qsizetype{1} << 16;

const QString kTextPlain = QStringLiteral("text/plain");

QString WithShortcut(const char* text, QKeySequence::StandardKey key) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    const QString translated = QCoreApplication::translate("QLineEdit", text);
    return shortcut.isEmpty() ? translated : translated + u'\t' + shortcut;
}

// Qt binds Alt+Backspace to undo in the Windows keyboard scheme alone; its line edit there moves
// the caret on from a selection's end, where the other schemes collapse the selection.
bool IsWindowsKeyboardScheme() {
    return QKeySequence::keyBindings(QKeySequence::Undo)
        .contains(QKeySequence(Qt::AltModifier | Qt::Key_Backspace));
}

int Clamped(qsizetype value) {
    return static_cast<int>(std::clamp<qsizetype>(value, 0, std::numeric_limits<int>::max()));
}

void Announce(QAccessibleEvent&& event) { QAccessible::updateAccessibility(&event); }

}  // namespace

// The primary selection as a long selection is offered: its text is taken from the box when a
// program asks for it, so that selecting megabytes with the keys costs nothing; the box hands
// it over before it changes that text.
class SelectionOffer final : public QMimeData {
  public:
    SelectionOffer(SingleLineEdit* box, qsizetype from, qsizetype to)
        : box_(box), from_(from), to_(to) {}

    [[nodiscard]] bool IsKept() const { return kept_.has_value(); }
    [[nodiscard]] qsizetype From() const { return from_; }
    [[nodiscard]] qsizetype To() const { return to_; }
    void Keep(QString text) { kept_ = std::move(text); }
    void Keep() {
        if (!kept_ && box_) kept_ = box_->text_.mid(from_, to_ - from_);
    }

    QStringList formats() const override { return {kTextPlain}; }
    bool hasFormat(const QString& type) const override { return type == kTextPlain; }

  protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type != kTextPlain) return {};
        if (kept_) return *kept_;
        return box_ ? box_->text_.mid(from_, to_ - from_) : QString();
    }

  private:
    QPointer<SingleLineEdit> box_;
    qsizetype from_;
    qsizetype to_;
    std::optional<QString> kept_;
};

SingleLineEdit::SingleLineEdit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

SingleLineEdit::~SingleLineEdit() {
    if (offer_) offer_->Keep();
}

// ----- What the box reports after each change, in the order Qt's box reports it -----

namespace {

struct Selection {
    qsizetype start;
    qsizetype end;
    bool operator==(const Selection&) const = default;
};

}  // namespace

// As Qt's box reports to a screen reader: the selection once it changed, or always where the
// keys select, or, after undo and redo, where there was one before; the caret where it moved
// and no selection carries it; undo, redo and a commit report the caret first.
void SingleLineEdit::Finish(bool text_changed, const Before& before, SelectionReport report,
                            bool caret_first) {
    const bool announce = QAccessible::isActive();
    const Selection was = before.selection ? Selection{std::min(before.caret, before.anchor),
                                                       std::max(before.caret, before.anchor)}
                                           : Selection{-1, -1};
    const Selection now{selectionStart(), selectionEnd()};
    const bool selection = report == SelectionReport::kAlways ||
                           (report == SelectionReport::kIfChanged && was != now) ||
                           (report == SelectionReport::kIfThereWasOne && before.selection);
    const auto caret = [&] {
        // With a selection the selection's event carries the caret.
        if (announce && caret_ != before.caret && !hasSelectedText()) {
            Announce(QAccessibleTextCursorEvent(this, Clamped(caret_)));
        }
    };
    if (caret_first) caret();
    if (announce && selection) {
        QAccessibleTextSelectionEvent event(this, static_cast<int>(now.start),
                                            static_cast<int>(now.end));
        event.setCursorPosition(Clamped(caret_));
        Announce(std::move(event));
    }
    if (!caret_first) caret();
    if (shown_ && !shown_->whole && !Covers(*shown_, caret_)) DropLayout();
    RestartBlinking();
    update();
    updateMicroFocus();
    // Last: a handler may change the text again.
    if (text_changed) emit textChanged(text_);
}

// ----- Edits -----

void SingleLineEdit::setText(const QString& text) {
    const bool selection_was = hasSelectedText();
    const qsizetype caret_was = caret_;
    const QString before = std::exchange(text_, text);
    const bool changed = before != text_;
    caret_ = anchor_ = text_.size();
    history_.Clear();
    preedit_.clear();
    preedit_formats_.clear();
    preedit_caret_ = 0;
    first_strong_known_ = false;
    if (offer_) offer_->Keep();
    DropLayout();
    if (QAccessible::isActive()) {
        if (selection_was) {
            QAccessibleTextSelectionEvent event(this, -1, -1);
            event.setCursorPosition(Clamped(caret_));
            Announce(std::move(event));
        }
        if (caret_ != caret_was) Announce(QAccessibleTextCursorEvent(this, Clamped(caret_)));
        if (before.isEmpty() && !text_.isEmpty()) {
            Announce(QAccessibleTextInsertEvent(this, 0, text_));
        } else if (!before.isEmpty() && text_.isEmpty()) {
            Announce(QAccessibleTextRemoveEvent(this, 0, before));
        } else {
            Announce(QAccessibleTextUpdateEvent(this, 0, before, text_));
        }
    }
    // Reported above in Qt's order.
    Finish(changed, Now());
}

void SingleLineEdit::setCursorPosition(qsizetype position) {
    MoveCaret(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString SingleLineEdit::selectedText() const {
    if (!hasSelectedText()) return {};
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void SingleLineEdit::setSelection(qsizetype anchor, qsizetype caret) {
    const Before before = Now();
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    caret_ = std::clamp<qsizetype>(caret, 0, text_.size());
    // As Qt's box, even an empty selection of a text.
    Finish(false, before, text_.isEmpty() ? SelectionReport::kIfChanged : SelectionReport::kAlways);
}

void SingleLineEdit::selectAll() {
    anchor_ = caret_ = 0;
    MoveCaret(text_.size(), true);
}

void SingleLineEdit::deselect() { MoveCaret(caret_, false); }

void SingleLineEdit::insert(const QString& text) {
    const Before before = Now();
    const qsizetype size_was = text_.size();
    Insert(text);
    Finish(size_was != text_.size() || !text.isEmpty() || before.selection, before);
}

void SingleLineEdit::replace(qsizetype from, qsizetype to, const QString& text) {
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    const Before before = Now();
    anchor_ = to;
    caret_ = from;
    if (from == to) anchor_ = caret_;
    Insert(text);
    Finish(from != to || !text.isEmpty(), before);
}

void SingleLineEdit::cut() {
    if (!hasSelectedText()) return;
    copy();
    insert(QString());
}

void SingleLineEdit::copy() const { CopySelectionTo(QClipboard::Clipboard); }

// Gets the clipboard's text and inserts it, one step of its own for undo.
void SingleLineEdit::paste(QClipboard::Mode mode) {
    // An owner that gives nothing, or goes away while asked, gives an empty text: nothing changes.
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (pasted.isEmpty() && !hasSelectedText()) return;
    history_.Separate();
    insert(pasted);
    history_.Separate();
}

void SingleLineEdit::undo() {
    if (!history_.CanUndo()) return;
    const Before before = Now();
    Restore(history_.Undo(caret_));
    Finish(true, before, SelectionReport::kIfThereWasOne, true);
}

void SingleLineEdit::redo() {
    if (!history_.CanRedo()) return;
    const Before before = Now();
    Restore(history_.Redo(caret_));
    Finish(true, before, SelectionReport::kIfThereWasOne, true);
}

void SingleLineEdit::Restore(const LineEditHistory::Outcome& outcome) {
    // The text before the first place changed stays where it was, as in Qt's whole line.
    if (shown_ && !outcome.changes.empty()) {
        qsizetype first = outcome.changes.front().at;
        for (const LineEditHistory::Change& change : outcome.changes)
            first = std::min(first, change.at);
        DropLayout(Edit{first, 0, 0});
    }
    for (const LineEditHistory::Change& change : outcome.changes) {
        Apply(change.at, change.length, change.inserted);
    }
    anchor_ = std::clamp<qsizetype>(outcome.anchor, 0, text_.size());
    caret_ = std::clamp<qsizetype>(outcome.caret, 0, text_.size());
}

// As Qt's box inserts: the selection goes first, as a removal of its own for undo.
void SingleLineEdit::Insert(const QString& text) {
    if (hasSelectedText()) RemoveSelection();
    if (text.isEmpty()) return;
    // Qt's box marks where the step before ended after the first character goes in.
    history_.Add({Kind::kInsert, caret_, text}, caret_ + 1, caret_ + 1);
    Apply(caret_, 0, text);
    caret_ = anchor_ = caret_ + text.size();
}

void SingleLineEdit::RemoveSelection() {
    const qsizetype start = std::min(anchor_, caret_);
    const qsizetype end = std::max(anchor_, caret_);
    history_.Separate();
    history_.Add({Kind::kSelectionRemoval, start, text_.mid(start, end - start), anchor_, caret_},
                 anchor_, caret_);
    Apply(start, end - start, QString());
    caret_ = anchor_ = start;
}

void SingleLineEdit::RemoveAt(qsizetype at, qsizetype length, Kind kind) {
    if (length <= 0) return;
    // Qt's box marks where the step before ended at the last character a Backspace takes.
    const qsizetype marked = kind == Kind::kBackspace ? caret_ - 1 : caret_;
    history_.Add({kind, at, text_.mid(at, length)}, marked, marked);
    Apply(at, length, QString());
    caret_ = anchor_ = at;
}

void SingleLineEdit::Apply(qsizetype at, qsizetype length, const QString& inserted) {
    const bool announce = QAccessible::isActive();
    const QString removed = length > 0 ? text_.mid(at, length) : QString();
    if (announce && length > 0) Announce(QAccessibleTextRemoveEvent(this, Clamped(at), removed));
    if (offer_ && !offer_->IsKept()) {
        if (offer_->From() == at && offer_->To() == at + length) {
            offer_->Keep(removed);
        } else if (offer_->To() > at) {
            offer_->Keep();
        }
    }
    // The paragraph's direction changes only where its first strong character is edited.
    if (first_strong_known_ && !(first_strong_ && first_strong_->position < at)) {
        const std::optional<line_edit::StrongCharacter> typed = line_edit::FirstStrong(inserted);
        if (typed) {
            first_strong_ = line_edit::StrongCharacter{at + typed->position, typed->direction};
        } else if (first_strong_ && first_strong_->position >= at + length) {
            first_strong_->position += inserted.size() - length;
        } else if (first_strong_) {
            first_strong_known_ = false;
        }
    }
    const qsizetype size = text_.size();
    if (shown_) {
        DropLayout(Edit{at, length, inserted.size()}, inserted);
    } else if (kept_in_view_) {
        KeepThrough(Edit{at, length, inserted.size()}, inserted);  // one of several edits
    }

    if (length == size && at == 0) {
        // A paste over everything gets a buffer of its own, with room to type: a buffer shared
        // with the clipboard would be copied whole by the first key after it.
        QString replacement;
        replacement.reserve(inserted.size() + std::max<qsizetype>(256, inserted.size() / 64));
        replacement.append(inserted);
        text_ = std::move(replacement);
    } else if (inserted.size() > 4096 && text_.capacity() < size - length + inserted.size()) {
        QString replacement;
        const qsizetype total = size - length + inserted.size();
        replacement.reserve(total + std::max<qsizetype>(256, total / 64));
        replacement.append(QStringView(text_).left(at));
        replacement.append(inserted);
        replacement.append(QStringView(text_).mid(at + length));
        text_ = std::move(replacement);
    } else {
        text_.replace(at, length, inserted);
    }
    if (announce && !inserted.isEmpty()) {
        Announce(QAccessibleTextInsertEvent(this, Clamped(at), inserted));
    }
}

// ----- The caret and the selection -----

void SingleLineEdit::MoveCaret(qsizetype position, bool keep_anchor) {
    const Before before = Now();
    position = std::clamp<qsizetype>(position, 0, text_.size());
    if (position != caret_) history_.Separate();
    caret_ = position;

    if (!keep_anchor) anchor_ = caret_;
    // Qt's box reports a selection made with the keys even where it stayed the same.
    Finish(false, before, keep_anchor ? SelectionReport::kAlways : SelectionReport::kIfChanged);
}

// As Qt's box selects a word: the word stop at or before the character after the position, to
// the next stop, less the white space it ends with.
void SingleLineEdit::SelectWordAt(qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    const qsizetype next = std::min(position + 1, text_.size());
    const qsizetype start = PreviousWordStop(text_, next);
    qsizetype end = NextWordStop(text_, start);
    while (end > position && end > start && text_.at(end - 1).isSpace()) --end;
    MoveCaret(start, false);
    MoveCaret(end, true);
}

void SingleLineEdit::DeleteWord(bool forward) {
    MoveCaret(forward ? NextWordStop(text_, caret_) : PreviousWordStop(text_, caret_), true);
    if (!hasSelectedText()) return;
    const Before before = Now();
    RemoveSelection();
    Finish(true, before);
}

void SingleLineEdit::CopySelectionTo(QClipboard::Mode mode) const {
    if (!hasSelectedText()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection) {
        if (!clipboard->supportsSelection()) return;
        if (selectionEnd() - selectionStart() > kOfferedAtOnce) {
            const_cast<SingleLineEdit*>(this)->OfferSelection();
            return;
        }
    }
    clipboard->setText(selectedText(), mode);
}

void SingleLineEdit::OfferSelection() {
    if (offer_) offer_->Keep();
    offer_ = new SelectionOffer(this, selectionStart(), selectionEnd());
    QGuiApplication::clipboard()->setMimeData(offer_, QClipboard::Selection);
}

// ----- Keys -----

bool SingleLineEdit::AcceptsAsTyped(const QKeyEvent* event) const {
    const QString typed = event->text();
    if (typed.isEmpty()) return false;
    const QChar first = typed.at(0);
    // Format characters (ZWNJ, ZWJ, the direction marks) come with Ctrl+Shift on some layouts.
    if (first.category() == QChar::Other_Format) return true;
    // Ctrl alone is a shortcut; with Alt it is AltGr.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && typed.size() > 1 && typed.at(1).isLowSurrogate());
}

bool SingleLineEdit::IsOwnShortcut(QKeyEvent* key) const {
    using Key = QKeySequence;
    for (const Key::StandardKey standard : {Key::Copy,
                                            Key::MoveToNextWord,
                                            Key::MoveToPreviousWord,
                                            Key::MoveToStartOfLine,
                                            Key::MoveToEndOfLine,
                                            Key::MoveToStartOfBlock,
                                            Key::MoveToEndOfBlock,
                                            Key::MoveToStartOfDocument,
                                            Key::MoveToEndOfDocument,
                                            Key::SelectNextWord,
                                            Key::SelectPreviousWord,
                                            Key::SelectStartOfLine,
                                            Key::SelectEndOfLine,
                                            Key::SelectStartOfBlock,
                                            Key::SelectEndOfBlock,
                                            Key::SelectStartOfDocument,
                                            Key::SelectAll,
                                            Key::SelectEndOfDocument,
                                            Key::Paste,
                                            Key::Cut,
                                            Key::Redo,
                                            Key::Undo,
                                            Key::DeleteCompleteLine}) {
        if (key->matches(standard)) return true;
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier &&
        modifiers != Qt::KeypadModifier) {
        return false;
    }
    switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return key->key() < Qt::Key_Escape;
    }
}

bool SingleLineEdit::HandleStandardKey(QKeyEvent* event) {
    using Key = QKeySequence;
    const bool left_to_right = TextDirection() == Qt::LeftToRight;
    const auto forward = [&](bool select, int steps) {
        MoveCaret(steps > 0 ? NextCluster(text_, caret_) : PreviousCluster(text_, caret_), select);
    };
    const auto by_word = [&](bool select, bool ahead) {
        MoveCaret(ahead ? NextWordStop(text_, caret_) : PreviousWordStop(text_, caret_), select);
    };
    const auto remove_selection = [&] {
        const Before before = Now();
        if (!hasSelectedText()) return;
        RemoveSelection();
        Finish(true, before);
    };
    const auto erase = [&] {  // Delete
        if (hasSelectedText()) {
            remove_selection();
            return;
        }
        const Before before = Now();
        const qsizetype end = NextCluster(text_, caret_);
        if (end == caret_) return;
        RemoveAt(caret_, end - caret_, Kind::kDelete);
        Finish(true, before);
    };
    if (event->matches(Key::Undo)) {
        undo();
    } else if (event->matches(Key::Redo)) {
        redo();
    } else if (event->matches(Key::SelectAll)) {
        selectAll();
    } else if (event->matches(Key::Copy)) {
        copy();
    } else if (event->matches(Key::Paste)) {
        const bool primary = event->key() == Qt::Key_Insert &&
                             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        paste(primary ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (event->matches(Key::Cut)) {
        if (hasSelectedText()) {
            copy();
            erase();
        }
    } else if (event->matches(Key::DeleteEndOfLine)) {
        setSelection(caret_, text_.size());
        copy();
        erase();
    } else if (event->matches(Key::MoveToStartOfLine) || event->matches(Key::MoveToStartOfBlock)) {
        MoveCaret(0, false);
    } else if (event->matches(Key::MoveToEndOfLine) || event->matches(Key::MoveToEndOfBlock)) {
        MoveCaret(text_.size(), false);
    } else if (event->matches(Key::SelectStartOfLine) || event->matches(Key::SelectStartOfBlock)) {
        MoveCaret(0, true);
    } else if (event->matches(Key::SelectEndOfLine) || event->matches(Key::SelectEndOfBlock)) {
        MoveCaret(text_.size(), true);
    } else if (event->matches(Key::MoveToNextChar)) {
        if (hasSelectedText() && !IsWindowsKeyboardScheme()) {
            MoveCaret(selectionEnd(), false);
        } else {
            forward(false, left_to_right ? 1 : -1);
        }
    } else if (event->matches(Key::SelectNextChar)) {
        forward(true, left_to_right ? 1 : -1);
    } else if (event->matches(Key::MoveToPreviousChar)) {
        if (hasSelectedText() && !IsWindowsKeyboardScheme()) {
            MoveCaret(selectionStart(), false);
        } else {
            forward(false, left_to_right ? -1 : 1);
        }
    } else if (event->matches(Key::SelectPreviousChar)) {
        forward(true, left_to_right ? -1 : 1);
    } else if (event->matches(Key::MoveToNextWord)) {
        by_word(false, left_to_right);
    } else if (event->matches(Key::MoveToPreviousWord)) {
        by_word(false, !left_to_right);
    } else if (event->matches(Key::SelectNextWord)) {
        by_word(true, left_to_right);
    } else if (event->matches(Key::SelectPreviousWord)) {
        by_word(true, !left_to_right);
    } else if (event->matches(Key::Delete)) {
        erase();
    } else if (event->matches(Key::DeleteEndOfWord)) {
        DeleteWord(true);
    } else if (event->matches(Key::DeleteStartOfWord)) {
        DeleteWord(false);
    } else if (event->matches(Key::DeleteCompleteLine)) {
        setSelection(0, text_.size());
        copy();
        erase();
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & Qt::ControlModifier)) {
        if (hasSelectedText()) {
            remove_selection();
        } else if (caret_ > 0) {
            // One character back, a pair of surrogates whole; the marks of a cluster one by one.
            const Before before = Now();
            const bool pair = caret_ >= 2 && text_.at(caret_ - 1).isLowSurrogate() &&
                              text_.at(caret_ - 2).isHighSurrogate();
            const qsizetype length = pair ? 2 : 1;
            RemoveAt(caret_ - length, length, Kind::kBackspace);
            Finish(true, before);
        }
    } else {
        return false;
    }
    return true;
}

bool SingleLineEdit::event(QEvent* event) {
    // The box's own keys go to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsOwnShortcut(key)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void SingleLineEdit::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are the window's.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    if (HandleStandardKey(event)) {
        CopySelectionTo(QClipboard::Selection);  // what the keys selected, as a drag would
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Direction_L || event->key() == Qt::Key_Direction_R) {
        setLayoutDirection(event->key() == Qt::Key_Direction_L ? Qt::LeftToRight : Qt::RightToLeft);
        event->accept();
        return;
    }
    if (AcceptsAsTyped(event)) {
        insert(event->text());
        event->accept();
        return;
    }
    // Escape, the arrows up and down and the rest are the window's.
    event->ignore();
}

// ----- Input methods -----

// As Qt's box takes a composition: any text coming in removes the selection first; the
// replacement and the commit go in at the caret, the selection attribute then places caret and
// anchor, and the preedit is drawn at the caret with the method's formats.
void SingleLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const Before before = Now();
    const qsizetype base = SurroundingStart();
    const QString& committed = event->commitString();
    const bool input = !committed.isEmpty() || event->preeditString() != preedit_ ||
                       event->replacementLength() > 0;
    bool removed = input && hasSelectedText();
    if (removed) RemoveSelection();

    qsizetype after = caret_;  // the caret after the commit, when there is none
    if (event->replacementStart() <= 0) {
        after += committed.size() -
                 std::min<qsizetype>(-event->replacementStart(), event->replacementLength());
    }
    caret_ = std::max<qsizetype>(0, caret_ + event->replacementStart());
    anchor_ = caret_;
    // Only a replacement within the text is made; it is recorded as a selection from its end.
    if (event->replacementLength() > 0 && caret_ + event->replacementLength() <= text_.size()) {
        anchor_ = caret_ + event->replacementLength();
        RemoveSelection();
        removed = true;
    }

    if (!committed.isEmpty()) {
        caret_ = std::min(caret_, text_.size());
        anchor_ = caret_;
        Insert(committed);
    } else {
        caret_ = anchor_ = std::clamp<qsizetype>(after, 0, text_.size());
    }
    bool selection_attribute = false;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type != QInputMethodEvent::Selection) continue;
        selection_attribute = true;
        removed = removed || a.length != 0 || hasSelectedText();
        caret_ = std::clamp<qsizetype>(base + a.start + a.length, 0, text_.size());
        anchor_ = a.length != 0 ? std::clamp<qsizetype>(base + a.start, 0, text_.size()) : caret_;
    }

    preedit_ = event->preeditString();
    preedit_caret_ = static_cast<int>(preedit_.size());
    preedit_caret_hidden_ = false;
    preedit_formats_.clear();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_caret_ = a.start;
            preedit_caret_hidden_ = a.length == 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid()) preedit_formats_.append({a.start, a.length, format});
        }
    }
    DropLayout();
    const bool text_changed =
        input && (before.selection || !committed.isEmpty() || event->replacementLength() > 0);
    // Qt's box reports the selection wherever the event removed or set one, and a caret the
    // commit or the selection attribute moved before it.
    if (input || selection_attribute || caret_ != before.caret) {
        Finish(text_changed, before,
               removed ? SelectionReport::kAlways : SelectionReport::kIfChanged,
               !committed.isEmpty() || selection_attribute);
    } else {
        update();
        updateMicroFocus();
    }
    event->accept();
}

qsizetype SingleLineEdit::SurroundingStart() const {
    if (text_.size() <= kWholeText) return 0;
    return std::max<qsizetype>(0, caret_ - kSurroundingText);
}

QVariant SingleLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

QVariant SingleLineEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    const qsizetype base = SurroundingStart();
    const qsizetype surrounding_end = text_.size() <= kWholeText

                                          ? text_.size()
                                          : std::min(text_.size(), caret_ + kSurroundingText);
    // A point given asks for the position under it.
    const auto position = [&] {
        const QPointF point = argument.toPointF();
        return point.isNull() ? caret_ : PositionAtX(qRound(point.x()));
    };
    const Shown& shown = Layout();
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return InputMethodRect(CaretLayoutPosition(shown));
        case Qt::ImAnchorRectangle:
            return hasSelectedText() ? InputMethodRect(LayoutPosition(shown, anchor_))
                                     : InputMethodRect(CaretLayoutPosition(shown));
        case Qt::ImFont:
            return font();
        case Qt::ImAbsolutePosition:
            return Clamped(position());
        case Qt::ImCursorPosition:
            return Clamped(position() - base);
        case Qt::ImSurroundingText:
            return text_.mid(base, surrounding_end - base);
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImMaximumTextLength:
            return std::numeric_limits<int>::max();  // no limit
        case Qt::ImAnchorPosition:
            return Clamped((hasSelectedText() ? anchor_ : caret_) - base);
        case Qt::ImTextBeforeCursor: {
            const qsizetype at = position();
            const qsizetype from = std::max(base, std::min(at, base));
            return text_.mid(from, at - from);
        }
        case Qt::ImTextAfterCursor: {
            const qsizetype at = position();
            return text_.mid(at, std::max<qsizetype>(0, surrounding_end - at));
        }
        case Qt::ImReadOnly:
            return false;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

// ----- The pointer -----

void SingleLineEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!preedit_.isEmpty()) {
        const qsizetype in_preedit = PositionAtX(at.x()) - caret_;
        if (in_preedit >= 0 && in_preedit <= preedit_.size()) return;  // the input method's
    }
    if (event->button() == Qt::RightButton) return;

    if (triple_click_at_ && (at - *triple_click_at_).manhattanLength() <
                                QGuiApplication::styleHints()->startDragDistance()) {
        selectAll();
        return;
    }
    MoveCaret(PositionAtX(at.x()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void SingleLineEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    MoveCaret(PositionAtX(event->position().toPoint().x()), true);
}

void SingleLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!preedit_.isEmpty()) {
        const qsizetype in_preedit = PositionAtX(event->position().toPoint().x()) - caret_;
        if (in_preedit >= 0 && in_preedit <= preedit_.size()) {
            if (event->button() == Qt::LeftButton) {
                QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click,
                                                             static_cast<int>(in_preedit));
            }
            return;
        }
    }
    if (!QGuiApplication::clipboard()->supportsSelection()) return;
    if (event->button() == Qt::LeftButton) {
        CopySelectionTo(QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton) {
        deselect();
        paste(QClipboard::Selection);
    }
}

void SingleLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SelectWordAt(PositionAtX(event->position().toPoint().x()));
    triple_click_at_ = event->position().toPoint();
    if (triple_click_timer_ != 0) killTimer(triple_click_timer_);
    triple_click_timer_ = startTimer(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

QMenu* SingleLineEdit::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled,
                         auto&& slot) {
        QAction* action = menu->addAction(WithShortcut(text, key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add("&Undo", QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, hasSelectedText(), [this] { cut(); });
    add("&Copy", QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
    // The text of a clipboard of our own is at hand; another program's is not read only to
    // open a menu, its formats say whether it has any.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* offered = clipboard->mimeData();
    const bool pastable = offered != nullptr && offered->hasText() &&
                          (!clipboard->ownsClipboard() || !offered->text().isEmpty());
    add("&Paste", QKeySequence::Paste, pastable, [this] { paste(); });
    QAction* remove = menu->addAction(QCoreApplication::translate("QLineEdit", "Delete"));
    remove->setEnabled(hasSelectedText());
    connect(remove, &QAction::triggered, this, [this] { insert(QString()); });
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll,
        !text_.isEmpty() && selectionEnd() - selectionStart() < text_.size(),
        [this] { selectAll(); });
    return menu;
}

void SingleLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Plain text dragged from elsewhere lands where it is dropped; a drag of files alone is refused.
void SingleLineEdit::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void SingleLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(kTextPlain)) return;
    event->acceptProposedAction();
    MoveCaret(PositionAtX(event->position().toPoint().x()), false);
    drag_caret_ = true;
    update();
}

void SingleLineEdit::dragLeaveEvent(QDragLeaveEvent*) {
    drag_caret_ = false;
    update();
}

void SingleLineEdit::dropEvent(QDropEvent* event) {
    drag_caret_ = false;
    if (!event->mimeData()->hasFormat(kTextPlain)) {
        event->ignore();
        update();
        return;
    }
    const QString dropped = event->mimeData()->text();
    MoveCaret(PositionAtX(event->position().toPoint().x()), false);
    event->acceptProposedAction();
    insert(dropped);
    // As in Qt's box, the caret shows again with the next blink or change.
    SetCaretShown(false);
}

// ----- Focus, blinking, the window -----

void SingleLineEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        selectAll();
    }
    RestartBlinking();
    update();
    QWidget::focusInEvent(event);
}

void SingleLineEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) deselect();
    RestartBlinking();
    update();
    QWidget::focusOutEvent(event);
}

void SingleLineEdit::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::LayoutDirectionChange:
            direction_ = layoutDirection();
            DropLayout();
            update();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            DropLayout();
            update();
            break;
        case QEvent::ActivationChange:
            RestartBlinking();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void SingleLineEdit::resizeEvent(QResizeEvent* event) {
    if (shown_ && !shown_->whole) DropLayout();
    QWidget::resizeEvent(event);
}

void SingleLineEdit::SetCaretShown(bool shown) {
    if (caret_shown_ == shown) return;
    caret_shown_ = shown;
    const Shown& laid_out = Layout();
    const QRect rect = InputMethodRect(CaretLayoutPosition(laid_out));
    update(rect.adjusted(-2, 0, 2, 0));
}

void SingleLineEdit::RestartBlinking() {
    if (blink_timer_ != 0) killTimer(std::exchange(blink_timer_, 0));
    const bool active = hasFocus() && window()->isActiveWindow();
    SetCaretShown(active);
    const int flash = QApplication::cursorFlashTime();
    if (active && flash >= 2) blink_timer_ = startTimer(flash / 2);
}

void SingleLineEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_timer_) {
        SetCaretShown(!caret_shown_);
    } else if (event->timerId() == triple_click_timer_) {
        killTimer(std::exchange(triple_click_timer_, 0));
        triple_click_at_.reset();
    } else {
        QWidget::timerEvent(event);
    }
}

// ----- Layout and painting -----

Qt::LayoutDirection SingleLineEdit::ParagraphDirection() const {
    if (!first_strong_known_) {
        first_strong_ = line_edit::FirstStrong(text_);
        first_strong_known_ = true;
    }
    return first_strong_ ? first_strong_->direction : Qt::LeftToRight;
}

// As Qt's box: the widget's own direction once set, otherwise the text's, and while there is no
// text the input method's.
Qt::LayoutDirection SingleLineEdit::TextDirection() const {
    if (direction_ != Qt::LayoutDirectionAuto) return direction_;
    if (text_.isEmpty()) return QGuiApplication::inputMethod()->inputDirection();
    return ParagraphDirection();
}

void SingleLineEdit::InitStyleOption(QStyleOptionFrame* option) const {
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect SingleLineEdit::ContentsRect() const {
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

int SingleLineEdit::LineWidth() const { return ContentsRect().width() - 2 * kHorizontalMargin; }

void SingleLineEdit::LayOut(Shown& shown, qsizetype first, qsizetype end) const {
    shown.first = first;
    shown.end = end;
    shown.whole = first == 0 && end == text_.size();
    QTextLayout& layout = shown.layout;
    layout.clearLayout();
    layout.setText(line_edit::Displayed(QStringView(text_).mid(first, end - first)));
    layout.setFont(font());
    QTextOption option;
    // A stretch of a long text runs in the whole text's direction, which it may not show itself.
    Qt::LayoutDirection direction = direction_;
    if (!shown.whole && direction == Qt::LayoutDirectionAuto) direction = ParagraphDirection();

    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const bool preedit_here = !preedit_.isEmpty() && caret_ >= first && caret_ <= end;
    if (preedit_here) {
        layout.setPreeditArea(static_cast<int>(caret_ - first), preedit_);
        QList<QTextLayout::FormatRange> formats = preedit_formats_;
        for (QTextLayout::FormatRange& range : formats) range.start += int(caret_ - first);
        layout.setFormats(formats);
    } else {
        layout.setPreeditArea(-1, QString());
        layout.clearFormats();
    }
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    shown.ascent = qRound(line.ascent());
    shown.direction = direction == Qt::LayoutDirectionAuto ? TextDirection() : direction;
    // Centred as Qt's box centres its text: by the text's own height where that is the greater.
    const QFontMetrics metrics = fontMetrics();
    const QString measured = QStringView(text_).mid(first, end - first).toString() +
                             (preedit_here ? preedit_ : QString());
    shown.text_height = std::max(metrics.height(), metrics.boundingRect(measured).height());
}

const SingleLineEdit::Shown& SingleLineEdit::Layout() const {
    if (shown_) return *shown_;
    Shown& shown = shown_.emplace();
    const qsizetype size = text_.size();
    if (size <= kWholeLayout) {
        LayOut(shown, 0, size);
    } else {
        const Qt::LayoutDirection direction = ParagraphDirection();
        // A cut between two characters of the text's direction keeps the stretch's order that
        // of the whole line; else any cut that splits no cluster.
        const auto cut = [&](qsizetype wanted, bool before) {
            wanted = std::clamp<qsizetype>(wanted, 0, size);
            for (qsizetype step = 0; step <= kLevelCutSearch; ++step) {
                const qsizetype at = before ? wanted - step : wanted + step;
                if (at < 0 || at > size) break;
                if (line_edit::IsSafeCut(text_, at) &&
                    line_edit::IsLevelCut(text_, at, direction)) {
                    return at;
                }
            }
            return before ? line_edit::SafeCutBefore(text_, wanted)
                          : line_edit::SafeCutAfter(text_, wanted);
        };
        for (qsizetype half = kStretch;; half *= 2) {
            LayOut(shown, cut(caret_ - half, true), cut(caret_ + half, false));
            if (shown.whole || half >= kLongestStretch || Covers(shown, caret_)) break;
        }
    }
    if (kept_in_view_) {
        const auto [position, on_screen] = *kept_in_view_;
        kept_in_view_.reset();
        int& hscroll = const_cast<SingleLineEdit*>(this)->hscroll_;
        if (position >= shown.first && position <= shown.end) {
            hscroll = qRound(CursorX(shown, LayoutPosition(shown, position)) - on_screen);
        } else {
            // Nothing of the old view is laid out: the caret went far, and stands at the edge
            // it went past.
            const int caret_x = qRound(CursorX(shown, CaretLayoutPosition(shown)));
            const bool went_left = (position > caret_) == (shown.direction == Qt::LeftToRight);
            hscroll = went_left ? caret_x : caret_x - LineWidth() + 1;
        }
    }
    return shown;
}

// Keeps a character of a long text where it stands on the screen when the next stretch is laid
// out: an edit's place, where the text before it stays as it was, as in Qt's whole line; else
// the character at the view's left edge.
void SingleLineEdit::DropLayout(std::optional<Edit> edit, QStringView inserted) {
    const qsizetype size_after = edit ? text_.size() - edit->length + edit->inserted : text_.size();
    if (shown_ && (!shown_->whole || size_after > kWholeLayout)) {
        const Shown& old = *shown_;
        const bool at_edit = edit && edit->at >= old.first && edit->at <= old.end;
        qsizetype position = 0;
        if (at_edit) {
            position = edit->at;
        } else {
            const QTextLine line = old.layout.lineAt(0);
            position = old.first + line.xToCursor(hscroll_, QTextLine::CursorBetweenCharacters);
        }
        kept_in_view_ = {position, CursorX(old, LayoutPosition(old, position)) - hscroll_};
        if (edit && !at_edit) KeepThrough(*edit, inserted);
    }
    shown_.reset();
}

// Moves the character kept in view through an edit before it, as Qt's whole line moves it: the
// text after the edit by as much as the edit adds. Called before the text changes.
void SingleLineEdit::KeepThrough(const Edit& edit, QStringView inserted) {
    auto& [kept, on_screen] = *kept_in_view_;
    if (kept <= edit.at) return;
    const qsizetype end = edit.at + edit.length;
    const auto width = [this](QStringView text) {
        if (text.size() > kWholeLayout) return 0.0;  // the caret goes there, and the view with it
        return QFontMetricsF(font()).horizontalAdvance(line_edit::Displayed(text));
    };
    const QStringView before = QStringView(text_).mid(edit.at, std::min(kept, end) - edit.at);
    const qreal moved = (kept >= end ? width(inserted) : 0.0) - width(before);
    on_screen += ParagraphDirection() == Qt::RightToLeft ? -moved : moved;
    kept = kept >= end ? kept + edit.inserted - edit.length : edit.at;
}

// Whether the layout reaches far enough on both sides of a position for any scroll that shows it.
bool SingleLineEdit::Covers(const Shown& shown, qsizetype position) const {
    if (shown.whole) return true;
    if (position < shown.first || position > shown.end) return false;
    const qreal x = CursorX(shown, LayoutPosition(shown, position));
    const qreal width = shown.layout.lineAt(0).naturalTextWidth();
    const qreal needed = 2.0 * LineWidth();
    const bool rtl = shown.direction == Qt::RightToLeft;
    const bool left_end = rtl ? shown.end == text_.size() : shown.first == 0;
    const bool right_end = rtl ? shown.first == 0 : shown.end == text_.size();
    return (left_end || x >= needed) && (right_end || width - x >= needed);
}

int SingleLineEdit::LayoutPosition(const Shown& shown, qsizetype position) const {
    const qsizetype clamped = std::clamp(position, shown.first, shown.end);
    qsizetype in_layout = clamped - shown.first;
    if (!preedit_.isEmpty() && position > caret_ && caret_ >= shown.first && caret_ <= shown.end) {
        in_layout += preedit_.size();
    }
    return static_cast<int>(in_layout);
}

int SingleLineEdit::CaretLayoutPosition(const Shown& shown) const {
    return LayoutPosition(shown, caret_) + (preedit_.isEmpty() ? 0 : preedit_caret_);
}

qreal SingleLineEdit::CursorX(const Shown& shown, int layout_position) const {
    return shown.layout.lineAt(0).cursorToX(layout_position);
}

// The preedit counts in it, as in Qt's box.
qsizetype SingleLineEdit::PositionAtX(int x) const {
    const Shown& shown = Layout();
    const int in_line = x - (ContentsRect().x() + kHorizontalMargin) + hscroll_;
    return shown.first +
           shown.layout.lineAt(0).xToCursor(in_line, QTextLine::CursorBetweenCharacters);
}

QRect SingleLineEdit::InputMethodRect(int layout_position) const {
    const Shown& shown = Layout();
    const QTextLine line = shown.layout.lineAt(0);
    const int x = qRound(line.cursorToX(layout_position));
    const int caret_width = style()->pixelMetric(QStyle::PM_TextCursorWidth);
    const QRect rect(x - 5, 0, caret_width + 9, qRound(line.height()) + 1);
    // From the top of the laid-out line, which taller scripts raise above the font's.
    return rect.translated(ContentsRect().x() - hscroll_ + kHorizontalMargin,
                           vscroll_ - (shown.ascent - fontMetrics().ascent()));
}

// As Qt's box scrolls, when it paints: a caret past the right edge stands at that edge, one past
// the left edge at the left one; a text that ends short of the right edge moves right to fill
// it; a text that fits stands at its alignment.
void SingleLineEdit::UpdateScroll() {
    const Shown& shown = Layout();
    const QRect contents = ContentsRect();
    vscroll_ = contents.y() + (contents.height() - shown.text_height + 1) / 2;
    const int width = contents.width() - 2 * kHorizontalMargin;
    const QTextLine line = shown.layout.lineAt(0);
    const int caret_x = qRound(CursorX(shown, CaretLayoutPosition(shown)));
    const int used = qRound(line.naturalTextWidth()) + 1;
    const bool rtl = shown.direction == Qt::RightToLeft;
    const bool left_end = shown.whole || (rtl ? shown.end == text_.size() : shown.first == 0);
    const bool right_end = shown.whole || (rtl ? shown.first == 0 : shown.end == text_.size());
    if (shown.whole && used <= width) {
        hscroll_ = TextDirection() == Qt::RightToLeft ? used - width + 1 : 0;
    } else if (caret_x - hscroll_ >= width) {
        hscroll_ = caret_x - width + 1;
    } else if (caret_x - hscroll_ < 0 && hscroll_ < used) {
        hscroll_ = caret_x;
    } else if (right_end && used - hscroll_ < width) {
        hscroll_ = used - width + 1;
    } else if (left_end) {
        hscroll_ = std::max(0, hscroll_);
    }
}

QRect SingleLineEdit::characterRect(qsizetype position) const {
    const Shown& shown = Layout();
    if (position < shown.first || position > shown.end) return {};
    const QTextLine line = shown.layout.lineAt(0);
    const int left = ContentsRect().x() + kHorizontalMargin - hscroll_;
    const int x = left + qRound(line.cursorToX(LayoutPosition(shown, position)));
    const qsizetype next = NextCluster(text_, position);
    const int end = position < shown.end && next <= shown.end
                        ? left + qRound(line.cursorToX(LayoutPosition(shown, next)))
                        : x + 1;
    return {std::min(x, end), vscroll_, std::max(1, std::abs(end - x)), qRound(line.height())};
}

qsizetype SingleLineEdit::positionAt(QPoint point) const { return PositionAtX(point.x()); }

void SingleLineEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    UpdateScroll();
    const QRect contents = ContentsRect();
    painter.setClipRect(contents);

    const Shown& shown = Layout();
    // The baseline stays where the font puts it, whatever the scripts shown.
    const QPointF top_left(contents.x() + kHorizontalMargin - hscroll_,
                           vscroll_ - (shown.ascent - fontMetrics().ascent()));
    const QPalette& colours = palette();
    painter.setPen(colours.text().color());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const int start = LayoutPosition(shown, selectionStart());
        const int end = LayoutPosition(shown, selectionEnd());
        if (end > start) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    shown.layout.draw(&painter, top_left, selections, contents);
    if ((caret_shown_ || drag_caret_) && !preedit_caret_hidden_ && caret_ >= shown.first &&
        caret_ <= shown.end) {
        shown.layout.drawCursor(&painter, top_left, CaretLayoutPosition(shown),
                                style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
    }
}

QSize SingleLineEdit::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int height = std::max(metrics.height(), 14) + 2 * kVerticalMargin;
    const int width = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
    QStyleOptionFrame option;
    InitStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize SingleLineEdit::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
    const int width = metrics.maxWidth();
    QStyleOptionFrame option;
    InitStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}
