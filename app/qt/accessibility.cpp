// SPDX-License-Identifier: MIT
#include "app/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "app/qt/controls.h"
#include "app/qt/form1.h"
#include "app/qt/qt_text.h"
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

// The edit box's text, caret and selection, readable and writable as Qt's own box offers them.
class EditAccessible final : public StoredRoleAccessible,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
  public:
    explicit EditAccessible(TEdit* edit) : StoredRoleAccessible(edit, QAccessible::EditableText) {}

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
        if (index != 0 || !Edit().hasSelectedText()) return;
        *start = static_cast<int>(Edit().selectionStart());
        *end = static_cast<int>(Edit().selectionEnd());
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
        const qsizetype size = Edit().text().size();
        const qsizetype from = std::clamp<qsizetype>(start, 0, size);
        const qsizetype to = end < 0 ? size : std::clamp<qsizetype>(end, from, size);
        return Edit().text().mid(from, to - from);
    }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }
    QRect characterRect(int offset) const override {
        const QRect rect = Edit().characterRect(offset);
        return rect.isNull() ? rect : QRect(Edit().mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return static_cast<int>(Edit().positionAt(Edit().mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int) override { Edit().setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editable text
    void deleteText(int start, int end) override { Edit().replace(start, end, QString()); }
    void insertText(int offset, const QString& text) override {
        Edit().replace(offset, offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        Edit().replace(start, end, text);
    }

  private:
    TEdit& Edit() const { return *static_cast<TEdit*>(widget()); }
};

QAccessibleInterface* WindowInterface(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<TButton*>(object)) return new ButtonAccessible(button);
    if (auto* edit = dynamic_cast<TEdit*>(object)) return new EditAccessible(edit);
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
