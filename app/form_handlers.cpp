// SPDX-License-Identifier: MIT
#include "app/form_handlers.h"

#include "emblem/paint_emblem.h"
#include "triangle/render_triangle.h"
#include "triangle/row_count.h"

namespace app {
namespace {

// Keeps a rendering's edits in one batch even if the rendering throws.
class LinesUpdate {
  public:
    explicit LinesUpdate(MemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }
    ~LinesUpdate() { lines_.EndUpdate(); }
    LinesUpdate(const LinesUpdate&) = delete;
    LinesUpdate& operator=(const LinesUpdate&) = delete;

  private:
    MemoLines& lines_;
};

}  // namespace

void FormHandlers::Edit1Change() {
    const triangle::RowCount count = triangle::ResolveRowCount(Edit1.DecidingText());

    if (count.write_back) Edit1.SetText(*count.write_back);
    Edit1.Tag = count.rows;
    if (Button2.Tag == 1) Render(count.rows, triangle::kAutoSpan);
}

void FormHandlers::Button2Click() { Button2.Tag = Button2.Tag == 0 ? 1 : 0; }

void FormHandlers::Button1Click() { Render(Edit1.Tag, triangle::kStartSpan); }

void FormHandlers::FormCanResize(int&, int&, bool&) {
    emblem::ShowEmblem(Image1.Canvas());
    Image1.Changed();
}

void FormHandlers::Render(int rows, int span) {
    const LinesUpdate update(Memo1);
    triangle::RenderTriangle(Memo1, rows, span);
}

}  // namespace app
