// SPDX-License-Identifier: MIT
#include "app/web/form1.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application_title.h"
#include "app/layout_scaling.h"
#include "app/web/page_text.h"

using emscripten::val;

TForm1* Form1 = nullptr;

namespace {

// CSS has 96 pixels to the inch, whatever the screen's own density.
constexpr int kPagePixelsPerInch = 96;

val Document() { return val::global("document"); }

val ElementById(const char* id) { return Document().call<val>("getElementById", val(id)); }

val Create(std::string_view tag) { return Document().call<val>("createElement", std::string(tag)); }

void SetAttribute(val& element, std::string_view name, std::string_view value) {
    element.call<void>("setAttribute", std::string(name), std::string(value));
}

std::string Px(int pixels) { return std::to_string(pixels) + "px"; }

// "MS Sans Serif" is not there; Liberation Sans, shipped with the page, sets the title close
// to its designed width, as on the desktops.
std::string CssFont(const app::FontSpec& font) {
    return Px(std::abs(font.height)) + " \"Liberation Sans\", sans-serif";
}

std::string CssColor(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// Text is measured on a canvas in the font the page draws it in.
val Measured(const app::FontSpec& font, std::string_view text) {
    static val context = Create("canvas").call<val>("getContext", std::string("2d"));
    context.set("font", CssFont(font));
    return context.call<val>("measureText", std::string(text));
}

// The height the font reports for the text "0": its ascent and descent, each to the pixel.
int LineHeight(const app::FontSpec& font) {
    const val metrics = Measured(font, "0");
    return static_cast<int>(std::lround(metrics["fontBoundingBoxAscent"].as<double>()) +
                            std::lround(metrics["fontBoundingBoxDescent"].as<double>()));
}

int TextWidth(const app::FontSpec& font, std::string_view text) {
    return static_cast<int>(std::lround(Measured(font, text)["width"].as<double>()));
}

app::Layout FittedLayout() {
    const app::Layout& stored = app::kStoredLayout;
    const app::FontSpec font{stored.form.font.name,
                             app::ScaledFontHeight(stored, kPagePixelsPerInch)};
    app::Layout layout = app::ScaleLayout(stored, kPagePixelsPerInch, LineHeight(font));
    // Labels take the extent of their caption, the edit box the height of its font.
    for (app::ControlRecord& control : layout.controls) {
        const app::FontSpec& own = control.font ? *control.font : layout.form.font;
        if (control.control_class == app::ControlClass::kLabel) {
            control.bounds.width = TextWidth(own, control.text);
            control.bounds.height = LineHeight(own);
        } else if (control.control_class == app::ControlClass::kEdit) {
            control.bounds.height = LineHeight(own) + 8;
        }
    }
    return layout;
}

std::string_view TagOf(app::ControlClass control_class) {
    switch (control_class) {
        case app::ControlClass::kLabel:
            return "div";
        case app::ControlClass::kImage:
            return "canvas";
        case app::ControlClass::kEdit:
            return "input";
        case app::ControlClass::kButton:
            return "button";
        case app::ControlClass::kMemo:
            return "div";
    }
    return "div";
}

}  // namespace

TForm1::TForm1() : layout_(FittedLayout()) {
    Form1 = this;
    val document = Document();
    document.set("title", std::string(layout_.form.caption));
    val client = Create("div");
    client.set("id", std::string("Form1"));
    val style = client["style"];
    style.set("font", CssFont(layout_.form.font));
    int right = 0;
    int bottom = 0;
    for (const app::ControlRecord& record : layout_.controls) {
        client.call<void>("appendChild", CreateControl(record));
        right = std::max(right, record.bounds.left + record.bounds.width);
        bottom = std::max(bottom, record.bounds.top + record.bounds.height);
    }
    // The page scrolls when it is smaller than the controls' extent.
    style.set("width", Px(right));
    style.set("height", Px(bottom));
    document["body"].call<void>("appendChild", client);
    // The error box's caption: the program's file is the script the page loads it from.
    ElementById("error-title")
        .set("textContent",
             app::ApplicationTitle(page_text::FromPage(ElementById("program")["src"])));
    // Bound once the controls hold their stored state, so building runs no handler.
    Edit1->OnChange = [this] { Edit1Change(); };
    handlers_ = std::make_unique<app::FormHandlers>(*Edit1, *Button2, Memo1->Lines(), *Image1);
}

val TForm1::CreateControl(const app::ControlRecord& record) {
    val element = Create(TagOf(record.control_class));
    element.set("id", std::string(record.name));
    const app::Bounds& b = record.bounds;
    val style = element["style"];
    style.set("left", Px(b.left));
    style.set("top", Px(b.top));
    style.set("width", Px(b.width));
    style.set("height", Px(b.height));
    if (record.font) style.set("font", CssFont(*record.font));
    if (record.color) style.set("background", CssColor(*record.color));
    // The names the desktops give; a label's name is its text.
    if (record.control_class != app::ControlClass::kLabel) {
        SetAttribute(element, "aria-label", app::AccessibleName(record));
    }
    if (record.tab_order >= 0) element.set("tabIndex", record.tab_order + 1);
    const std::string text(record.text);
    switch (record.control_class) {
        case app::ControlClass::kLabel:
            style.set("lineHeight", Px(b.height));
            element.set("textContent", text);
            break;
        case app::ControlClass::kImage:
            // The canvas has the control's size; without a picture it shows the window's face.
            element.set("width", b.width);
            element.set("height", b.height);
            SetAttribute(element, "role", "img");
            Image1 = std::make_unique<TImage>(element);
            break;
        case app::ControlClass::kEdit:
            element.set("type", std::string("text"));
            SetAttribute(element, "autocomplete", "off");
            element.set("spellcheck", false);
            element.set("value", text);
            Edit1 = std::make_unique<TEdit>(element);
            Edit1->Tag = record.tag;
            break;
        case app::ControlClass::kButton: {
            element.set("type", std::string("button"));
            element.set("textContent", text);
            auto button = std::make_unique<TButton>(element);
            button->Tag = record.tag;
            if (record.name == "Button1") {
                Button1 = std::move(button);
            } else {
                // The auto-mode switch: screen readers hear whether it is on.
                button->SetPressed(false);
                Button2 = std::move(button);
            }
            break;
        }
        case app::ControlClass::kMemo:
            // A box of plain text that the user edits, laid out in blocks of lines (see
            // MemoStore); to assistive technology a text box of several lines.
            element.set("className", std::string("memo"));
            SetAttribute(element, "contenteditable", "plaintext-only");
            SetAttribute(element, "role", "textbox");
            SetAttribute(element, "aria-multiline", "true");
            element.set("spellcheck", false);
            Memo1 = std::make_unique<TMemo>(element, record.text);
            break;
    }
    return element;
}

void TForm1::Show() {
    ElementById("Edit1").call<void>("focus");
    // A page that is not active yet has its focus event only once it is; the text is selected
    // now, as the window's activation selects it.
    Edit1->Focus();
}

void TForm1::Edit1Change() { handlers_->Edit1Change(); }

void TForm1::Button2Click() {
    handlers_->Button2Click();
    Button2->SetPressed(Button2->Tag == 1);
}

void TForm1::Button1Click() { handlers_->Button1Click(); }

void TForm1::FormCanResize(int& NewWidth, int& NewHeight, bool& Resize) {
    handlers_->FormCanResize(NewWidth, NewHeight, Resize);
}

void TForm1::Edit1Input() {
    Guarded([this] { Edit1->Input(); });
}

void TForm1::Edit1Focus() { Edit1->Focus(); }
void TForm1::Edit1PointerDown() { Edit1->PointerDown(); }
void TForm1::Edit1PointerUp() { Edit1->PointerUp(); }

void TForm1::Button1Press() {
    Guarded([this] { Button1Click(); });
}

void TForm1::Button2Press() {
    Guarded([this] { Button2Click(); });
}

void TForm1::Memo1Input() { Memo1->Input(); }

// A page learns of a new size once it has it, as Qt's windows do.
void TForm1::PageResize() {
    Guarded([this] {
        const val window = val::global("window");
        int width = window["outerWidth"].as<int>();
        int height = window["outerHeight"].as<int>();
        bool resize = true;
        FormCanResize(width, height, resize);
    });
}

// The box is part of the page, its caption set as the window was built. Showing it takes none of
// the program's memory, which may just have run out.
void ShowEscapedError(std::string_view message) {
    ElementById("error-message").set("textContent", page_text::ToPage(message));
    val box = ElementById("error");
    if (!box["open"].as<bool>()) box.call<void>("showModal");
}
