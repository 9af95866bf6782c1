// SPDX-License-Identifier: MIT
#pragma once

// The rendering as its steps are written down: every Add, Get and Put in order, over a full
// table of coefficients. Slow on purpose; the fast rendering must agree with it everywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "triangle/line_list.h"

namespace triangle::testing {

inline void LiteralRender(LineList& lines, int n, int s) {
    if (lines.Lines() < 2) lines.Add("");  // a text without a line break gets room for row 2
    if (n >= 3) {
        for (int i = 0; i < n - 2; ++i) lines.Add("");
    }
    std::vector<std::vector<std::int64_t>> table(
        static_cast<std::size_t>(s), std::vector<std::int64_t>(static_cast<std::size_t>(s) + 1));
    for (int i = 1; i <= s; ++i) {
        lines.Put(i - 1, " ");
        for (int k = 0; k < n - i; ++k) lines.Put(i - 1, lines.Get(i - 1) + "    ");
        for (auto& cell : table[static_cast<std::size_t>(i - 1)]) cell = 0;
    }
    lines.Put(0, lines.Get(0) + " 1");
    lines.Put(1, lines.Get(1) + "1   2   1");
    table[1][0] = 1;
    table[1][1] = 2;
    table[1][2] = 1;
    for (int i = 3; i <= n; ++i) {
        const auto r = static_cast<std::size_t>(i - 1);
        table[r][0] = 1;
        table[r][static_cast<std::size_t>(i)] = 1;
        std::string row = " 1   ";
        for (int k = 1; k <= i - 1; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            table[r][kk] = table[r - 1][kk - 1] + table[r - 1][kk];
            row += std::to_string(table[r][kk]) + "   ";
        }
        row += "1";
        lines.Put(i - 1, lines.Get(i - 1) + row);
    }
}

}  // namespace triangle::testing
