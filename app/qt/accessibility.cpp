// SPDX-License-Identifier: MIT
#include "app/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/qt/controls.h"
#include "app/qt/form1.h"

namespace {

// Qt's bridge to AT-SPI knows no toggle-button role and drops the checkable state; a switch is
// shown as Qt shows a checkable push button, as a check box, which screen readers announce as
// checked or not.
class ButtonAccessible final : public QAccessibleWidget {
  public:
    explicit ButtonAccessible(TButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return Button().Checked().has_value() ? QAccessible::CheckBox : QAccessible::Button;
    }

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

QAccessibleInterface* WindowInterface(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<TButton*>(object)) return new ButtonAccessible(button);
    if (auto* image = dynamic_cast<TImage*>(object)) {
        return new QAccessibleWidget(image, QAccessible::Graphic);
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
