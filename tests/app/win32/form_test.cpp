// SPDX-License-Identifier: MIT
#include "app/win32/form1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/layout_scaling.h"
#include "app/stored_layout.h"
#include "app/win32/application.h"
#include "app/win32/win32_text.h"
#include "emblem/paint_emblem.h"
#include "tests/app/win32/win32_testing.h"
#include "tests/support/designed_layout.h"
#include "tests/support/text_extent.h"

namespace {

using win32_testing::ChildBounds;
using win32_testing::PressKey;
using win32_testing::Pump;
using win32_testing::WindowText;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

LOGFONTW FontOf(HWND window) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

std::string MemoText(const TForm1& form) { return Narrow(WindowText(form.Memo1->Handle())); }

std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Whether the picture shows the emblem's pixel at its top-left corner.
constexpr emblem::Color kMarker = 0x123456;
bool Painted(const TForm1& form) {
    const DibSurface* picture = form.Image1->Picture();
    return picture && picture->Read(0, 0) == emblem::EmblemPicture()[0];
}
// Overwrites that pixel, so that the next painting shows.
void Mark(TForm1& form) { form.Image1->Canvas().Write(0, 0, kMarker); }

class LayoutTest : public testing::TestWithParam<int> {};

// The stored layout applied in its order and fitted to the screen: the window's font scaled by
// the pixels per inch, every control by the height of "0" in that font, the labels sized to their
// captions and the edit box one line high plus its border.
TEST_P(LayoutTest, EveryControlLiesWhereTheScalingPutsIt) {
    const int pixels_per_inch = GetParam();
    const TForm1 form(Instance(), pixels_per_inch);
    const app::Layout& stored = app::kStoredLayout;
    const int font_height = app::ScaledFontHeight(stored, pixels_per_inch);
    const int line_height = TextExtent({stored.form.font.name, font_height}, "0").cy;
    const app::Layout expected = app::ScaleLayout(stored, pixels_per_inch, line_height);
    EXPECT_EQ(form.AppliedLayout(), expected);
    // The same from the designer's own numbers, by the scaling rule worked out again.
    for (std::size_t i = 0; i < designed::kControls.size(); ++i) {
        const designed::Control& control = designed::kControls[i];
        app::Bounds want = designed::ScaledBounds(control.bounds, pixels_per_inch, line_height);
        const app::Bounds& placed = form.Control(static_cast<app::ControlIndex>(i)).Bounds();
        if (control.control_class == app::ControlClass::kLabel) {
            EXPECT_EQ(placed.left, want.left) << control.name;
            EXPECT_EQ(placed.top, want.top) << control.name;
            continue;
        }
        if (control.control_class == app::ControlClass::kEdit) want.height = line_height + 8;
        EXPECT_EQ(placed, want) << control.name;
    }

    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(
        (app::Bounds{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
        stored.form.bounds);
    EXPECT_EQ(WindowText(form.Handle()), L"VARNEK2009");

    const HWND windowed[] = {form.Edit1->Handle(), form.Button1->Handle(), form.Button2->Handle(),
                             form.Memo1->Handle()};
    const app::ControlIndex indices[] = {app::kEdit1, app::kButton1, app::kButton2, app::kMemo1};
    for (std::size_t i = 0; i < std::size(windowed); ++i) {
        app::Bounds bounds = expected.controls[indices[i]].bounds;
        if (indices[i] == app::kEdit1) bounds.height = line_height + 8;
        EXPECT_EQ(ChildBounds(windowed[i]), bounds) << expected.controls[indices[i]].name;
        EXPECT_EQ(form.Control(indices[i]).Bounds(), bounds);
        const LOGFONTW font = FontOf(windowed[i]);
        EXPECT_EQ(font.lfHeight, font_height) << expected.controls[indices[i]].name;
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    }
    EXPECT_EQ(form.Control(app::kImage1).Bounds(), expected.controls[app::kImage1].bounds);
    for (const auto& [index, height] :
         {std::pair{app::kLabel1, expected.controls[app::kLabel1].font->height},
          std::pair{app::kLabel2, font_height}}) {
        const app::ControlRecord& label = expected.controls[index];
        const SIZE caption = TextExtent({stored.form.font.name, height}, label.text);
        EXPECT_EQ(form.Control(index).Bounds(),
                  (app::Bounds{label.bounds.left, label.bounds.top, caption.cx, caption.cy}))
            << label.name;
    }
    // The window scrolls once its client area is smaller than this.
    const app::Bounds& memo = expected.controls[app::kMemo1].bounds;
    EXPECT_EQ(form.Extent().cy, memo.top + memo.height);
    EXPECT_EQ(form.Extent().cx,
              form.Control(app::kLabel1).Bounds().left + form.Control(app::kLabel1).Bounds().width);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

class FormTest : public testing::Test {
  protected:
    void ShowNormally() {
        form_->ShowFirst(app::ShowState::kNormal);
        Pump();
    }
    // A change of Edit1's whole text, as a paste over it makes it.
    void ChangeEditTo(const std::string& text) {
        SendMessageW(form_->Edit1->Handle(), EM_SETSEL, 0, -1);
        SendMessageW(form_->Edit1->Handle(), EM_REPLACESEL, TRUE,
                     reinterpret_cast<LPARAM>(Widen(text).c_str()));
    }
    int MemoLines() { return form_->Memo1->Lines().Lines(); }

    std::unique_ptr<TForm1> form_ = std::make_unique<TForm1>(Instance(), 120);
};

TEST_F(FormTest, StartsWithTheStoredStateAndControlsAsStored) {
    TForm1& form = *form_;
    EXPECT_EQ(form.Edit1->Text(), "2");
    EXPECT_EQ(form.Edit1->Tag, 2);
    EXPECT_EQ(form.Button2->Tag, 0);
    EXPECT_EQ(WindowText(form.Button1->Handle()), L"запуск");
    EXPECT_EQ(WindowText(form.Button2->Handle()), L"авт.");
    EXPECT_EQ(MemoText(form), "      1\r\n  1  2  1\r\n");
    EXPECT_EQ(form.Memo1->Lines().Count(), 2);
    EXPECT_EQ(form.Image1->Picture(), nullptr);

    const LONG memo = GetWindowLongW(form.Memo1->Handle(), GWL_STYLE);
    for (const LONG style : {ES_MULTILINE, ES_WANTRETURN, WS_HSCROLL, WS_VSCROLL}) {
        EXPECT_EQ(memo & style, style) << std::hex << style;
    }
    EXPECT_EQ(memo & ES_AUTOHSCROLL, ES_AUTOHSCROLL) << "the memo never wraps";
    for (const TButton* button : {form.Button1, form.Button2}) {
        EXPECT_EQ(GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON)
            << "neither is a default button";
    }
    for (const HWND edit : {form.Edit1->Handle(), form.Memo1->Handle()}) {
        EXPECT_GE(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no length limit";
    }
}

TEST_F(FormTest, NormalStartRunsNoHandlerAndSelectsTheEditBox) {
    ShowNormally();
    EXPECT_FALSE(IsZoomed(form_->Handle()));
    EXPECT_FALSE(IsIconic(form_->Handle()));
    EXPECT_EQ(GetFocus(), form_->Edit1->Handle());
    EXPECT_EQ(Selection(form_->Edit1->Handle()), (std::pair<DWORD, DWORD>{0, 1}));
    EXPECT_EQ(form_->Image1->Picture(), nullptr);
    EXPECT_EQ(MemoText(*form_), "      1\r\n  1  2  1\r\n");
}

TEST_F(FormTest, TabAndShiftTabGoRoundTheControlsAlsoOutOfTheMemo) {
    ShowNormally();
    const std::vector<HWND> order = {form_->Edit1->Handle(), form_->Button1->Handle(),
                                     form_->Button2->Handle(), form_->Memo1->Handle()};
    for (std::size_t step = 1; step <= order.size(); ++step) {
        PressKey(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), order[step % order.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        PressKey(GetFocus(), VK_TAB, true);
        EXPECT_EQ(GetFocus(), order[(order.size() - step) % order.size()]) << "Shift+Tab " << step;
    }
    EXPECT_EQ(MemoText(*form_), "      1\r\n  1  2  1\r\n") << "no tab typed into the memo";
}

TEST_F(FormTest, KeyboardFocusSelectsTheEditBoxAndAClickOnlyPlacesTheCaret) {
    ShowNormally();
    const HWND edit = form_->Edit1->Handle();
    ChangeEditTo("12abc");  // stays as typed
    PressKey(edit, VK_TAB);
    PressKey(GetFocus(), VK_TAB, true);
    ASSERT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 5}));

    SetFocus(form_->Button1->Handle());
    const RECT inside = [&] {
        RECT r{};
        GetClientRect(edit, &r);
        return r;
    }();
    const LPARAM at = MAKELPARAM(inside.right - 2, inside.bottom / 2);
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(edit, WM_LBUTTONUP, 0, at);
    ASSERT_EQ(GetFocus(), edit);
    const auto [start, end] = Selection(edit);
    EXPECT_EQ(start, end) << "a click selects nothing";
}

TEST_F(FormTest, CtrlASelectsTheWholeTextInBothTextControls) {
    ShowNormally();
    for (const HWND edit : {form_->Edit1->Handle(), form_->Memo1->Handle()}) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 1, 1);
        PressKey(edit, 'A', false, true);
        const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
        EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, length}));
    }
    EXPECT_EQ(form_->Edit1->Text(), "2") << "no letter typed";
}

TEST_F(FormTest, ButtonsArePressedByClickSpaceAndEnterAndNeitherIsTheDefault) {
    ShowNormally();
    const HWND button1 = form_->Button1->Handle();
    SendMessageW(button1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(button1, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
    EXPECT_EQ(MemoText(*form_), "      1\r\n 1   2   1\r\n ");

    const HWND button2 = form_->Button2->Handle();
    struct Key {
        const char* name;
        WPARAM key;
        LPARAM extended;
    };
    for (const Key& key : {Key{"Space", VK_SPACE, 0}, Key{"Enter", VK_RETURN, 0},
                           Key{"keypad Enter", VK_RETURN, 1 << 24}}) {
        SetFocus(button2);
        const int before = form_->Button2->Tag;
        PostMessageW(button2, WM_KEYDOWN, key.key, 1 | key.extended);
        PostMessageW(button2, WM_KEYUP, key.key, static_cast<LPARAM>(0xC0000001u | key.extended));
        Pump();
        EXPECT_EQ(form_->Button2->Tag, before == 0 ? 1 : 0) << key.name;
    }
    // Held down, Enter presses once.
    SetFocus(button2);
    const int before = form_->Button2->Tag;
    PostMessageW(button2, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(button2, WM_KEYDOWN, VK_RETURN, 1 | 1 << 30);
    PostMessageW(button2, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
    Pump();
    EXPECT_EQ(form_->Button2->Tag, before == 0 ? 1 : 0);

    // Enter elsewhere presses no button.
    form_->Edit1->Tag = 3;
    const int lines = MemoLines();
    SetFocus(form_->Edit1->Handle());
    PressKey(form_->Edit1->Handle(), VK_RETURN);
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(form_->Button2->Tag, before == 0 ? 1 : 0);
}

TEST_F(FormTest, EnterInTheMemoInsertsALineBreak) {
    ShowNormally();
    const HWND memo = form_->Memo1->Handle();
    SetFocus(memo);
    SendMessageW(memo, EM_SETSEL, 0, 0);
    PostMessageW(memo, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(memo, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
    Pump();
    EXPECT_EQ(MemoText(*form_), "\r\n      1\r\n  1  2  1\r\n");
}

struct EditCase {
    const char* text;
    int rows;
    const char* after;
    int redraws;  // in auto mode; a corrected text redraws again in the nested run
};

class EditChangeTest : public FormTest, public testing::WithParamInterface<EditCase> {};

// A redraw of N rows adds N - 2 lines, so the number of redraws shows in the memo's growth.
TEST_P(EditChangeTest, ClampsCorrectsAndRedrawsInAutoMode) {
    const EditCase& c = GetParam();
    ShowNormally();
    if (std::string_view(c.text) == "2") ChangeEditTo("5");  // so that "2" is a change
    form_->Button2->Click();
    ASSERT_EQ(form_->Button2->Tag, 1);
    const int before = MemoLines();
    ChangeEditTo(c.text);
    EXPECT_EQ(form_->Edit1->Tag, c.rows);
    EXPECT_EQ(form_->Edit1->Text(), c.after);
    EXPECT_EQ(MemoLines() - before, c.redraws * (c.rows - 2));
    EXPECT_EQ(form_->Memo1->Lines().Get(0),
              std::string(static_cast<std::size_t>(4 * c.rows - 2), ' ') + "1");
}

INSTANTIATE_TEST_SUITE_P(Texts, EditChangeTest,
                         testing::Values(EditCase{"1", 2, "1", 1}, EditCase{"12", 12, "12", 1},
                                         EditCase{"", 2, "", 1}, EditCase{"2", 2, "2", 1},
                                         EditCase{"0", 2, "2", 2}, EditCase{"-3", 2, "2", 2},
                                         EditCase{" 7", 7, " 7", 1}, EditCase{"abc", 2, "2", 2},
                                         EditCase{"$3D", 61, "$3D", 1},
                                         EditCase{"$3E", 62, "62", 2}, EditCase{"62", 62, "62", 1},
                                         EditCase{"63", 62, "62", 2},
                                         EditCase{"2147483648", 2, "2", 2},
                                         EditCase{"\t5", 2, "2", 2}, EditCase{"Щ", 2, "2", 2}));

TEST_F(FormTest, WritingTheTextTheBoxHoldsIsNoChange) {
    ShowNormally();
    form_->Button2->Click();
    ChangeEditTo("5");
    const int lines = MemoLines();
    form_->Edit1->SetText("5");
    EXPECT_EQ(MemoLines(), lines) << "no change event, so no redraw";
    form_->Edit1->SetText("6");
    EXPECT_EQ(form_->Edit1->Tag, 6) << "a different text is a change, handled before it returns";
    EXPECT_EQ(MemoLines(), lines + 4);
}

TEST_F(FormTest, ResizingPaintsTheEmblemAndMovingDoesNot) {
    const HWND window = form_->Handle();
    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(form_->Image1->Picture(), nullptr) << "not while hidden";
    SetWindowPos(window, nullptr, 0, 0, 696, 480, SWP_NOMOVE | SWP_NOZORDER);

    ShowNormally();
    EXPECT_EQ(form_->Image1->Picture(), nullptr) << "not at a normal first showing";
    SetWindowPos(window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(window, nullptr, 310, 220, 696, 480, SWP_NOZORDER);
    EXPECT_EQ(form_->Image1->Picture(), nullptr) << "not on a move";

    // A border drag changes one side only; each change paints again.
    for (const SIZE size : {SIZE{736, 480}, SIZE{736, 510}, SIZE{320, 200}, SIZE{1000, 700},
                            SIZE{1000, 640}, SIZE{900, 640}}) {
        if (form_->Image1->Picture()) Mark(*form_);
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(Painted(*form_)) << size.cx << "x" << size.cy;
        RECT outer{};
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right - outer.left, size.cx) << "every proposed size is taken";
        EXPECT_EQ(outer.bottom - outer.top, size.cy);
    }
    const DibSurface& picture = *form_->Image1->Picture();
    EXPECT_EQ(picture.Width(), 105);  // made once at the control's size, never resized
    EXPECT_EQ(picture.Height(), 89);
    for (int y = 0; y < 89; ++y) {
        for (int x = 0; x < 105; ++x) {
            ASSERT_EQ(picture.Read(x, y),
                      emblem::EmblemPicture()[static_cast<std::size_t>(y * 105 + x)])
                << x << ", " << y;
        }
    }
}

TEST_F(FormTest, MaximisingAndRestoringPaintMinimisingAndComingBackDoNot) {
    const HWND window = form_->Handle();
    ShowNormally();
    struct Step {
        const char* name;
        int command;
        bool paints;
    };
    for (const Step& step :
         {Step{"maximise", SW_MAXIMIZE, true}, Step{"minimise", SW_MINIMIZE, false},
          Step{"restore from minimised", SW_RESTORE, false},
          Step{"restore from maximised", SW_RESTORE, true}, Step{"minimise", SW_MINIMIZE, false},
          Step{"restore from minimised", SW_RESTORE, false}}) {
        if (form_->Image1->Picture()) Mark(*form_);
        ShowWindow(window, step.command);
        Pump();
        EXPECT_EQ(Painted(*form_), step.paints) << step.name;
    }
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_FALSE(IsIconic(window));
}

// Seen from outside, after the window's own handling of each message it is sent.
struct Showing {
    HWND window = nullptr;
    TForm1* form = nullptr;
    bool painted_before_shown = false;
    bool shown = false;
};
Showing showing;

LRESULT CALLBACK AfterEachMessage(int code, WPARAM wparam, LPARAM lparam) {
    const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    if (code == HC_ACTION && sent.hwnd == showing.window && sent.message == WM_WINDOWPOSCHANGING) {
        const auto& position = *reinterpret_cast<const WINDOWPOS*>(sent.lParam);
        if ((position.flags & SWP_SHOWWINDOW) && !IsWindowVisible(sent.hwnd) && !showing.shown) {
            showing.shown = true;
            showing.painted_before_shown = Painted(*showing.form);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(FormTest, AMaximisedStartPaintsBeforeTheWindowIsShown) {
    showing = {form_->Handle(), form_.get()};
    const HHOOK hook =
        SetWindowsHookExW(WH_CALLWNDPROCRET, AfterEachMessage, nullptr, GetCurrentThreadId());
    form_->ShowFirst(app::ShowState::kMaximized);
    UnhookWindowsHookEx(hook);
    Pump();
    EXPECT_TRUE(showing.shown);
    EXPECT_TRUE(showing.painted_before_shown);
    EXPECT_TRUE(IsZoomed(form_->Handle()));
    EXPECT_TRUE(Painted(*form_));
}

TEST_F(FormTest, AMinimisedStartShowsNoPictureAndStaysInactive) {
    const HWND active = GetActiveWindow();
    form_->ShowFirst(app::ShowState::kMinimizedNoActivate);
    Pump();
    EXPECT_TRUE(IsIconic(Application->Handle())) << "the application is minimised instead";
    EXPECT_FALSE(IsWindowVisible(form_->Handle()));
    EXPECT_NE(GetActiveWindow(), form_->Handle());
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(form_->Image1->Picture(), nullptr);
}

// On a screen of another density the surface is made at the scaled size of the control.
TEST(ScaledFormTest, PictureControlShowsTheTopLeftOfTheEmblem) {
    TForm1 form(Instance(), 96);
    const app::Bounds& image = form.Control(app::kImage1).Bounds();
    ASSERT_LT(image.width, emblem::kPictureWidth);
    int width = 0;
    int height = 0;
    bool resize = true;
    form.FormCanResize(form.Handle(), width, height, resize);
    EXPECT_TRUE(resize);
    const DibSurface& picture = *form.Image1->Picture();
    ASSERT_EQ(picture.Width(), image.width);
    ASSERT_EQ(picture.Height(), image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_EQ(picture.Read(x, y),
                      emblem::EmblemPicture()[static_cast<std::size_t>(y * 105 + x)]);
        }
    }
}

// What a window draws into its client area, as a capture of it asks: its own painting, or, for
// a control of the system's, the control's.
std::vector<COLORREF> Printed(HWND window, SIZE size) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    std::vector<COLORREF> pixels(static_cast<std::size_t>(size.cx) *
                                 static_cast<std::size_t>(size.cy));
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // 0x00RRGGBB in the bitmap, 0x00BBGGRR as a colour.
        pixels[i] = RGB(source[i] >> 16 & 0xFF, source[i] >> 8 & 0xFF, source[i] & 0xFF);
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The system's colours that a high-contrast scheme changes, set for the test and put back.
class SystemColours {
  public:
    static constexpr int kElements[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW,
                                        COLOR_WINDOWTEXT};
    explicit SystemColours(const std::array<COLORREF, 4>& colours) {
        for (std::size_t i = 0; i < saved_.size(); ++i) saved_[i] = GetSysColor(kElements[i]);
        SetSysColors(4, kElements, colours.data());
    }
    ~SystemColours() { SetSysColors(4, kElements, saved_.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

  private:
    std::array<COLORREF, 4> saved_{};
};

// Switched while the window is shown, a scheme of the system's colours reaches the window's
// face, the label in the face colour, every caption's text and the system's controls; the title
// band keeps its own colour. The window is told by the system and draws itself anew.
TEST_F(FormTest, ANewSchemeOfSystemColoursReachesTheFaceTheLabelsAndTheControls) {
    ShowNormally();
    RECT client{};
    GetClientRect(form_->Handle(), &client);
    const SIZE size{client.right, client.bottom};
    const RECT label1 = form_->Label1->ShownRect();
    const RECT label2 = form_->Label2->ShownRect();
    const auto colours_within = [&](const std::vector<COLORREF>& pixels, const RECT& rect) {
        std::vector<COLORREF> seen;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            for (LONG x = rect.left; x < rect.right; ++x) {
                const COLORREF pixel = pixels[static_cast<std::size_t>(y * size.cx + x)];
                if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
            }
        }
        return seen;
    };
    const COLORREF old_face = GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(old_face, RGB(0, 0, 0));
    const std::vector<COLORREF> before = Printed(form_->Handle(), size);
    ASSERT_EQ(before[0], old_face) << "the window's face at the start";
    const std::vector<COLORREF> label2_before = colours_within(before, label2);
    ASSERT_NE(std::find(label2_before.begin(), label2_before.end(), old_face), label2_before.end());

    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const SystemColours high_contrast({black, white, black, white});
    Pump();  // the system's word of the change
    const std::vector<COLORREF> after = Printed(form_->Handle(), size);
    EXPECT_EQ(after[0], black) << "the window's face";
    const std::vector<COLORREF> label2_after = colours_within(after, label2);
    EXPECT_EQ(std::count(label2_after.begin(), label2_after.end(), old_face), 0)
        << "Label2 keeps the face colour of the start";
    EXPECT_NE(std::find(label2_after.begin(), label2_after.end(), black), label2_after.end());
    EXPECT_NE(std::find(label2_after.begin(), label2_after.end(), white), label2_after.end())
        << "Label2's text in the new text colour";
    const std::vector<COLORREF> label1_after = colours_within(after, label1);
    EXPECT_NE(std::find(label1_after.begin(), label1_after.end(), RGB(0, 255, 255)),
              label1_after.end())
        << "Label1's band keeps its own colour";
    EXPECT_NE(std::find(label1_after.begin(), label1_after.end(), white), label1_after.end())
        << "Label1's text in the new text colour";
    // The memo's empty part, well below its two lines and left of its scroll bar.
    const app::Bounds memo = form_->Memo1->Bounds();
    const std::vector<COLORREF> memo_after =
        Printed(form_->Memo1->Handle(), {memo.width, memo.height});
    EXPECT_EQ(memo_after[static_cast<std::size_t>(memo.height / 2 * memo.width + memo.width / 2)],
              black)
        << "Memo1's background";
}

TEST_F(FormTest, SmallerThanItsControlsTheWindowScrollsAndNoControlMoves) {
    ShowNormally();
    const HWND window = form_->Handle();
    const auto bars = [&] {
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        return std::pair<bool, bool>{(style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0};
    };
    const app::Bounds memo = ChildBounds(form_->Memo1->Handle());
    EXPECT_EQ(bars(), (std::pair{false, false}));

    // The client area is the window's less its frame and title bar.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const auto client_to_window = [&](int width, int height) {
        SetWindowPos(window, nullptr, 0, 0, width + frame.right - frame.left,
                     height + frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    };
    const SIZE extent = form_->Extent();
    struct Case {
        const char* name;
        int width;
        int height;
        std::pair<bool, bool> bars;
    };
    for (const Case& c : {Case{"narrower", extent.cx - 100, extent.cy + 60, {true, false}},
                          Case{"lower", extent.cx + 60, extent.cy - 100, {false, true}},
                          Case{"smaller both ways", extent.cx - 100, extent.cy - 100, {true, true}},
                          Case{"just large enough", extent.cx, extent.cy, {false, false}}}) {
        client_to_window(c.width, c.height);
        EXPECT_EQ(bars(), c.bars) << c.name;
        EXPECT_EQ(ChildBounds(form_->Memo1->Handle()), memo) << c.name;
    }

    // Scrolled, the controls move with the surface; larger again, they are back.
    client_to_window(200, 150);
    SendMessageW(window, WM_HSCROLL, SB_PAGEDOWN, 0);
    SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    const POINT scrolled = form_->ScrollPosition();
    EXPECT_GT(scrolled.x, 0);
    EXPECT_EQ(scrolled.y, 8);
    EXPECT_EQ(
        ChildBounds(form_->Memo1->Handle()),
        (app::Bounds{memo.left - scrolled.x, memo.top - scrolled.y, memo.width, memo.height}));
    client_to_window(extent.cx + 10, extent.cy + 10);
    EXPECT_EQ(bars(), (std::pair{false, false}));
    EXPECT_EQ(ChildBounds(form_->Memo1->Handle()), memo);
}

// An error box seen while it is up, then closed as a user would.
struct SeenBox {
    std::wstring caption;
    std::vector<std::wstring> texts;
    bool error_icon = false;
};
std::vector<SeenBox> seen_boxes;

BOOL CALLBACK LookAtChild(HWND child, LPARAM into) {
    auto& box = *reinterpret_cast<SeenBox*>(into);
    wchar_t name[32]{};
    GetClassNameW(child, name, 32);
    if (std::wstring_view(name) != L"Static") return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        box.error_icon |= reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) ==
                          LoadIconW(nullptr, IDI_ERROR);
    } else {
        box.texts.push_back(WindowText(child));
    }
    return TRUE;
}

LRESULT CALLBACK WatchForBoxes(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wparam);
        wchar_t name[32]{};
        GetClassNameW(box, name, 32);
        if (std::wstring_view(name) == L"#32770") {
            SeenBox seen;
            seen.caption = WindowText(box);
            EnumChildWindows(box, LookAtChild, reinterpret_cast<LPARAM>(&seen));
            seen_boxes.push_back(seen);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(FormTest, AnEscapedErrorIsShownWithTheTitleAndAnErrorIconAndTheWindowGoesOn) {
    ShowNormally();
    seen_boxes.clear();
    const HHOOK hook = SetWindowsHookExW(WH_CBT, WatchForBoxes, nullptr, GetCurrentThreadId());
    form_->Guarded([] { throw std::runtime_error("Row table overflow"); });
    form_->Guarded([] { throw 42; });
    form_->Guarded([] { throw std::bad_alloc(); });
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(seen_boxes.size(), 3u);
    for (const SeenBox& box : seen_boxes) {
        EXPECT_EQ(box.caption, Application->Title());
        EXPECT_TRUE(box.error_icon);
    }
    EXPECT_EQ(seen_boxes[0].texts, std::vector<std::wstring>{L"Row table overflow"});
    EXPECT_EQ(seen_boxes[1].texts, std::vector<std::wstring>{L"Unknown error"});
    // Said as a person would, not as the error's type is named.
    ASSERT_EQ(seen_boxes[2].texts.size(), 1u);
    EXPECT_EQ(seen_boxes[2].texts[0].rfind(L"Not enough memory to finish this action", 0), 0u)
        << Narrow(seen_boxes[2].texts[0]);
    EXPECT_FALSE(Application->Title().empty());

    form_->Button2->Click();
    ChangeEditTo("4");
    EXPECT_EQ(form_->Memo1->Lines().Get(3), "  1   4   6   4   1");
}

}  // namespace
