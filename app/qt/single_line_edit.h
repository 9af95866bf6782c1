// SPDX-License-Identifier: MIT
#pragma once

#include <QClipboard>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "app/qt/line_edit_history.h"
#include "app/qt/line_edit_text.h"

class QMenu;
class QStyleOptionFrame;
class SelectionOffer;

// A one-line edit box that edits, looks and answers input methods and assistive technology as
// Qt's line edit does, but never lays out more of its text than it needs. Qt's own shapes its
// whole text on every change and every caret blink: a pasted text of tens of megabytes takes
// gigabytes and seconds a key. A text of up to kWholeLayout characters is laid out whole, as Qt
// lays it out; a longer one a stretch around the caret, wide enough to fill the box on either
// side of it, cut where clusters and directions do not run across.
class SingleLineEdit : public QWidget {
    Q_OBJECT

  public:
    static constexpr qsizetype kWholeLayout = 4096;
    // Input methods and screen readers are given a text up to this long whole, as Qt's box
    // gives any; of a longer one the stretch around the caret or the offset asked about.
    static constexpr qsizetype kWholeText = 65'536;

    explicit SingleLineEdit(QWidget* parent = nullptr);
    ~SingleLineEdit() override;

    [[nodiscard]] const QString& text() const { return text_; }
    // Replaces the text and the undo history and puts the caret at the end, as Qt's box does, the
    // same text too; textChanged is sent only where the text differs.
    void setText(const QString& text);

    void clear() { setText(QString()); }

    [[nodiscard]] qsizetype cursorPosition() const { return caret_; }
    void setCursorPosition(qsizetype position);
    [[nodiscard]] bool hasSelectedText() const { return anchor_ != caret_; }
    [[nodiscard]] QString selectedText() const;
    // -1 without a selection, as Qt's box answers.
    [[nodiscard]] qsizetype selectionStart() const {
        return hasSelectedText() ? std::min(anchor_, caret_) : -1;
    }
    [[nodiscard]] qsizetype selectionEnd() const {
        return hasSelectedText() ? std::max(anchor_, caret_) : -1;
    }
    void setSelection(qsizetype anchor, qsizetype caret);
    void selectAll();
    void deselect();

    // Replaces the selection, or inserts at the caret.
    void insert(const QString& text);
    void cut();
    void copy() const;
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void undo();
    void redo();
    [[nodiscard]] bool isUndoAvailable() const { return history_.CanUndo(); }
    [[nodiscard]] bool isRedoAvailable() const { return history_.CanRedo(); }

    // Replaces a range of the text, as an edit the user can undo.
    void replace(qsizetype from, qsizetype to, const QString& text);

    // Where a character of the text is drawn, in the widget's coordinates; empty while it is not
    // laid out.
    [[nodiscard]] QRect characterRect(qsizetype position) const;
    // The text position nearest a point of the widget, as a click there places the caret.
    [[nodiscard]] qsizetype positionAt(QPoint point) const;

    [[nodiscard]] QMenu* createStandardContextMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // With a point, the queries of a position answer for the point: an input method asks so.
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

  signals:
    // Sent at once on every change of the text, by the user or by setText.
    void textChanged(const QString& text);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    friend class SelectionOffer;
    using Kind = LineEditHistory::Kind;

    // What is laid out: the text from `first` to `end`, with the preedit at the caret.
    struct Shown {
        QTextLayout layout;
        qsizetype first = 0;
        qsizetype end = 0;
        bool whole = true;
        int ascent = 0;       // of the laid-out line, rounded
        int text_height = 0;  // what the text is centred by
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    // Edits, each as Qt's box records it for undo.
    void Insert(const QString& text);
    void RemoveSelection();
    void RemoveAt(qsizetype at, qsizetype length, Kind kind);
    void Apply(qsizetype at, qsizetype length, const QString& inserted);
    void Restore(const LineEditHistory::Outcome& outcome);
    // Where the caret and the selection stood before an operation, for what it reports after.
    struct Before {
        bool selection;
        qsizetype caret;
        qsizetype anchor;
    };
    [[nodiscard]] Before Now() const { return {hasSelectedText(), caret_, anchor_}; }
    enum class SelectionReport { kIfChanged, kAlways, kIfThereWasOne };
    void Finish(bool text_changed, const Before& before,
                SelectionReport report = SelectionReport::kIfChanged, bool caret_first = false);

    void MoveCaret(qsizetype position, bool keep_anchor);
    void SelectWordAt(qsizetype position);
    void DeleteWord(bool forward);
    void CopySelectionTo(QClipboard::Mode mode) const;
    void OfferSelection();
    bool HandleStandardKey(QKeyEvent* event);
    [[nodiscard]] bool AcceptsAsTyped(const QKeyEvent* event) const;
    [[nodiscard]] bool IsOwnShortcut(QKeyEvent* event) const;

    void SetCaretShown(bool shown);
    void RestartBlinking();

    // The direction the text runs in, which also aligns it.
    [[nodiscard]] Qt::LayoutDirection TextDirection() const;
    [[nodiscard]] Qt::LayoutDirection ParagraphDirection() const;
    void InitStyleOption(QStyleOptionFrame* option) const;
    [[nodiscard]] QRect ContentsRect() const;
    [[nodiscard]] int LineWidth() const;
    [[nodiscard]] const Shown& Layout() const;
    void LayOut(Shown& shown, qsizetype first, qsizetype end) const;
    // An edit of the text: what it replaces, and how long its replacement is.
    struct Edit {
        qsizetype at;
        qsizetype length;
        qsizetype inserted;
    };
    void DropLayout(std::optional<Edit> edit = std::nullopt, QStringView inserted = {});
    void KeepThrough(const Edit& edit, QStringView inserted);

    [[nodiscard]] bool Covers(const Shown& shown, qsizetype position) const;
    // Positions in the layout, the preedit counted.
    [[nodiscard]] int LayoutPosition(const Shown& shown, qsizetype position) const;
    [[nodiscard]] int CaretLayoutPosition(const Shown& shown) const;
    [[nodiscard]] qreal CursorX(const Shown& shown, int layout_position) const;
    void UpdateScroll();
    [[nodiscard]] qsizetype PositionAtX(int x) const;
    // The input method's rectangle for a text position, in the widget.
    [[nodiscard]] QRect InputMethodRect(int layout_position) const;
    // Where the text the input method is given starts: the whole text where it is short.
    [[nodiscard]] qsizetype SurroundingStart() const;

    QString text_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    LineEditHistory history_;

    QString preedit_;
    int preedit_caret_ = 0;
    bool preedit_caret_hidden_ = false;
    QList<QTextLayout::FormatRange> preedit_formats_;  // from the preedit's start

    Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;  // set: the widget's own
    mutable std::optional<line_edit::StrongCharacter> first_strong_;
    mutable bool first_strong_known_ = false;

    mutable std::optional<Shown> shown_;
    // The scroll as Qt's box keeps it, in pixels of the layout, brought up to date when painted.
    int hscroll_ = 0;
    int vscroll_ = 0;
    // Where a character of the text stood on the screen when a stretch was laid out last, so a
    // new stretch is scrolled to show it there again.
    mutable std::optional<std::pair<qsizetype, qreal>> kept_in_view_;

    bool caret_shown_ = false;
    int blink_timer_ = 0;
    bool drag_caret_ = false;  // a drag over the box shows where it would drop

    std::optional<QPoint> triple_click_at_;
    int triple_click_timer_ = 0;
    QPointer<SelectionOffer> offer_;
};
