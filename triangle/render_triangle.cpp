// SPDX-License-Identifier: MIT
#include "triangle/render_triangle.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>

namespace triangle {

namespace {

void AppendNumber(std::string& out, std::int64_t value) {
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), end);
}

}  // namespace

// Each line's final text is fixed by its index alone, so every line is written once with that
// text instead of being built up by repeated reads and appends; the result is the same.
void RenderTriangle(LineList& lines, int rows, int span) {
    assert(rows >= kMinRows && rows <= kMaxRows);

    // A text without any line break has a single line, and the second row would have nowhere
    // to go; one more line keeps the triangle whole.
    if (lines.Lines() < 2) lines.Add("");
    for (int i = 0; i < rows - 2; ++i) lines.Add("");

    const int last = std::min(span, lines.Lines());
    std::string text;
    text.reserve(1024);

    const auto indent = [&](int spaces) { text.assign(static_cast<std::size_t>(spaces), ' '); };

    if (last > 0) {
        indent(4 * rows - 2);
        text += '1';
        lines.Put(0, text);
    }
    if (last > 1) {
        indent(4 * rows - 7);
        text += "1   2   1";
        lines.Put(1, text);
    }

    // Row i holds C(i, 0) .. C(i, i); the largest, C(62, 31), fits a signed 64-bit integer.
    std::array<std::int64_t, kMaxRows + 1> row{1, 2, 1};
    for (int i = 3; i <= rows; ++i) {
        row[static_cast<std::size_t>(i)] = 1;
        for (int k = i - 1; k >= 1; --k) {
            row[static_cast<std::size_t>(k)] += row[static_cast<std::size_t>(k - 1)];
        }
        if (i - 1 >= last) break;
        indent(4 * (rows - i) + 2);
        text += '1';
        for (int k = 1; k < i; ++k) {
            text += "   ";
            AppendNumber(text, row[static_cast<std::size_t>(k)]);
        }
        text += "   1";
        lines.Put(i - 1, text);
    }

    for (int j = rows; j < last; ++j) lines.Put(j, " ");
}

}  // namespace triangle
