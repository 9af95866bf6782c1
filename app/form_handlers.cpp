// SPDX-License-Identifier: MIT
#include "app/form_handlers.h"

#include "emblem/paint_emblem.h"
#include "triangle/render_triangle.h"
#include "triangle/row_count.h"

namespace app {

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

// The rendering's edits are one batch even when it throws: what it did before the error is
// shown. Ending the batch may throw too (it may need memory), so it is no destructor's work.
void FormHandlers::Render(int rows, int span) {
    Memo1.BeginUpdate();
    try {
        triangle::RenderTriangle(Memo1, rows, span);
    } catch (...) {
        Memo1.EndUpdate();
        throw;
    }
    Memo1.EndUpdate();
}

}  // namespace app
