// SPDX-License-Identifier: MIT
#include "app/qt/form1.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/layout_scaling.h"
#include "app/qt/accessibility.h"
#include "app/qt/font_mapping.h"
#include "app/qt/qt_text.h"

namespace {

QColor ToQColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// The window's font once fitted to a screen of `pixels_per_inch`.
app::FontSpec FittedFormFont(int pixels_per_inch) {
    const app::Layout& stored = app::kStoredLayout;
    return {stored.form.font.name, app::ScaledFontHeight(stored, pixels_per_inch)};
}

// Qt lays out each new line edit once in the application's font before it takes the one it
// inherits. Building the controls under the window's font spares loading a face nothing shows,
// a few milliseconds of start-up; later windows (the error box) get the desktop's font again.
class ApplicationFontWhileBuilding {
  public:
    explicit ApplicationFontWhileBuilding(const QFont& font) : desktop_(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~ApplicationFontWhileBuilding() { QApplication::setFont(desktop_); }
    ApplicationFontWhileBuilding(const ApplicationFontWhileBuilding&) = delete;
    ApplicationFontWhileBuilding& operator=(const ApplicationFontWhileBuilding&) = delete;

  private:
    QFont desktop_;
};

}  // namespace

TForm1::TForm1(int pixels_per_inch) : layout_(app::kStoredLayout) {
    const ApplicationFontWhileBuilding building(MapFont(FittedFormFont(pixels_per_inch)));
    // Controls sit at fixed places on a client surface; when the window is smaller than that,
    // the window scrolls.
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(false);
    scroller_->viewport()->setBackgroundRole(QPalette::Window);
    client_ = new QWidget;
    client_->setBackgroundRole(QPalette::Window);
    scroller_->setWidget(client_);  // first, so the controls take the window's font
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The scroll area's own minimum would otherwise become the window's and refuse small sizes.
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    frame->addWidget(scroller_);

    ApplyForm(layout_.form);
    for (std::size_t i = 0; i < app::kControlCount; ++i) {
        controls_[i] = CreateControl(layout_.controls[i]);
    }

    std::array<QWidget*, app::kControlCount> by_tab_order{};
    int focusable = 0;
    for (std::size_t i = 0; i < app::kControlCount; ++i) {
        const int order = layout_.controls[i].tab_order;
        if (order < 0) continue;
        by_tab_order[static_cast<std::size_t>(order)] = controls_[i];
        ++focusable;
    }
    for (int i = 1; i < focusable; ++i) {
        setTabOrder(by_tab_order[static_cast<std::size_t>(i - 1)],
                    by_tab_order[static_cast<std::size_t>(i)]);
    }

    handlers_.emplace(*Edit1, *Button2, Memo1->Lines(), *Image1);
    FitToScreen(pixels_per_inch);
}

void TForm1::ApplyForm(const app::FormRecord& form) {
    move(form.bounds.left, form.bounds.top);
    // Until the window manager's frame is known, the client takes the whole outer size.
    resize(form.bounds.width, form.bounds.height);
    setWindowTitle(ToQString(form.caption));
    setFont(MapFont(form.font));
    can_resize_bound_ = true;
}

QWidget* TForm1::CreateControl(const app::ControlRecord& record) {
    const app::Bounds& b = record.bounds;
    const QString text = ToQString(record.text);
    QWidget* widget = nullptr;
    switch (record.control_class) {
        case app::ControlClass::kLabel: {
            auto* label = new TLabel(client_);
            label->setGeometry(b.left, b.top, b.width, b.height);
            label->setText(text);
            if (record.color) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::Window, ToQColor(*record.color));
                label->setPalette(palette);
            }
            if (record.font) label->setFont(MapFont(*record.font));
            (record.name == "Label1" ? Label1 : Label2) = label;
            widget = label;
            break;
        }
        case app::ControlClass::kImage:
            Image1 = new TImage(client_);
            Image1->setGeometry(b.left, b.top, b.width, b.height);
            widget = Image1;
            break;
        case app::ControlClass::kEdit:
            Edit1 = new TEdit(client_);
            Edit1->Tag = record.tag;
            Edit1->setGeometry(b.left, b.top, b.width, b.height);
            Edit1->setText(text);
            // Bound after the text is set, so loading runs no handler.
            connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
            widget = Edit1;
            break;
        case app::ControlClass::kButton: {
            auto* button = new TButton(client_);
            button->setGeometry(b.left, b.top, b.width, b.height);
            button->setText(text);
            button->Tag = record.tag;
            if (record.name == "Button1") {
                Button1 = button;
                connect(button, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
            } else {
                Button2 = button;
                button->MakeSwitch();
                connect(button, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
            }
            widget = button;
            break;
        }
        case app::ControlClass::kMemo: {
            Memo1 = new TMemo(client_);
            Memo1->setGeometry(b.left, b.top, b.width, b.height);
            QString lines = text;
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            Memo1->setPlainText(lines);
            widget = Memo1;
            break;
        }
    }
    widget->setObjectName(ToQString(record.name));
    widget->setAccessibleName(ToQString(app::AccessibleName(record)));
    widget->setFocusPolicy(record.tab_order >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    return widget;
}

void TForm1::FitToScreen(int pixels_per_inch) {
    const int line_height = LineHeight(FittedFormFont(pixels_per_inch));
    layout_ = app::ScaleLayout(app::kStoredLayout, pixels_per_inch, line_height);

    setFont(MapFont(layout_.form.font));
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const app::ControlRecord& record = layout_.controls[i];
        const app::Bounds& b = record.bounds;
        controls_[i]->setGeometry(b.left, b.top, b.width, b.height);
        if (record.font) controls_[i]->setFont(MapFont(*record.font));
    }
    Label1->FitToCaption();
    Label2->FitToCaption();
    Edit1->FitHeightToFont();

    QRect extent;
    for (QWidget* control : controls_) extent |= control->geometry();
    client_->resize(extent.right() + 1, extent.bottom() + 1);
}

// Sender is not needed: each handler works on this window's own controls.
void TForm1::Edit1Change(QObject*) { handlers_->Edit1Change(); }

void TForm1::Button2Click(QObject*) {
    handlers_->Button2Click();
    AnnounceCheckedChange(*Button2);
}

void TForm1::Button1Click(QObject*) { handlers_->Button1Click(); }

void TForm1::FormCanResize(QObject*, int& NewWidth, int& NewHeight, bool& Resize) {
    handlers_->FormCanResize(NewWidth, NewHeight, Resize);
}

void TForm1::ShowFirst(app::ShowState state) {
    switch (state) {
        case app::ShowState::kMaximized: {
            const QScreen* screen =
                this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            QSize proposed = screen ? screen->availableGeometry().size() : size();
            int width = proposed.width();
            int height = proposed.height();
            bool resize = true;
            // The maximised size is taken as the window is first shown, so it paints first.
            FormCanResize(this, width, height, resize);
            outer_size_settled_ = true;
            showMaximized();
            break;
        }
        case app::ShowState::kMinimizedNoActivate:
            setAttribute(Qt::WA_ShowWithoutActivating);
            showMinimized();
            break;
        case app::ShowState::kNormal:
            show();
            break;
    }
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            SettleOuterSize();
            break;
        default:
            break;
    }
    return handled;
}

// A window manager reports its frame only once the window is mapped; the stored size is the
// outer one, so the client is shrunk by the frame then, once.
void TForm1::SettleOuterSize() {
    if (outer_size_settled_ || !isVisible() || windowState() != Qt::WindowNoState) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    outer_size_settled_ = true;
    const app::Bounds& outer = layout_.form.bounds;
    const QSize client(outer.width - frame.width(), outer.height - frame.height());
    if (client == size()) return;
    settling_to_ = client;
    resize(client);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (settling_to_ && event->size() == *settling_to_) {
        settling_to_.reset();
        return;
    }
    if (!can_resize_bound_ || !isVisible() || !event->oldSize().isValid() ||
        event->oldSize() == event->size()) {
        return;
    }
    settling_to_.reset();
    int width = frameGeometry().width();
    int height = frameGeometry().height();
    bool resize = true;
    FormCanResize(this, width, height, resize);
}
