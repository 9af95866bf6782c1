// SPDX-License-Identifier: MIT
// Run in prefixes with and without Windows' own fonts, each in a Western and a Cyrillic locale:
// whatever font the system picks for a request, every caption must read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "app/layout_scaling.h"
#include "app/win32/application.h"
#include "app/win32/form1.h"
#include "app/win32/win32_text.h"
#include "tests/app/win32/win32_testing.h"

namespace {

using win32_testing::WindowText;

struct Shown {
    const char* name;
    HFONT font;
    std::wstring text;
};

// The characters of `text` that `font` has no glyph for.
std::wstring Missing(HFONT font, const std::wstring& text, std::wstring& face, int& charset) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    face.assign(LF_FACESIZE, L'\0');
    face.resize(static_cast<std::size_t>(GetTextFaceW(dc, LF_FACESIZE, face.data())) - 1);
    charset = GetTextCharset(dc);
    SelectObject(dc, previous);
    DeleteDC(dc);
    std::wstring missing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF) missing += text[i];
    }
    return missing;
}

HFONT FontOf(HWND window) {
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

TEST(GlyphTest, EveryTextTheWindowShowsHasItsGlyphsInTheFontItIsShownIn) {
    TForm1 form(GetModuleHandleW(nullptr), TApplication::PixelsPerInch());
    std::vector<Shown> shown{
        {"Label1", form.Label1->Font()->Handle(), form.Label1->Caption()},
        {"Label2", form.Label2->Font()->Handle(), form.Label2->Caption()},
        {"Edit1", FontOf(form.Edit1->Handle()), WindowText(form.Edit1->Handle())},
        {"Button1", FontOf(form.Button1->Handle()), WindowText(form.Button1->Handle())},
        {"Button2", FontOf(form.Button2->Handle()), WindowText(form.Button2->Handle())},
    };
    for (int j = 0; j < form.Memo1->Lines().Count(); ++j) {
        shown.push_back({"Memo1", FontOf(form.Memo1->Handle()), Widen(form.Memo1->Lines().Get(j))});
    }
    for (const Shown& text : shown) {
        std::wstring face;
        int charset = 0;
        const std::wstring missing = Missing(text.font, text.text, face, charset);
        EXPECT_TRUE(missing.empty())
            << text.name << " \"" << Narrow(text.text) << "\" in " << Narrow(face)
            << ", character set " << charset << ", has no glyph for \"" << Narrow(missing) << "\"";
        // Which fonts answered, for the log of the run.
        std::cout << text.name << ": " << Narrow(face) << ", character set " << charset << "\n";
    }
}

// The rows that `text` drawn in `font` inks, black on white: how tall its letters come out.
int InkHeight(HFONT font, const std::wstring& text) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous_font = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, extent.cx, -extent.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous_bitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, extent.cx, extent.cy};
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int top = extent.cy;
    int bottom = -1;
    for (int y = 0; y < extent.cy; ++y) {
        const auto* row = pixels + static_cast<std::ptrdiff_t>(y) * extent.cx;
        // Darker than mid grey: ink, not the faint edge of smoothed glyphs.
        if (std::any_of(row, row + extent.cx, [](std::uint32_t p) { return (p & 0xFF) < 0x80; })) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    SelectObject(dc, previous_bitmap);
    DeleteObject(bitmap);
    SelectObject(dc, previous_font);
    DeleteDC(dc);
    return bottom < top ? 0 : bottom - top + 1;
}

// A bitmap face asked for at a size it lacks is drawn at one it has, whatever it reports: the
// title's letters must come out as tall as the size asked for, at every density, in every
// locale, with and without Windows' own fonts. Capitals to descenders span about the character
// height in any sans serif face.
TEST(GlyphTest, EveryCaptionIsDrawnAtTheSizeItAsksFor) {
    TForm1 form(GetModuleHandleW(nullptr), TApplication::PixelsPerInch());
    const app::Layout& layout = form.AppliedLayout();
    const int window_height =
        app::ScaledFontHeight(app::kStoredLayout, TApplication::PixelsPerInch());
    const struct {
        const char* name;
        HFONT font;
        int height;
    } fonts[] = {
        {"Label1", form.Label1->Font()->Handle(), layout.controls[app::kLabel1].font->height},
        {"Label2", form.Label2->Font()->Handle(), window_height},
        {"Memo1", FontOf(form.Memo1->Handle()), window_height},
    };
    const std::wstring text = L"Треугольник Паскаля";
    // The line height the layout scales by, for the log of the run.
    std::cout << "M " << form.Label2->Font()->Extent(L"0").cy << "\n";
    for (const auto& font : fonts) {
        const int asked = -font.height;
        const int ink = InkHeight(font.font, text);
        EXPECT_GE(ink, asked * 4 / 5) << font.name << " asks for " << asked << " pixels";
        EXPECT_LE(ink, asked * 6 / 5) << font.name << " asks for " << asked << " pixels";
        std::cout << font.name << ": asks for " << asked << ", ink " << ink << " pixels high\n";
    }
}

}  // namespace
