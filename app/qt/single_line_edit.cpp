// SPDX-License-Identifier: MIT
#include "app/qt/single_line_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

namespace {

// Qt's line edit keeps its text this far from the contents' edges.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Characters looked at around a position to find the character or word boundaries there.
constexpr qsizetype kBoundaryWindow = 64;
// Characters given to the input method on either side of the caret.
constexpr qsizetype kSurroundingText = 512;

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

bool IsWordSeparator(QChar c) {
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// What Qt's line edit draws for characters that have no glyph of their own on one line.
QString Displayed(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
            c = u' ';
        }
    }
    return shown;
}

QString WithShortcut(const char* text, QKeySequence::StandardKey key) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    const QString translated = QCoreApplication::translate("QLineEdit", text);
    return shortcut.isEmpty() ? translated : translated + u'\t' + shortcut;
}

}  // namespace

SingleLineEdit::SingleLineEdit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

void SingleLineEdit::setText(const QString& text) {
    if (text == text_) return;
    const QString before = std::exchange(text_, text);
    caret_ = anchor_ = text_.size();
    first_ = 0;
    undo_.clear();
    redo_.clear();
    shown_.reset();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, text_);
        QAccessible::updateAccessibility(&event);
    }
    AfterChange(true);
}

void SingleLineEdit::setCursorPosition(qsizetype position) {
    MoveCaret(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString SingleLineEdit::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void SingleLineEdit::setSelection(qsizetype anchor, qsizetype caret) {
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    MoveCaret(std::clamp<qsizetype>(caret, 0, text_.size()), true);
}

void SingleLineEdit::selectAll() { setSelection(0, text_.size()); }

void SingleLineEdit::deselect() { MoveCaret(caret_, false); }

void SingleLineEdit::insert(const QString& text) {
    Change(selectionStart(), selectionEnd(), text, false);
}

void SingleLineEdit::replace(qsizetype from, qsizetype to, const QString& text) {
    from = std::clamp<qsizetype>(from, 0, text_.size());
    to = std::clamp<qsizetype>(to, from, text_.size());
    Change(from, to, text, false);
}

void SingleLineEdit::cut() {
    if (!hasSelectedText()) return;
    copy();
    insert(QString());
}

void SingleLineEdit::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void SingleLineEdit::paste(QClipboard::Mode mode) {
    // An owner that gives nothing, or goes away while asked, gives an empty text: nothing changes.
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

void SingleLineEdit::undo() {
    if (undo_.empty()) return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    Apply(edit.at, edit.inserted.size(), edit.removed);
    anchor_ = edit.anchor_before;
    caret_ = edit.caret_before;
    redo_.push_back(std::move(edit));
    AfterChange(true);
}

void SingleLineEdit::redo() {
    if (redo_.empty()) return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    Apply(edit.at, edit.removed.size(), edit.inserted);
    caret_ = anchor_ = edit.at + edit.inserted.size();
    edit.typed = false;
    undo_.push_back(std::move(edit));
    AfterChange(true);
}

void SingleLineEdit::Change(qsizetype from, qsizetype to, const QString& inserted, bool typed) {
    if (from == to && inserted.isEmpty()) return;
    const bool continues_typing = typed && from == to && !undo_.empty() && undo_.back().typed &&
                                  undo_.back().at + undo_.back().inserted.size() == from;
    if (continues_typing) {
        undo_.back().inserted += inserted;
    } else {
        undo_.push_back({from, text_.mid(from, to - from), inserted, anchor_, caret_, typed});
    }
    redo_.clear();
    Apply(from, to - from, inserted);
    caret_ = anchor_ = from + inserted.size();
    AfterChange(true);
}

void SingleLineEdit::Apply(qsizetype at, qsizetype length, const QString& inserted) {
    const bool announce = QAccessible::isActive();
    if (announce && length > 0) {
        QAccessibleTextRemoveEvent event(this, static_cast<int>(at), text_.mid(at, length));
        QAccessible::updateAccessibility(&event);
    }
    if (length == text_.size()) {
        text_ = inserted;  // shares the pasted text instead of copying it
    } else {
        text_.replace(at, length, inserted);
    }
    first_ = std::min(first_, at);
    shown_.reset();
    if (announce && !inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(at), inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void SingleLineEdit::MoveCaret(qsizetype position, bool keep_anchor) {
    const bool had_selection = hasSelectedText();
    caret_ = position;
    if (!keep_anchor) anchor_ = caret_;
    if (QAccessible::isActive()) {
        if (had_selection || hasSelectedText()) {
            QAccessibleTextSelectionEvent event(this, static_cast<int>(selectionStart()),
                                                static_cast<int>(selectionEnd()));
            event.setCursorPosition(static_cast<int>(caret_));
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(this, static_cast<int>(caret_));
            QAccessible::updateAccessibility(&event);
        }
    }
    AfterChange(false);
}

void SingleLineEdit::AfterChange(bool text_changed) {
    // An edit moves the caret too; a screen reader follows it.
    if (text_changed && QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, static_cast<int>(caret_));
        QAccessible::updateAccessibility(&event);
    }
    ShowCaret();
    RestartBlinking();
    update();
    updateMicroFocus();
    // Last: a handler may change the text again.
    if (text_changed) emit textChanged(text_);
}

// Scrolls as Qt's line edit does: a caret beyond the right edge goes to that edge, one beyond the
// left edge to the left one, and where the text's end leaves room at the right, the text moves
// right to fill it.
void SingleLineEdit::ShowCaret() {
    const qsizetype first_before = first_;
    const int width = TextWidth();
    if (caret_ < first_) {
        first_ = caret_;
    } else {
        const Shown& shown = Layout();
        const qsizetype offset = caret_ - shown.first;
        if (offset > shown.length ||
            shown.layout.lineAt(0).cursorToX(static_cast<int>(offset)) >= width) {
            first_ = FirstToShowAtRight(caret_);
        }
    }
    if (first_ > 0) {
        if (first_ != first_before) shown_.reset();
        const Shown& shown = Layout();
        if (shown.whole && shown.layout.lineAt(0).naturalTextWidth() + 1 < width) {
            first_ = FirstToShowAtRight(text_.size());
        }
    }
    if (first_ != first_before) shown_.reset();
}

qsizetype SingleLineEdit::FirstToShowAtRight(qsizetype position) const {
    const int width = TextWidth();
    qsizetype start = std::max<qsizetype>(0, position - ShownCapacity());
    if (start > 0 && text_.at(start).isLowSurrogate()) ++start;
    QTextLayout layout;
    LayOut(layout, start, position - start);
    const QTextLine line = layout.lineAt(0);
    const qreal needed = line.cursorToX(static_cast<int>(position - start)) - (width - 1);
    if (needed <= 0) return start;
    int first = line.xToCursor(needed, QTextLine::CursorBetweenCharacters);
    if (line.cursorToX(first) < needed) first = layout.nextCursorPosition(first);
    return std::min(start + first, position);
}

void SingleLineEdit::SetCaretShown(bool shown) {
    if (caret_shown_ == shown) return;
    caret_shown_ = shown;
    if (const QRect rect = characterRect(caret_); !rect.isNull()) {
        update(rect.x() - 2, rect.y(), 4 + style()->pixelMetric(QStyle::PM_TextCursorWidth),
               rect.height());
    }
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

void SingleLineEdit::UpdateSelectionClipboard() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

qsizetype SingleLineEdit::NextCharacter(qsizetype position) const {
    if (position >= text_.size()) return text_.size();
    const QStringView window = QStringView(text_).mid(position, kBoundaryWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    const qsizetype next = finder.toNextBoundary();
    return position + (next > 0 ? next : window.size());
}

qsizetype SingleLineEdit::PreviousCharacter(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype start = std::max<qsizetype>(0, position - kBoundaryWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               QStringView(text_).mid(start, position - start));
    finder.toEnd();
    const qsizetype previous = finder.toPreviousBoundary();
    return start + std::max<qsizetype>(previous, 0);
}

// Words as Qt's line edit moves over them: runs of anything but white space and punctuation, or
// runs of punctuation, each with the white space after it.
qsizetype SingleLineEdit::NextWord(qsizetype position) const {
    const qsizetype size = text_.size();
    if (position < size && IsWordSeparator(text_.at(position))) {
        while (position < size && IsWordSeparator(text_.at(position))) ++position;
    } else {
        while (position < size && !text_.at(position).isSpace() &&
               !IsWordSeparator(text_.at(position))) {
            ++position;
        }
    }
    while (position < size && text_.at(position).isSpace()) ++position;
    return position;
}

qsizetype SingleLineEdit::PreviousWord(qsizetype position) const {
    while (position > 0 && text_.at(position - 1).isSpace()) --position;
    if (position > 0 && IsWordSeparator(text_.at(position - 1))) {
        while (position > 0 && IsWordSeparator(text_.at(position - 1))) --position;
    } else {
        while (position > 0 && !text_.at(position - 1).isSpace() &&
               !IsWordSeparator(text_.at(position - 1))) {
            --position;
        }
    }
    return position;
}

void SingleLineEdit::SelectWordAt(qsizetype position) {
    const qsizetype size = text_.size();
    if (size == 0) return;
    position = std::min(position, size - 1);
    const auto same_kind = [&, kind = text_.at(position)](QChar c) {
        if (IsWordCharacter(kind)) return IsWordCharacter(c);
        if (kind.isSpace()) return c.isSpace();
        return false;
    };
    qsizetype start = position;
    qsizetype end = NextCharacter(position);
    while (start > 0 && same_kind(text_.at(start - 1))) --start;
    while (end < size && same_kind(text_.at(end))) ++end;
    setSelection(start, end);
}

bool SingleLineEdit::HandleStandardKey(QKeyEvent* event) {
    using Key = QKeySequence;
    const auto remove_to = [&](qsizetype to) {
        if (hasSelectedText()) {
            insert(QString());
        } else {
            Change(std::min(caret_, to), std::max(caret_, to), QString(), false);
        }
    };
    // The caret's moves: where to, and whether the selection goes along.
    struct CaretMove {
        Key::StandardKey key;
        qsizetype (SingleLineEdit::*to)(qsizetype) const;
        bool select;
    };
    static constexpr CaretMove kMoves[] = {
        {Key::MoveToNextChar, &SingleLineEdit::NextCharacter, false},
        {Key::MoveToPreviousChar, &SingleLineEdit::PreviousCharacter, false},
        {Key::SelectNextChar, &SingleLineEdit::NextCharacter, true},
        {Key::SelectPreviousChar, &SingleLineEdit::PreviousCharacter, true},
        {Key::MoveToNextWord, &SingleLineEdit::NextWord, false},
        {Key::MoveToPreviousWord, &SingleLineEdit::PreviousWord, false},
        {Key::SelectNextWord, &SingleLineEdit::NextWord, true},
        {Key::SelectPreviousWord, &SingleLineEdit::PreviousWord, true},
        {Key::MoveToStartOfLine, &SingleLineEdit::TextStart, false},
        {Key::MoveToStartOfBlock, &SingleLineEdit::TextStart, false},
        {Key::MoveToStartOfDocument, &SingleLineEdit::TextStart, false},
        {Key::MoveToEndOfLine, &SingleLineEdit::TextEnd, false},
        {Key::MoveToEndOfBlock, &SingleLineEdit::TextEnd, false},
        {Key::MoveToEndOfDocument, &SingleLineEdit::TextEnd, false},
        {Key::SelectStartOfLine, &SingleLineEdit::TextStart, true},
        {Key::SelectStartOfBlock, &SingleLineEdit::TextStart, true},
        {Key::SelectStartOfDocument, &SingleLineEdit::TextStart, true},
        {Key::SelectEndOfLine, &SingleLineEdit::TextEnd, true},
        {Key::SelectEndOfBlock, &SingleLineEdit::TextEnd, true},
        {Key::SelectEndOfDocument, &SingleLineEdit::TextEnd, true},
    };
    for (const CaretMove& caret_move : kMoves) {
        if (event->matches(caret_move.key)) {
            MoveCaret((this->*caret_move.to)(caret_), caret_move.select);
            return true;
        }
    }
    if (event->matches(Key::Undo)) {
        undo();
    } else if (event->matches(Key::Redo)) {
        redo();
    } else if (event->matches(Key::SelectAll)) {
        selectAll();
    } else if (event->matches(Key::Copy)) {
        copy();
    } else if (event->matches(Key::Cut)) {
        cut();
    } else if (event->matches(Key::Paste)) {
        paste();
    } else if (event->matches(Key::Delete)) {
        remove_to(NextCharacter(caret_));
    } else if (event->matches(Key::Backspace) ||
               (event->key() == Qt::Key_Backspace &&
                (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0)) {
        // Back one code point, as in Qt's box: a combining mark goes alone, a pair of
        // surrogates whole.
        remove_to(caret_ > 1 && text_.at(caret_ - 1).isLowSurrogate()
                      ? caret_ - 2
                      : std::max<qsizetype>(0, caret_ - 1));
    } else if (event->matches(Key::DeleteEndOfWord)) {
        MoveCaret(NextWord(caret_), true);  // a selection goes too
        insert(QString());
    } else if (event->matches(Key::DeleteStartOfWord)) {
        MoveCaret(PreviousWord(caret_), true);
        insert(QString());
    } else if (event->matches(Key::DeleteEndOfLine)) {
        remove_to(text_.size());
    } else if (event->matches(Key::DeleteCompleteLine)) {
        selectAll();
        insert(QString());
    } else {
        return false;
    }
    return true;
}

bool SingleLineEdit::event(QEvent* event) {
    // The box's own keys go to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if ((!text.isEmpty() && text.at(0).isPrint() &&
             !(key->modifiers() & Qt::ControlModifier)) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Backspace ||
            key->key() == Qt::Key_Delete) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void SingleLineEdit::keyPressEvent(QKeyEvent* event) {
    if (HandleStandardKey(event)) {
        UpdateSelectionClipboard();  // what the keys selected, as a drag would
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        Change(selectionStart(), selectionEnd(), typed, !hasSelectedText());
        event->accept();
        return;
    }
    // Return, Escape, the arrows up and down and the rest are the window's.
    event->ignore();
}

void SingleLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (event->replacementLength() > 0) {
        const qsizetype from =
            std::clamp<qsizetype>(caret_ + event->replacementStart(), 0, text_.size());
        const qsizetype to = std::min<qsizetype>(from + event->replacementLength(), text_.size());
        Change(from, to, committed, false);
    } else if (!committed.isEmpty()) {
        Change(selectionStart(), selectionEnd(), committed, !hasSelectedText());
    }
    event->accept();
}

QVariant SingleLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The text around the caret only: the input method needs no more, and the text may be huge.
    const qsizetype around = std::max<qsizetype>(0, caret_ - kSurroundingText);
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return characterRect(caret_);
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(caret_ - around);
        case Qt::ImAnchorPosition:
            return static_cast<int>(
                std::clamp<qsizetype>(anchor_ - around, 0, 2 * kSurroundingText));
        case Qt::ImSurroundingText:
            return text_.mid(around, 2 * kSurroundingText);
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void SingleLineEdit::mousePressEvent(QMouseEvent* event) {
    const qsizetype position = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (triple_click_at_ &&
            (event->position().toPoint() - *triple_click_at_).manhattanLength() <
                QGuiApplication::styleHints()->startDragDistance()) {
            selectAll();
            UpdateSelectionClipboard();
            return;
        }
        MoveCaret(position, event->modifiers().testFlag(Qt::ShiftModifier));
        selecting_ = true;
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection()) {
        MoveCaret(position, false);
        paste(QClipboard::Selection);
    } else {
        QWidget::mousePressEvent(event);
    }
}

void SingleLineEdit::mouseMoveEvent(QMouseEvent* event) {
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        MoveCaret(positionAt(event->position().toPoint()), true);
    }
}

void SingleLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        UpdateSelectionClipboard();
    }
}

void SingleLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SelectWordAt(positionAt(event->position().toPoint()));
    UpdateSelectionClipboard();
    selecting_ = false;
    triple_click_at_ = event->position().toPoint();
    if (triple_click_timer_ != 0) killTimer(triple_click_timer_);
    triple_click_timer_ = startTimer(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

QMenu* SingleLineEdit::StandardContextMenu() {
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
    // Not asked whether the clipboard holds text: a hung owner would hold the menu up.
    add("&Paste", QKeySequence::Paste, true, [this] { paste(); });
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
    QMenu* menu = StandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Text dragged from elsewhere lands where it is dropped.
void SingleLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void SingleLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return;
    MoveCaret(positionAt(event->position().toPoint()), false);
    event->acceptProposedAction();
}

void SingleLineEdit::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText()) return;
    MoveCaret(positionAt(event->position().toPoint()), false);
    insert(event->mimeData()->text());
    event->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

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
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            shown_.reset();
            ShowCaret();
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
    shown_.reset();
    ShowCaret();
    QWidget::resizeEvent(event);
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

int SingleLineEdit::TextWidth() const { return ContentsRect().width() - 2 * kHorizontalMargin; }

QRect SingleLineEdit::LineRect() const {
    const QRect contents = ContentsRect();
    const int height = Layout().height;
    return {contents.x() + kHorizontalMargin, contents.y() + (contents.height() - height + 1) / 2,
            TextWidth(), height};
}

int SingleLineEdit::ShownCapacity() const {
    // No character is narrower than a quarter of a pixel.
    return 256 + 4 * std::max(0, TextWidth());
}

void SingleLineEdit::LayOut(QTextLayout& layout, qsizetype first, qsizetype length) const {
    layout.setText(Displayed(QStringView(text_).mid(first, length)));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

const SingleLineEdit::Shown& SingleLineEdit::Layout() const {
    if (!shown_) {
        Shown& shown = shown_.emplace();
        shown.first = first_;
        shown.length = std::min<qsizetype>(text_.size() - first_, ShownCapacity());
        // A pair of surrogates is not cut.
        if (first_ + shown.length < text_.size() && shown.length > 0 &&
            text_.at(first_ + shown.length - 1).isHighSurrogate()) {
            --shown.length;
        }
        shown.whole = first_ + shown.length == text_.size();
        LayOut(shown.layout, shown.first, shown.length);
        // Centred as Qt's box centres its text: by the text's own height where that is the greater.
        const QFontMetrics metrics = fontMetrics();
        shown.height =
            std::max(metrics.height(), metrics.boundingRect(shown.layout.text()).height());
    }
    return *shown_;
}

int SingleLineEdit::TextLeft() const { return ContentsRect().x() + kHorizontalMargin; }

QRect SingleLineEdit::characterRect(qsizetype position) const {
    const Shown& shown = Layout();
    const qsizetype offset = position - shown.first;
    if (offset < 0 || offset > shown.length) return {};
    const QTextLine line = shown.layout.lineAt(0);
    const int x = TextLeft() + qRound(line.cursorToX(static_cast<int>(offset)));
    const int end =
        offset < shown.length
            ? TextLeft() +
                  qRound(line.cursorToX(static_cast<int>(NextCharacter(position) - shown.first)))
            : x + 1;
    const QRect row = LineRect();
    return {x, row.y(), std::max(1, end - x), row.height()};
}

qsizetype SingleLineEdit::positionAt(QPoint point) const {
    const Shown& shown = Layout();
    const int x = point.x() - TextLeft();
    // Left of the shown text: one character on, so a drag there scrolls.
    if (x < 0 && shown.first > 0) return PreviousCharacter(shown.first);
    return shown.first + shown.layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

void SingleLineEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = ContentsRect();
    painter.setClipRect(contents);

    const Shown& shown = Layout();
    const QTextLine line = shown.layout.lineAt(0);
    // The baseline stays where the font puts it, whatever the scripts shown.
    const QPointF top_left(TextLeft(),
                           LineRect().y() - (qRound(line.ascent()) - fontMetrics().ascent()));
    const QPalette& colours = palette();
    painter.setPen(colours.text().color());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype start = std::max<qsizetype>(selectionStart() - shown.first, 0);
        const qsizetype end = std::min<qsizetype>(selectionEnd() - shown.first, shown.length);
        if (end > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    shown.layout.draw(&painter, top_left, selections, contents);
    if (caret_shown_ && caret_ >= shown.first && caret_ - shown.first <= shown.length) {
        shown.layout.drawCursor(&painter, top_left, static_cast<int>(caret_ - shown.first),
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
