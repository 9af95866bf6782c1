// SPDX-License-Identifier: MIT
// Differential target: RenderTriangle against the literal model, one to three renderings in a
// row over a start text decoded from the input.
//
// Input: byte 0 picks how many renderings; then two bytes per rendering, the row count and the
// reset span; every further byte is a piece of the start text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_report.h"
#include "tests/triangle/literal_render.h"
#include "triangle/line_list.h"
#include "triangle/render_triangle.h"

namespace {

struct Rendering {
    int rows;
    int span;
};

std::uint64_t inputs = 0;

void PrintInputs() {
    std::fprintf(stderr, "render fuzz: %llu start texts\n",
                 static_cast<unsigned long long>(inputs));
}

int SpanOf(std::uint8_t byte) {
    switch (byte % 4) {
        case 0:
            return triangle::kStartSpan;
        case 1:
            return triangle::kAutoSpan;
        default:
            return triangle::kAutoSpan + byte / 4 * 3;  // 62 .. 251
    }
}

// A quarter of the byte values stand for line breaks, their halves, spaces and tabs, so that texts
// have many short lines, an open line or not, and pieces that only look like line breaks.
void AppendPiece(std::string& text, std::uint8_t byte) {
    if (byte >= 0x40) {
        text += static_cast<char>(byte);
        return;
    }
    switch (byte % 8) {
        case 0:
        case 1:
        case 2:
            text += "\r\n";
            break;
        case 3:
            text += '\r';
            break;
        case 4:
            text += '\n';
            break;
        case 5:
            text += ' ';
            break;
        case 6:
            text += '\t';
            break;
        default:
            text += static_cast<char>('0' + byte / 8);
            break;
    }
}

std::string Describe(std::string_view start, const std::vector<Rendering>& renderings) {
    std::string out = "start text " + fuzz::Quoted(start) + "\n  renderings (rows, span):";
    for (const Rendering& r : renderings) {
        out += " (" + std::to_string(r.rows) + ", " + std::to_string(r.span) + ")";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(PrintInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t count = 1 + data[0] % 3;
    if (size < 1 + 2 * count) return 0;
    std::vector<Rendering> renderings;
    for (std::size_t i = 0; i < count; ++i) {
        renderings.push_back({triangle::kMinRows + data[1 + 2 * i] % 61, SpanOf(data[2 + 2 * i])});
    }
    std::string start;
    for (std::size_t i = 1 + 2 * count; i < size; ++i) AppendPiece(start, data[i]);
    ++inputs;

    triangle::TextLines fast(start);
    triangle::TextLines literal(start);
    for (std::size_t i = 0; i < renderings.size(); ++i) {
        triangle::RenderTriangle(fast, renderings[i].rows, renderings[i].span);
        triangle::testing::LiteralRender(literal, renderings[i].rows, renderings[i].span);
        if (fast.Lines() == literal.Lines() && fast.Text() == literal.Text()) continue;
        std::string report = Describe(start, renderings) + "\n  after rendering " +
                             std::to_string(i + 1) + ": " + std::to_string(fast.Lines()) +
                             " lines, the literal model has " + std::to_string(literal.Lines());
        for (int j = 0; j < std::max(fast.Lines(), literal.Lines()); ++j) {
            if (fast.Get(j) == literal.Get(j)) continue;
            report += "\n  first difference at line " + std::to_string(j) + ":\n    got   " +
                      fuzz::Quoted(fast.Get(j)) + "\n    model " + fuzz::Quoted(literal.Get(j));
            break;
        }
        fuzz::Mismatch(report);
    }
    return 0;
}
