// SPDX-License-Identifier: MIT
#include "app/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

#include "app/qt/controls.h"
#include "app/qt/form1.h"
#include "app/qt/line_edit_text.h"
#include "app/qt/qt_text.h"
#include "app/qt/single_line_edit.h"
#include "app/stored_layout.h"

namespace {

// A check button is what Qt shows a checkable push button as, a check box: Qt's bridge to
// AT-SPI knows no toggle-button role and drops the checkable state of a push button.
QAccessible::Role QtRole(app::AccessibleRole role) {
    switch (role) {
        case app::AccessibleRole::kStaticText:
            return QAccessible::StaticText;
        case app::AccessibleRole::kGraphic:
            return QAccessible::Graphic;
        case app::AccessibleRole::kEditableText:
            return QAccessible::EditableText;
        case app::AccessibleRole::kPushButton:
            return QAccessible::Button;
        case app::AccessibleRole::kCheckButton:
            return QAccessible::CheckBox;
    }
    return QAccessible::Client;
}

// A control with the role the stored layout gives it, found by its name. Asked each time: Qt
// may make the interface before the control has its name.
class StoredRoleAccessible : public QAccessibleWidget {
  public:
    StoredRoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    QAccessible::Role role() const override {
        for (const app::ControlRecord& record : app::kStoredLayout.controls) {
            if (widget()->objectName() == ToQString(record.name)) {
                return QtRole(record.accessible_role);
            }
        }
        return QAccessibleWidget::role();
    }
};

// A switch is checked or not; screen readers announce which.
class ButtonAccessible final : public StoredRoleAccessible {
  public:
    explicit ButtonAccessible(TButton* button)
        : StoredRoleAccessible(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button().isDown();
        if (const std::optional<bool> checked = Button().Checked()) {
            state.checkable = true;
            state.checked = *checked;
        }
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            Button().click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    TButton& Button() const { return *static_cast<TButton*>(widget()); }
};

// The word or sentence at an offset, as Qt's own answer finds it: back to a boundary where an item
// starts or ends, then on to the next such. Qt 6.4's never returns where it runs past either end
// of the text (at the end, or at the start before anything that is no word); this one stops
// there.
QString ItemAt(const QString& text, int offset, QTextBoundaryFinder::BoundaryType type, int* start,
               int* end) {
    *start = *end = -1;
    if (text.isEmpty() || offset < 0 || offset > text.size()) return {};
    constexpr auto kItem = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    while (!(finder.boundaryReasons() & kItem) && finder.position() > 0)
        finder.toPreviousBoundary();
    *start = static_cast<int>(std::max<qsizetype>(finder.position(), 0));
    qsizetype next = finder.position();
    while (next >= 0 && next < text.size()) {
        next = finder.toNextBoundary();
        if (next >= 0 && (finder.boundaryReasons() & kItem)) break;
    }
    *end = static_cast<int>(next < 0 ? text.size() : next);
    return text.mid(*start, *end - *start);
}

// A stretch of the edit box's text, for Qt's own answers to where a character, a word, a sentence
// or a line begins and ends around an offset.
class TextStretch final : public QAccessibleTextInterface {
  public:
    explicit TextStretch(QString text) : text_(std::move(text)) {}

    QString text(int start, int end) const override { return text_.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

  private:
    QString text_;
};

// The edit box's text, caret and selection, readable and writable as Qt's own box offers them.
// A text beyond kWholeText characters is not copied for a question about a few of them: the
// answers come from the stretch around the offset, widened while they reach its edges, up to
// kLongestStretch characters on either side.
class LineEditAccessible final : public StoredRoleAccessible,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
  public:
    static constexpr qsizetype kWholeText = SingleLineEdit::kWholeText;
    static constexpr qsizetype kLongestStretch = 32'768;

    explicit LineEditAccessible(SingleLineEdit* edit)
        : StoredRoleAccessible(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return StoredRoleAccessible::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = StoredRoleAccessible::state();
        state.editable = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return Edit().text();
        return StoredRoleAccessible::text(type);
    }

    void setText(QAccessible::Text type, const QString& text) override {
        if (type == QAccessible::Value) {
            Edit().setText(text);
        } else {
            StoredRoleAccessible::setText(type, text);
        }
    }

    // Text
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0) return;
        *start = static_cast<int>(Edit().selectionStart());
        *end = static_cast<int>(Edit().hasSelectedText() ? Edit().selectionEnd()
                                                         : Edit().selectionStart());
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit().deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) Edit().setSelection(start, end);
    }
    int cursorPosition() const override { return static_cast<int>(Edit().cursorPosition()); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    QString text(int start, int end) const override {
        return Edit().text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return Around(&QAccessibleTextInterface::textBeforeOffset, offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return Around(&QAccessibleTextInterface::textAfterOffset, offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return Around(&QAccessibleTextInterface::textAtOffset, offset, type, start, end);
    }
    // Where the character is drawn, scrolled as it is.
    QRect characterRect(int offset) const override {
        const QRect rect = Edit().characterRect(offset);
        return rect.isNull() ? rect : QRect(Edit().mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return static_cast<int>(Edit().positionAt(Edit().mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override {
        Edit().setCursorPosition(end);
        Edit().setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editable text: as Qt's box, the edited text replaces the old one.
    void deleteText(int start, int end) override {
        Edit().setText(QString(Edit().text()).remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override {
        Edit().setText(QString(Edit().text()).insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override {
        Edit().setText(QString(Edit().text()).replace(start, end - start, text));
    }

  private:
    using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                        int*) const;

    QString Around(Query query, int offset, QAccessible::TextBoundaryType type, int* start,
                   int* end) const {
        const QString& whole = Edit().text();
        const qsizetype size = whole.size();
        if (offset == -2) offset = cursorPosition();
        if (size <= kWholeText || type == QAccessible::NoBoundary || offset < 0 || offset > size) {
            return Ask(TextStretch(whole), whole, query, offset, type, start, end);
        }
        for (qsizetype half = 1024;; half *= 4) {
            const qsizetype from = line_edit::SafeCutBefore(whole, offset - half);
            const qsizetype to = line_edit::SafeCutAfter(whole, offset + half);
            const QString part = whole.mid(from, to - from);
            const QString answer = Ask(TextStretch(part), part, query,
                                       static_cast<int>(offset - from), type, start, end);
            const bool at_edge = (*start == 0 && from > 0) || (*end == to - from && to < size);
            if (*start >= 0) *start += static_cast<int>(from);
            if (*end >= 0) *end += static_cast<int>(from);
            if (!at_edge || half >= kLongestStretch) return answer;
        }
    }

    static QString Ask(const TextStretch& stretch, const QString& text, Query query, int offset,
                       QAccessible::TextBoundaryType type, int* start, int* end) {
        if (query == &QAccessibleTextInterface::textAtOffset) {
            if (type == QAccessible::WordBoundary) {
                return ItemAt(text, offset, QTextBoundaryFinder::Word, start, end);
            }
            if (type == QAccessible::SentenceBoundary) {
                return ItemAt(text, offset, QTextBoundaryFinder::Sentence, start, end);
            }
        }
        return (stretch.*query)(offset, type, start, end);
    }

    SingleLineEdit& Edit() const { return *static_cast<SingleLineEdit*>(widget()); }
};

QAccessibleInterface* WindowInterface(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<TButton*>(object)) return new ButtonAccessible(button);
    if (auto* edit = dynamic_cast<SingleLineEdit*>(object)) return new LineEditAccessible(edit);
    if (auto* image = dynamic_cast<TImage*>(object)) {
        return new StoredRoleAccessible(image, QAccessible::Graphic);
    }
    if (auto* form = dynamic_cast<TForm1*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(WindowInterface); }

void AnnounceCheckedChange(TButton& button) {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&button, changed);
    QAccessible::updateAccessibility(&event);
}
