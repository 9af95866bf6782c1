// SPDX-License-Identifier: MIT
#pragma once

// The triangle's line texts written straight from their closed form, with each coefficient
// computed on its own by the multiplicative formula: nothing shared with the rendering's table.

#include <string>
#include <vector>

namespace session {

__extension__ using Wide = unsigned __int128;

inline std::string Decimal(Wide value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

inline Wide Binomial(int n, int k) {
    Wide c = 1;
    for (int j = 1; j <= k; ++j) c = c * static_cast<Wide>(n - k + j) / static_cast<Wide>(j);
    return c;
}

// Lines 0 to rows - 1 as a rendering for `rows` leaves them.
inline std::vector<std::string> TriangleLines(int rows) {
    std::vector<std::string> lines;
    lines.push_back(std::string(static_cast<std::size_t>(4 * rows - 2), ' ') + "1");
    lines.push_back(std::string(static_cast<std::size_t>(4 * rows - 7), ' ') + "1   2   1");
    for (int i = 3; i <= rows; ++i) {
        std::string line(static_cast<std::size_t>(4 * (rows - i) + 2), ' ');
        line += "1";
        for (int k = 1; k < i; ++k) line += "   " + Decimal(Binomial(i, k));
        lines.push_back(line + "   1");
    }
    return lines;
}

}  // namespace session
