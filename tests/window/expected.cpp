// SPDX-License-Identifier: MIT
#include "tests/window/expected.h"

#include <algorithm>
#include <cstdint>

#include "app/layout_scaling.h"
#include "tests/window/program_under_test.h"

namespace window_test {
namespace {

QRect ToRect(const app::Bounds& b) { return {b.left, b.top, b.width, b.height}; }

// A label keeps its left and top and takes the size of its caption on one line.
QRect FittedLabel(const app::ControlRecord& label, const app::FontSpec& window_font,
                  const TextMeasure& measure) {
    return {QPoint(label.bounds.left, label.bounds.top),
            measure.Extent(label.font.value_or(window_font), label.text)};
}

}  // namespace

ExpectedLayout ExpectedLayoutAt(int dots_per_inch) {
    const app::Layout& stored = app::kStoredLayout;
    const app::FontSpec window_font{stored.form.font.name,
                                    app::ScaledFontHeight(stored, dots_per_inch)};
    const TextMeasure& measure = TextMeasureAt(dots_per_inch);
    ExpectedLayout expected;
    expected.dots_per_inch = dots_per_inch;
    expected.line_height = measure.Extent(window_font, "0").height();
    expected.layout = app::ScaleLayout(stored, dots_per_inch, expected.line_height);
    const auto& controls = expected.layout.controls;
    expected.label1 = FittedLabel(controls[app::kLabel1], window_font, measure);
    expected.image1 = ToRect(controls[app::kImage1].bounds);
    expected.label2 = FittedLabel(controls[app::kLabel2], window_font, measure);
    expected.edit1 = ToRect(controls[app::kEdit1].bounds);
    expected.edit1.setHeight(expected.line_height + 8);
    expected.button1 = ToRect(controls[app::kButton1].bounds);
    expected.button2 = ToRect(controls[app::kButton2].bounds);
    expected.memo1 = ToRect(controls[app::kMemo1].bounds);
    return expected;
}

std::vector<std::string> TriangleLines(int rows) {
    std::vector<std::string> lines{std::string(4 * rows - 2, ' ') + "1",
                                   std::string(4 * rows - 7, ' ') + "1   2   1"};
    std::vector<std::int64_t> above{1, 2, 1};
    for (int i = 3; i <= rows; ++i) {
        std::vector<std::int64_t> row(static_cast<std::size_t>(i) + 1, 1);
        std::string line = std::string(4 * (rows - i) + 2, ' ') + "1";
        for (std::size_t k = 1; k < row.size() - 1; ++k) {
            row[k] = above[k - 1] + above[k];
            line += "   " + std::to_string(row[k]);
        }
        lines.push_back(line + "   1");
        above = std::move(row);
    }
    return lines;
}

MemoModel::MemoModel() : pieces_{"      1", "  1  2  1", ""} {}

void MemoModel::Render(int rows, int span) {
    // Each added empty line either opens a last line or goes in before the open one; either way
    // the text gains one empty piece.
    for (int i = 2; i < rows; ++i) pieces_.emplace_back();
    const std::vector<std::string> triangle = TriangleLines(rows);
    const std::size_t reset = std::min(pieces_.size(), static_cast<std::size_t>(span));
    for (std::size_t j = 0; j < reset; ++j) pieces_[j] = j < triangle.size() ? triangle[j] : " ";
}

std::string MemoModel::Text() const {
    std::string text;
    for (std::size_t j = 0; j < pieces_.size(); ++j) text += (j == 0 ? "" : "\n") + pieces_[j];
    return text;
}

}  // namespace window_test
