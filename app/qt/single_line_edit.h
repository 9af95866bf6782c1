// SPDX-License-Identifier: MIT
#pragma once

#include <QClipboard>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

class QMenu;
class QStyleOptionFrame;

// A one-line edit box that looks and edits as Qt's line edit does, but lays out only the text it
// shows. Qt's own shapes its whole text on every change and every caret blink: a pasted text of
// tens of megabytes takes gigabytes and seconds a key. Here the box scrolls by whole characters
// (the first one shown is kept), so only a window of the text around that character is shaped.
class SingleLineEdit : public QWidget {
    Q_OBJECT

  public:
    explicit SingleLineEdit(QWidget* parent = nullptr);

    [[nodiscard]] const QString& text() const { return text_; }
    // A text other than the one held replaces it and the undo history; the same text does nothing.
    void setText(const QString& text);
    void clear() { setText(QString()); }

    [[nodiscard]] qsizetype cursorPosition() const { return caret_; }
    void setCursorPosition(qsizetype position);
    [[nodiscard]] bool hasSelectedText() const { return anchor_ != caret_; }
    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] qsizetype selectionStart() const { return std::min(anchor_, caret_); }
    [[nodiscard]] qsizetype selectionEnd() const { return std::max(anchor_, caret_); }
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
    [[nodiscard]] bool isUndoAvailable() const { return !undo_.empty(); }
    [[nodiscard]] bool isRedoAvailable() const { return !redo_.empty(); }

    // Replaces a range of the text, as an edit the user can undo.
    void replace(qsizetype from, qsizetype to, const QString& text);

    // Where a character of the text is drawn, in the widget's coordinates; empty while it is not
    // shown.
    [[nodiscard]] QRect characterRect(qsizetype position) const;
    // The text position nearest a point of the widget, as a click there places the caret.
    [[nodiscard]] qsizetype positionAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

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
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Edit {
        qsizetype at = 0;
        QString removed;
        QString inserted;
        qsizetype anchor_before = 0;
        qsizetype caret_before = 0;
        bool typed = false;  // a run of typed characters undoes as one
    };

    // What is shaped: the text from first_ on, as far as the box can show.
    struct Shown {
        QTextLayout layout;
        qsizetype first = 0;
        qsizetype length = 0;
        bool whole = false;  // the text's end is within it
        int height = 0;      // of the line it is drawn in
    };

    void Change(qsizetype from, qsizetype to, const QString& inserted, bool typed);
    void Apply(qsizetype at, qsizetype length, const QString& inserted);
    void MoveCaret(qsizetype position, bool keep_anchor);
    void AfterChange(bool text_changed);
    void ShowCaret();
    void SetCaretShown(bool shown);
    void RestartBlinking();
    void UpdateSelectionClipboard() const;
    void SelectWordAt(qsizetype position);
    bool HandleStandardKey(QKeyEvent* event);
    QMenu* StandardContextMenu();

    [[nodiscard]] qsizetype NextCharacter(qsizetype position) const;
    [[nodiscard]] qsizetype PreviousCharacter(qsizetype position) const;
    [[nodiscard]] qsizetype NextWord(qsizetype position) const;
    [[nodiscard]] qsizetype PreviousWord(qsizetype position) const;
    [[nodiscard]] qsizetype TextStart(qsizetype) const { return 0; }
    [[nodiscard]] qsizetype TextEnd(qsizetype) const { return text_.size(); }

    void InitStyleOption(QStyleOptionFrame* option) const;
    [[nodiscard]] QRect ContentsRect() const;
    [[nodiscard]] int TextWidth() const;
    [[nodiscard]] QRect LineRect() const;
    [[nodiscard]] int ShownCapacity() const;
    [[nodiscard]] const Shown& Layout() const;
    void LayOut(QTextLayout& layout, qsizetype first, qsizetype length) const;
    [[nodiscard]] int TextLeft() const;
    [[nodiscard]] qsizetype FirstToShowAtRight(qsizetype position) const;

    QString text_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    qsizetype first_ = 0;  // the first character shown
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    mutable std::optional<Shown> shown_;

    bool caret_shown_ = false;
    int blink_timer_ = 0;
    bool selecting_ = false;  // a press of the left button is dragging the selection
    std::optional<QPoint> triple_click_at_;
    int triple_click_timer_ = 0;
};
