// SPDX-License-Identifier: MIT
#include "app/qt/controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <limits>

#include "app/qt/qt_text.h"
#include "triangle/row_count.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setAutoFillBackground(true);  // opaque: the whole rectangle takes the label's colour
}

void TLabel::FitToCaption() {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

// Encoded straight into a string of the exact size: the text may be tens of megabytes, and Qt's
// own conversion makes a second copy. The count has no branches, so it runs at the speed of
// memory.
std::string TEdit::Text() const {
    const QString& text = this->text();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    std::size_t extra = 0;  // bytes beyond one a unit
    std::size_t surrogates = 0;
    for (qsizetype j = 0; j < text.size(); ++j) {
        const char16_t c = units[j];
        extra += static_cast<std::size_t>(c >= 0x80) + static_cast<std::size_t>(c >= 0x800);
        surrogates += static_cast<std::size_t>((c & 0xF800) == 0xD800);
    }
    // Rare here; Qt's conversion writes a lone one as '?'.
    if (surrogates > 0) return text.toStdString();
    std::string utf8(static_cast<std::size_t>(text.size()) + extra, '\0');
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const char* end = encoder.appendToBuffer(utf8.data(), text);
    utf8.resize(static_cast<std::size_t>(end - utf8.data()));
    return utf8;
}

std::string TEdit::DecidingText() const {
    const QString& text = this->text();
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const auto length = static_cast<qsizetype>(triangle::DecidingLength(units));
    return length == text.size() ? Text() : QStringView(text).left(length).toUtf8().toStdString();
}

void TEdit::SetText(std::string_view text) {
    const QString replacement = ToQString(text);
    if (replacement == this->text()) return;
    setText(replacement);
}

void TEdit::FitHeightToFont() { resize(width(), QFontMetrics(font()).height() + 8); }

void TEdit::focusInEvent(QFocusEvent* event) {
    SingleLineEdit::focusInEvent(event);
    // Selected on Tab focus only, as in Qt's box; this one also selects when its window becomes
    // active.
    if (event->reason() == Qt::ActiveWindowFocusReason) selectAll();
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter comes marked as a keypad key; that mark is no modifier a user holds.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

TScrollBar::Looks TScrollBar::LooksOf(const QStyleOptionSlider& option) const {
    QStyle::State state = option.state;
    // Whether the window is active changes nothing where both colour groups are alike.
    if (option.palette.isEqual(QPalette::Active, QPalette::Inactive))
        state &= ~QStyle::State_Active;
    return {style(),
            option.rect.size(),
            devicePixelRatio(),
            state,
            option.palette.cacheKey(),
            option.direction,
            option.minimum,
            option.maximum,
            option.sliderPosition,
            option.sliderValue,
            option.singleStep,
            option.pageStep,
            option.upsideDown};
}

void TScrollBar::paintEvent(QPaintEvent* event) {
    if (underMouse() || isSliderDown()) {
        drawn_looks_.reset();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const Looks looks = LooksOf(option);
    if (drawn_looks_ != looks) {
        drawn_ = QPixmap(size() * devicePixelRatio());
        drawn_.setDevicePixelRatio(devicePixelRatio());
        drawn_.fill(Qt::transparent);
        QPainter painter(&drawn_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        drawn_looks_ = looks;
    }
    QPainter(this).drawPixmap(0, 0, drawn_);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setHorizontalScrollBar(new TScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new TScrollBar(Qt::Vertical, this));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Digits and spaces need no shaping; skipping it makes laying out a long row several times
    // cheaper. Only this property is set: the family and size still come from the window.
    QFont plain;
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
}

// Qt 6.4 reads the first of the offered formats without looking whether there is one, and a
// clipboard offers none when nobody owns it, or its owner hangs or gives it up instead of
// answering: such a paste inserts nothing.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || source->formats().isEmpty()) return;
    QPlainTextEdit::insertFromMimeData(source);
}

namespace {

// A block's length counts its closing separator, so an empty block has length 1.
bool IsEmpty(const QTextBlock& block) { return block.length() <= 1; }

}  // namespace

void TMemoLines::BeginUpdate() {
    if (depth_++ > 0) return;
    QTextDocument* document = memo_.document();
    undo_was_enabled_ = document->isUndoRedoEnabled();
    // Keeps renderings out of the undo history, which would otherwise grow without bound.
    document->setUndoRedoEnabled(false);
}

void TMemoLines::EndUpdate() {
    if (--depth_ > 0) return;
    CloseEdit();
    memo_.document()->setUndoRedoEnabled(undo_was_enabled_);
}

void TMemoLines::OpenEdit(bool at_end) {
    if (open_batch_at_end_ == at_end) return;
    CloseEdit();
    memo_.batch_ = QTextCursor(memo_.document());
    memo_.batch_.beginEditBlock();
    open_batch_at_end_ = at_end;
}

void TMemoLines::CloseEdit() {
    if (!open_batch_at_end_) return;
    memo_.batch_.endEditBlock();
    memo_.batch_ = QTextCursor();
    open_batch_at_end_.reset();
}

// An empty line added anywhere in the run of empty lines at the end gives the same text. The view
// lays out the last screenful of lines to size its scroll bar; lines added below those would push
// them up with their layouts, a screenful per rendering, kept for as long as the text. Added
// above them, the laid-out lines stay at the bottom and are laid out once.
int TMemoLines::EmptyTailTop(const QTextBlock& last) const {
    const int screenful =
        memo_.viewport()->height() / std::max(1, memo_.fontMetrics().lineSpacing()) + 2;
    QTextBlock top = last;
    for (int i = 0; i < screenful; ++i) {
        const QTextBlock above = top.previous();
        if (!above.isValid() || !IsEmpty(above)) break;
        top = above;
    }
    return top.position();
}

void TMemoLines::Add(std::string_view s) {
    BeginUpdate();
    OpenEdit(true);
    QTextCursor& cursor = memo_.batch_;
    const QTextBlock last = memo_.document()->lastBlock();
    if (IsEmpty(last)) {
        cursor.setPosition(s.empty() ? EmptyTailTop(last) : last.position());
        cursor.insertText(ToQString(s));
        cursor.insertBlock();
    } else {
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.insertBlock();
        cursor.insertText(ToQString(s));
    }
    EndUpdate();
}

std::string TMemoLines::Get(int j) const {
    const QTextBlock block = memo_.document()->findBlockByNumber(j);
    if (!block.isValid()) return {};
    return block.text().toStdString();
}

void TMemoLines::Put(int j, std::string_view s) {
    const QTextBlock block = memo_.document()->findBlockByNumber(j);
    if (!block.isValid()) return;
    const QString text = ToQString(s);
    if (block.text() == text) return;
    BeginUpdate();
    OpenEdit(false);
    QTextCursor& cursor = memo_.batch_;
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    EndUpdate();
}

int TMemoLines::Lines() const { return memo_.document()->blockCount(); }

int TMemoLines::Count() const {
    const QTextDocument* document = memo_.document();
    return document->blockCount() - (IsEmpty(document->lastBlock()) ? 1 : 0);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

emblem::PixelSurface& TImage::Canvas() {
    if (!picture_) {
        picture_.emplace(size(), QImage::Format_RGB32);
        picture_->fill(Qt::white);
        surface_.emplace(*picture_);
    }
    return *surface_;
}

void TImage::paintEvent(QPaintEvent*) {
    if (!picture_) return;
    QPainter painter(this);
    painter.drawImage(0, 0, *picture_);
}

emblem::Color ImageSurface::Read(int x, int y) const {
    if (!image_.valid(x, y)) return emblem::kOutside;
    return FromQRgb(image_.pixel(x, y));
}

void ImageSurface::Write(int x, int y, emblem::Color color) {
    if (!image_.valid(x, y)) return;
    image_.setPixel(x, y, ToQRgb(color));
}

void ImageSurface::WriteRow(int y, std::span<const emblem::Color> colors) {
    if (y < 0 || y >= image_.height()) return;
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    const std::size_t width = std::min(colors.size(), static_cast<std::size_t>(image_.width()));
    for (std::size_t x = 0; x < width; ++x) line[x] = ToQRgb(colors[x]);
}
