// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window/window_fixture.h"

namespace window_test {
namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// The triangle lines, then single spaces down to the end of the text.
std::vector<std::string> Padded(std::vector<std::string> triangle, std::size_t lines) {
    triangle.resize(lines, " ");
    return triangle;
}

struct Press {
    const char* typed;
    int rows;
    std::size_t lines;  // every rendering adds rows - 2 lines to what the memo holds
    std::vector<std::string> triangle;
};

class StartCommandTest : public DensityTest {};

TEST_P(StartCommandTest, WritesTheExactTrianglesOneAfterAnother) {
    const std::vector<Press> presses = {
        {"2", 2, 3, {"      1", " 1   2   1"}},
        {"3", 3, 4, {"          1", "     1   2   1", "  1   3   3   1"}},
        {"4",
         4,
         6,
         {"              1", "         1   2   1", "      1   3   3   1", "  1   4   6   4   1"}},
        {"10", 10, 14, TriangleLines(10)},
        {"5", 5, 17, TriangleLines(5)},
        {"62", 62, 77, TriangleLines(62)},
    };
    std::vector<std::string> lines;
    for (const Press& press : presses) {
        SCOPED_TRACE(press.typed);
        ClickInto(Layout().edit1);
        Program().Keys({"ctrl+a"});
        Program().Type(press.typed);
        ClickInto(Layout().button1);
        const std::optional<std::string> text = MemoText();
        ASSERT_TRUE(text) << "nothing copied from the memo";
        lines = Split(*text);
        EXPECT_EQ(lines, Padded(press.triangle, press.lines));
    }

    // The widest row, as the numbers themselves say it.
    ASSERT_GE(lines.size(), 62u);
    EXPECT_EQ(lines[0], std::string(246, ' ') + "1");
    const std::string& last = lines[61];
    EXPECT_EQ(last.size(), 996u);
    EXPECT_EQ(last.rfind("  1   62   1891   37820   557845", 0), 0u) << last;
    EXPECT_TRUE(last.ends_with("1891   62   1")) << last;
    EXPECT_NE(last.find("   465428353255261088   "), std::string::npos) << last;
    for (const std::string& line : lines) EXPECT_EQ(line.find('-'), std::string::npos) << line;
}

INSTANTIATE_FOR_TYPING_DENSITIES(StartCommandTest);

}  // namespace
}  // namespace window_test
