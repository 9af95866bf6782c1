// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
#include <functional>
#include <vector>

#include "app/qt/form1.h"

namespace {

struct Exposed {
    std::function<QObject*(TForm1&)> control;
    QAccessible::Role role;
    QString name;
};

TEST(AccessibleWindowTest, EveryControlHasItsRoleAndName) {
    TForm1 form(120);
    const std::vector<Exposed> expected = {
        {[](TForm1& f) { return &f; }, QAccessible::Window, "VARNEK2009"},
        {[](TForm1& f) { return f.Label1; }, QAccessible::StaticText, "Треугольник Паскаля"},
        {[](TForm1& f) { return f.Image1; }, QAccessible::Graphic, "эмблема"},
        {[](TForm1& f) { return f.Label2; }, QAccessible::StaticText, "www.example.org"},
        {[](TForm1& f) { return f.Edit1; }, QAccessible::EditableText, "число строк"},
        {[](TForm1& f) { return f.Button1; }, QAccessible::Button, "запуск"},
        {[](TForm1& f) { return f.Button2; }, QAccessible::CheckBox, "авт."},
        {[](TForm1& f) { return f.Memo1; }, QAccessible::EditableText, "треугольник Паскаля"},
    };
    for (const Exposed& e : expected) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.control(form));
        ASSERT_NE(iface, nullptr) << e.name.toStdString();
        EXPECT_EQ(iface->role(), e.role) << e.name.toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), e.name);
    }
}

TEST(AccessibleWindowTest, TheSwitchIsCheckedExactlyWhileItsTagIsOne) {
    TForm1 form(120);
    QAccessibleInterface* button2 = QAccessible::queryAccessibleInterface(form.Button2);
    QAccessibleInterface* button1 = QAccessible::queryAccessibleInterface(form.Button1);
    for (const int tag : {0, 1, 2, -1}) {
        form.Button2->Tag = tag;
        EXPECT_TRUE(button2->state().checkable);
        EXPECT_EQ(button2->state().checked, tag == 1) << "Tag " << tag;
    }
    form.Button1->Tag = 1;
    EXPECT_FALSE(button1->state().checkable);
    EXPECT_FALSE(button1->state().checked);
}

// The announcement of each flip goes to the bus only, which the offscreen platform lacks: the
// desktop tests hear it.
TEST(AccessibleWindowTest, PressingTheSwitchFlipsItsStateAndLeavesAPlainButton) {
    TForm1 form(120);
    QAccessibleInterface* button2 = QAccessible::queryAccessibleInterface(form.Button2);
    QAccessibleInterface* button1 = QAccessible::queryAccessibleInterface(form.Button1);
    ASSERT_NE(button2->actionInterface(), nullptr);

    button2->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form.Button2->Tag, 1);
    EXPECT_TRUE(button2->state().checked);
    form.Button2->click();
    EXPECT_EQ(form.Button2->Tag, 0);
    EXPECT_FALSE(button2->state().checked);
    button1->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form.Button2->Tag, 0);
    EXPECT_EQ(form.Memo1->Lines().Get(1), " 1   2   1") << "the start button's press drew";

    EXPECT_FALSE(form.Button2->isCheckable()) << "on screen it stays a push button";
    EXPECT_FALSE(form.Button2->isChecked());
}

}  // namespace
