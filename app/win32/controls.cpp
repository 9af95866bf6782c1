// SPDX-License-Identifier: MIT
#include "app/win32/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "app/win32/win32_text.h"

namespace {

int Length(std::wstring_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("Text too long");
    }
    return static_cast<int>(text.size());
}

// A screen-compatible device context for measuring text, with `font` chosen.
class MeasuringContext {
  public:
    explicit MeasuringContext(HFONT font)
        : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, font)) {}
    ~MeasuringContext() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    [[nodiscard]] HDC Handle() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Edit controls take texts up to their limit, which is otherwise 30,000 characters (Windows)
// or 32,767 (Wine) for what the user types; 0 lifts it to the most the control can hold.
void WithoutLengthLimit(HWND edit) { SendMessageW(edit, EM_SETLIMITTEXT, 0, 0); }

// Every text the window shows is Russian. The default character set is the system's code page,
// and where that is not Cyrillic the bitmap "MS Sans Serif" answers it without Cyrillic glyphs;
// asking for the Cyrillic set gets a font that shows the captions in every locale.
HFONT MakeFont(std::wstring_view name, int height) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, std::wstring(name).c_str());
}

// A bitmap font exists at a few sizes only, and at any other the system draws one of those, as
// large as it is, however large it reports the text to be. A negative height is the characters'
// own, a positive one the whole line's. Within a pixel is the size: heights scaled to the screen
// are rounded from points, as the bitmap face's sizes were.
bool IsBitmapFontOfAnotherSize(HFONT font, int height) {
    const MeasuringContext context(font);
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(context.Handle(), &metrics)) return false;
    if (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) return false;
    LOGFONTW face{};
    face.lfCharSet = metrics.tmCharSet;
    GetTextFaceW(context.Handle(), LF_FACESIZE, face.lfFaceName);
    struct Search {
        int height;
        bool found;
    } search{height, false};
    // Each size of a bitmap face is a font of its own to the system.
    EnumFontFamiliesExW(
        context.Handle(), &face,
        [](const LOGFONTW*, const TEXTMETRICW* size, DWORD type, LPARAM data) -> int {
            auto& search = *reinterpret_cast<Search*>(data);
            if (type & RASTER_FONTTYPE) {
                const int drawn =
                    search.height < 0 ? size->tmHeight - size->tmInternalLeading : size->tmHeight;
                search.found |= std::abs(drawn - std::abs(search.height)) <= 1;
            }
            return search.found ? 0 : 1;
        },
        reinterpret_cast<LPARAM>(&search), 0);
    return !search.found;
}

// Windows' outline twin of its bitmap sans serif face, drawn at any size.
constexpr std::string_view kBitmapFace = "MS Sans Serif";
constexpr wchar_t kOutlineFace[] = L"Microsoft Sans Serif";

}  // namespace

// The bitmap face where it has the size asked for, as Windows' own dialogs show it; its outline
// twin where it has not.
TFont::TFont(const app::FontSpec& stored) : handle_(MakeFont(Widen(stored.name), stored.height)) {
    if (handle_ && stored.name == kBitmapFace &&
        IsBitmapFontOfAnotherSize(handle_, stored.height)) {
        if (const HFONT outline = MakeFont(kOutlineFace, stored.height)) {
            DeleteObject(handle_);
            handle_ = outline;
        }
    }
    if (!handle_) throw std::runtime_error("Cannot make the font " + std::string(stored.name));
}

TFont::~TFont() { DeleteObject(handle_); }

SIZE TFont::Extent(std::wstring_view text) const {
    const MeasuringContext context(handle_);
    SIZE size{};
    GetTextExtentPoint32W(context.Handle(), text.data(), Length(text), &size);
    return size;
}

RECT TControl::ShownRect() const {
    const int left = bounds_.left - scroll_.x;
    const int top = bounds_.top - scroll_.y;
    return {left, top, left + bounds_.width, top + bounds_.height};
}

TWinControl::TWinControl(const wchar_t* window_class, DWORD style, DWORD extended_style,
                         std::wstring_view text, HWND parent, int id, const POINT& scroll)
    : TControl(scroll),
      handle_(CreateWindowExW(
          extended_style, window_class, std::wstring(text).c_str(), WS_CHILD | WS_VISIBLE | style,
          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
          reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr)) {
    if (!handle_) throw std::runtime_error("Cannot make a control");
}

void TWinControl::Place(const app::Bounds& bounds) {
    bounds_ = bounds;
    const RECT shown = ShownRect();
    SetWindowPos(handle_, nullptr, shown.left, shown.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SetFont(const TFont& font) {
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Handle()), TRUE);
}

void TGraphicControl::Place(const app::Bounds& bounds) {
    Invalidate();
    bounds_ = bounds;
    Invalidate();
}

void TGraphicControl::Invalidate() const {
    const RECT shown = ShownRect();
    InvalidateRect(parent_, &shown, TRUE);
}

TLabel::TLabel(HWND parent, const POINT& scroll, std::wstring caption,
               std::optional<COLORREF> color)
    : TGraphicControl(parent, scroll), caption_(std::move(caption)), color_(color) {}

void TLabel::SetFont(const TFont& font) {
    font_ = &font;
    Invalidate();
}

void TLabel::FitToCaption() {
    if (!font_) return;
    const SIZE extent = font_->Extent(caption_);
    Place({bounds_.left, bounds_.top, extent.cx, extent.cy});
}

void TLabel::Paint(HDC dc) const {
    if (!font_) return;
    const RECT shown = ShownRect();
    const HGDIOBJ previous = SelectObject(dc, font_->Handle());
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, color_.value_or(GetSysColor(COLOR_BTNFACE)));
    // Opaque: the whole rectangle takes the label's colour, the caption at its top left.
    ExtTextOutW(dc, shown.left, shown.top, ETO_OPAQUE | ETO_CLIPPED, &shown, caption_.data(),
                static_cast<UINT>(caption_.size()), nullptr);
    SelectObject(dc, previous);
}

TEdit::TEdit(HWND parent, int id, const POINT& scroll, std::wstring_view text)
    : TWinControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, text, parent, id,
                  scroll) {
    WithoutLengthLimit(handle_);
    SetWindowSubclass(handle_, Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

TEdit::~TEdit() {
    if (IsWindow(handle_)) RemoveWindowSubclass(handle_, Subclass, 0);
}

std::string TEdit::Text() const { return Narrow(WindowText(handle_)); }

void TEdit::SetText(std::string_view text) {
    const std::wstring replacement = Widen(text);
    if (replacement == WindowText(handle_)) return;
    // The control tells its window of the change before this returns.
    SetWindowTextW(handle_, replacement.c_str());
}

// Focus from the keyboard or by the window's activation selects the whole text; a click only
// places the caret.
LRESULT CALLBACK TEdit::Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR self) {
    auto& edit = *reinterpret_cast<TEdit*>(self);
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            edit.clicking_ = true;
            const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
            edit.clicking_ = false;
            return result;
        }
        case WM_SETFOCUS: {
            const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
            if (!edit.clicking_) SendMessageW(window, EM_SETSEL, 0, -1);
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, Subclass, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

TButton::TButton(HWND parent, int id, const POINT& scroll, std::wstring_view caption)
    : TWinControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, caption, parent, id, scroll) {}

void TButton::Click() const {
    SendMessageW(GetParent(handle_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(handle_));
}

void TButton::PostClick() const {
    PostMessageW(GetParent(handle_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(handle_));
}

TMemo::TMemo(HWND parent, int id, const POINT& scroll, std::wstring_view text)
    : TWinControl(L"EDIT",
                  WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                      ES_AUTOVSCROLL | ES_WANTRETURN,
                  WS_EX_CLIENTEDGE, text, parent, id, scroll),
      lines_(handle_) {
    WithoutLengthLimit(handle_);
}

TMemoLines::TMemoLines(HWND memo) : BatchedLines(store_), memo_(memo), store_(memo) {}

int TMemoLines::Count() const {
    const int lines = Lines();
    return lines - (Get(lines - 1).empty() ? 1 : 0);
}

void TMemoLines::BatchStarted() {
    SendMessageW(memo_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(memo_, EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start_),
                 reinterpret_cast<LPARAM>(&selection_end_));
    first_shown_ = static_cast<int>(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

void TMemoLines::BatchEnded(bool edited) {
    if (edited) {
        // Each replacement moved the caret to its end and scrolled there.
        SendMessageW(memo_, EM_SETSEL, selection_start_, selection_end_);
        SendMessageW(memo_, EM_SCROLLCARET, 0, 0);
        const auto shown = static_cast<int>(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0));
        SendMessageW(memo_, EM_LINESCROLL, 0, first_shown_ - shown);
    }
    SendMessageW(memo_, WM_SETREDRAW, TRUE, 0);
    if (edited) RedrawWindow(memo_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

int TMemoLines::Store::LineCount() const {
    return static_cast<int>(SendMessageW(memo_, EM_GETLINECOUNT, 0, 0));
}

std::string TMemoLines::Store::Line(int j) const {
    const auto start = static_cast<WPARAM>(SendMessageW(memo_, EM_LINEINDEX, j, 0));
    const auto length = static_cast<std::size_t>(SendMessageW(memo_, EM_LINELENGTH, start, 0));
    if (length == 0) return {};
    // EM_GETLINE is told the room it has in a 16-bit count; a longer line is cut from the text.
    if (length > std::numeric_limits<WORD>::max()) {
        return Narrow(std::wstring_view(WindowText(memo_)).substr(start, length));
    }
    std::wstring line(length, L'\0');
    line[0] = static_cast<wchar_t>(length);
    const auto copied = static_cast<std::size_t>(
        SendMessageW(memo_, EM_GETLINE, j, reinterpret_cast<LPARAM>(line.data())));
    line.resize(std::min(copied, length));
    return Narrow(line);
}

void TMemoLines::Store::Replace(int first, int count, std::string_view text) {
    const auto start = static_cast<DWORD>(SendMessageW(memo_, EM_LINEINDEX, first, 0));
    const auto last = static_cast<DWORD>(SendMessageW(memo_, EM_LINEINDEX, first + count - 1, 0));
    const auto end = last + static_cast<DWORD>(SendMessageW(memo_, EM_LINELENGTH, last, 0));
    ReplaceSelection(start, end, text);
}

void TMemoLines::Store::Append(std::string_view text) {
    const auto end = static_cast<DWORD>(GetWindowTextLengthW(memo_));
    ReplaceSelection(end, end, text);
}

void TMemoLines::Store::ReplaceSelection(DWORD start, DWORD end, std::string_view text) {
    SendMessageW(memo_, EM_SETSEL, start, end);
    // Renderings stay out of the undo buffer.
    SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

namespace {

emblem::Color FromPixel(std::uint32_t pixel) {
    return static_cast<emblem::Color>((pixel >> 16 & 0xFF) | (pixel & 0xFF00) |
                                      (pixel & 0xFF) << 16);
}

std::uint32_t ToPixel(emblem::Color color) {
    const auto c = static_cast<std::uint32_t>(color);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

}  // namespace

DibSurface::DibSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = std::max(width_, 1);
    info.bmiHeader.biHeight = -std::max(height_, 1);  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) throw std::runtime_error("Cannot make the picture's surface");
    pixels_ = static_cast<std::uint32_t*>(bits);
    std::fill_n(pixels_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                ToPixel(emblem::kWhite));
}

DibSurface::~DibSurface() { DeleteObject(bitmap_); }

emblem::Color DibSurface::Read(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return emblem::kOutside;
    return FromPixel(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)]);
}

void DibSurface::Write(int x, int y, emblem::Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = ToPixel(color);
}

void DibSurface::WriteRow(int y, std::span<const emblem::Color> colors) {
    if (y < 0 || y >= height_) return;
    std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    const std::size_t width = std::min(colors.size(), static_cast<std::size_t>(width_));
    for (std::size_t x = 0; x < width; ++x) row[x] = ToPixel(colors[x]);
}

emblem::PixelSurface& TImage::Canvas() {
    if (!picture_) picture_.emplace(bounds_.width, bounds_.height);
    return *picture_;
}

void TImage::Paint(HDC dc) const {
    if (!picture_) return;
    const RECT shown = ShownRect();
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, picture_->Bitmap());
    // Unscaled from the top-left corner, cut at the control's edges.
    BitBlt(dc, shown.left, shown.top, std::min(bounds_.width, picture_->Width()),
           std::min(bounds_.height, picture_->Height()), source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}
