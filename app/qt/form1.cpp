// SPDX-License-Identifier: MIT
#include "app/qt/form1.h"

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <utility>

#include "app/layout_scaling.h"
#include "app/qt/accessibility.h"
#include "app/qt/font_mapping.h"
#include "app/qt/qt_text.h"

namespace {

QColor ToQColor(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// A window manager that answers at all answers within a few milliseconds, mostly while the window
// is being built, but on a busy machine it may come to it only after tens of them (openbox took
// more than 50 at a load of 50 on 15 cores), and without its answer the window jumps as it
// appears. One that offers the request but stays silent delays the start-up by this at most.
constexpr std::chrono::milliseconds kFrameAnswerTime(1000);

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
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        frame_question_.emplace(kFrameAnswerTime);
    }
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
            connect(Edit1, &SingleLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
            widget = Edit1;
            break;
        case app::ControlClass::kButton: {
            auto* button = new TButton(client_);
            button->setGeometry(b.left, b.top, b.width, b.height);
            button->setText(text);
            button->Tag = record.tag;
            if (record.accessible_role == app::AccessibleRole::kCheckButton) button->MakeSwitch();
            if (record.name == "Button1") {
                Button1 = button;
                connect(button, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
            } else {
                Button2 = button;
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
    FitToKnownFrame();
    create();
    windowHandle()->installEventFilter(this);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) window_end_.emplace(*this);
    // From here on every change of this size is a resize.
    size_taken_ = size();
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
            showMaximized();
            break;
        }
        case app::ShowState::kMinimizedNoActivate:
            setAttribute(Qt::WA_ShowWithoutActivating);
            showMinimized();
            break;
        case app::ShowState::kNormal:
            show();
            if (QGuiApplication::platformName() == QLatin1String("xcb")) PaintWhileMapping();
            break;
    }
}

// The window manager takes some milliseconds to frame and map a new window, and the program would
// only wait for it. Painting the window once off the screen meanwhile rasterises its glyphs, lays
// out its text and runs the style's drawing of each control once, so the first paint on the
// screen, when the window is exposed, takes about half as long.
void TForm1::PaintWhileMapping() {
    QImage scratch(size(), QImage::Format_RGB32);
    render(&scratch);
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

std::optional<QMargins> TForm1::FrameBeforeShowing() {
    if (frame_question_) {
        const std::optional<QMargins> frame = frame_question_->Answer();
        frame_question_.reset();
        return frame;
    }
    // Other platforms know their frame once the window exists, before it is shown.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) return std::nullopt;
    return frame;
}

// The stored size is the outer one. With the frame known before the window is shown, the
// window is shown at the client size that gives it, with no change of size afterwards.
void TForm1::FitToKnownFrame() {
    const std::optional<QMargins> frame = FrameBeforeShowing();
    if (!frame) return;
    const app::Bounds& outer = layout_.form.bounds;
    resize(outer.width - frame->left() - frame->right(),
           outer.height - frame->top() - frame->bottom());
    outer_size_settled_ = true;
}

// Otherwise a window manager reports its frame only once the window is mapped, and the client
// is shrunk by the frame then, once.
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
    TakeSize(event->size());
}

// Qt does not report every size a window manager gives the window while mapping it (a maximise
// of its own choosing among them); the size the window is first exposed at tells, before
// anything is painted.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        TakeSize(windowHandle()->size());
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::TakeSize(QSize now) {
    if (!size_taken_ || !isVisible()) return;
    const QSize before = std::exchange(*size_taken_, now);
    // A minimised window is off the screen; what size it keeps there is no resize.
    if (before == now || isMinimized()) return;
    // Only the shrink from the size the window was shown at is the settling; a restore that Qt
    // reports together with it is still a resize.
    const app::Bounds& outer = layout_.form.bounds;
    if (settling_to_ && now == *settling_to_ && before == QSize(outer.width, outer.height)) {
        settling_to_.reset();
        return;
    }
    settling_to_.reset();
    int width = frameGeometry().width();
    int height = frameGeometry().height();
    bool resize = true;
    FormCanResize(this, width, height, resize);
}
