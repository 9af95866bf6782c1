// SPDX-License-Identifier: MIT
#include "bench/triangle_floor.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bench {

namespace {

char* Spaces(char* out, int count) {
    std::memset(out, ' ', static_cast<std::size_t>(count));
    return out + count;
}

char* Literal(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

std::size_t WriteTriangleText(int rows, char* const out) {
    char* p = Spaces(out, 4 * rows - 2);
    p = Literal(p, "1\r\n");
    p = Spaces(p, 4 * rows - 7);
    p = Literal(p, "1   2   1");
    std::array<std::int64_t, 64> row{1, 2, 1};
    for (int i = 3; i <= rows; ++i) {
        row[static_cast<std::size_t>(i)] = 1;
        for (int k = i - 1; k >= 1; --k) {
            row[static_cast<std::size_t>(k)] += row[static_cast<std::size_t>(k - 1)];
        }
        p = Literal(p, "\r\n");
        p = Spaces(p, 4 * (rows - i) + 2);
        *p++ = '1';
        for (int k = 1; k < i; ++k) {
            p = Literal(p, "   ");
            p = std::to_chars(p, p + 20, row[static_cast<std::size_t>(k)]).ptr;
        }
        p = Literal(p, "   1");
    }
    // The start-up text's open line, now a single space.
    p = Literal(p, "\r\n ");
    return static_cast<std::size_t>(p - out);
}

}  // namespace bench
