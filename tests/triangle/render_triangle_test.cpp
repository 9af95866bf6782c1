// SPDX-License-Identifier: MIT
#include "triangle/render_triangle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/triangle/literal_render.h"
#include "triangle/line_list.h"

namespace triangle {
namespace {

constexpr const char* kStartUpText = "      1\r\n  1  2  1\r\n";

std::vector<std::string> LinesOf(const TextLines& lines) {
    std::vector<std::string> all;
    for (int j = 0; j < lines.Lines(); ++j) all.push_back(lines.Get(j));
    return all;
}

using Lines = std::vector<std::string>;

struct RenderCase {
    const char* name;
    const char* start;
    std::vector<int> rows;  // one rendering each, in order
    int span;
    Lines expected;  // every line, the open line included as ""
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, LeavesExactlyTheseLines) {
    const RenderCase& c = GetParam();
    TextLines lines(c.start);
    for (const int n : c.rows) RenderTriangle(lines, n, c.span);
    EXPECT_EQ(LinesOf(lines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheStartUpText, RenderTest,
    ::testing::Values(
        RenderCase{"TwoRows", kStartUpText, {2}, kStartSpan, {"      1", " 1   2   1", " "}},
        RenderCase{"ThreeRows",
                   kStartUpText,
                   {3},
                   kStartSpan,
                   {"          1", "     1   2   1", "  1   3   3   1", " "}},
        RenderCase{"FourRows",
                   kStartUpText,
                   {4},
                   kStartSpan,
                   {"              1", "         1   2   1", "      1   3   3   1",
                    "  1   4   6   4   1", " "}},
        RenderCase{"FourRowsByAutoRedraw",
                   kStartUpText,
                   {4},
                   kAutoSpan,
                   {"              1", "         1   2   1", "      1   3   3   1",
                    "  1   4   6   4   1", " "}},
        RenderCase{"ThreeRowsTwice",
                   kStartUpText,
                   {3, 3},
                   kStartSpan,
                   {"          1", "     1   2   1", "  1   3   3   1", " ", " "}},
        RenderCase{"ThreeRowsThrice",
                   kStartUpText,
                   {3, 3, 3},
                   kStartSpan,
                   {"          1", "     1   2   1", "  1   3   3   1", " ", " ", " "}},
        RenderCase{"TwoRowsRepeatedLeaveThreeLines",
                   kStartUpText,
                   {2, 2, 2},
                   kStartSpan,
                   {"      1", " 1   2   1", " "}},
        RenderCase{"TenThenFive",
                   kStartUpText,
                   {10, 5},
                   kStartSpan,
                   {"                  1", "             1   2   1", "          1   3   3   1",
                    "      1   4   6   4   1", "  1   5   10   10   5   1", " ", " ", " ", " ", " ",
                    " ", " ", " ", " "}},
        // Emptied by the user: the triangle stays whole.
        RenderCase{"EmptyTextTwoRows", "", {2}, kStartSpan, {"      1", " 1   2   1"}},
        RenderCase{"EmptyTextFourRows",
                   "",
                   {4},
                   kStartSpan,
                   {"              1", "         1   2   1", "      1   3   3   1",
                    "  1   4   6   4   1"}},
        RenderCase{"NoLineBreakThreeRows",
                   "typed",
                   {3},
                   kStartSpan,
                   {"          1", "     1   2   1", "  1   3   3   1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderTriangleTest, SixtyTwoRowsAreExact) {
    TextLines lines(kStartUpText);
    RenderTriangle(lines, 62, kStartSpan);

    EXPECT_EQ(lines.Get(0), std::string(246, ' ') + "1");
    const std::string last = lines.Get(61);
    EXPECT_EQ(last.rfind("  1   62   1891   37820   557845", 0), 0u) << last.substr(0, 40);
    EXPECT_EQ(last.substr(last.size() - 13), "1891   62   1");
    EXPECT_NE(last.find("   465428353255261088   "), std::string::npos);
    EXPECT_EQ(last.find('-'), std::string::npos);
    EXPECT_EQ(last.size(), 996u);
    for (int j = 0; j < 62; ++j) EXPECT_LE(lines.Get(j).size(), 996u);
    // C(34, 17) is the first value past 32 bits.
    EXPECT_NE(lines.Get(33).find("   2333606220   "), std::string::npos);
    // The start command reaches the open line at 62 and fills it.
    EXPECT_EQ(lines.Lines(), 63);
    EXPECT_EQ(lines.Get(62), " ");
}

TEST(RenderTriangleTest, AutoRedrawOfSixtyTwoRowsLeavesTheOpenLineBeyondItsSpan) {
    TextLines lines(kStartUpText);
    RenderTriangle(lines, 62, kAutoSpan);
    EXPECT_EQ(lines.Lines(), 63);
    EXPECT_EQ(lines.Count(), 62);  // ends with a line break
    EXPECT_EQ(lines.Get(61).size(), 996u);
}

TEST(RenderTriangleTest, RepeatedStartCommandsStopResettingAtTheSpan) {
    TextLines lines(kStartUpText);
    for (int i = 0; i < 4; ++i) RenderTriangle(lines, 62, kStartSpan);
    // 3 lines at start, 60 added each time.
    ASSERT_EQ(lines.Lines(), 3 + 4 * 60);
    for (int j = 62; j < kStartSpan; ++j) ASSERT_EQ(lines.Get(j), " ") << j;
    for (int j = kStartSpan; j < lines.Lines(); ++j) ASSERT_EQ(lines.Get(j), "") << j;
    EXPECT_EQ(lines.Count(), lines.Lines() - 1);
}

TEST(RenderTriangleTest, TextBeyondTheSpanSurvives) {
    std::string text;
    for (int j = 0; j < 70; ++j) text += "typed " + std::to_string(j) + "\r\n";
    TextLines lines(text);
    RenderTriangle(lines, 5, kAutoSpan);
    EXPECT_EQ(lines.Get(61), " ");
    for (int j = kAutoSpan; j < 70; ++j) EXPECT_EQ(lines.Get(j), "typed " + std::to_string(j));
}

// The fast rendering writes each line once; the steps as written build each line up. Both must
// leave the same text from any start, for every row count and span.
TEST(RenderTriangleTest, AgreesWithTheStepByStepRendering) {
    std::mt19937 random(20091);
    const std::vector<std::string> pieces = {"", " ", "x", "12 34", "\r\n", "\r\n\r\n", "Щ"};
    for (int round = 0; round < 400; ++round) {
        std::string start;
        const int parts = std::uniform_int_distribution<int>(0, 12)(random);
        for (int p = 0; p < parts; ++p) {
            start +=
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        const int n = std::uniform_int_distribution<int>(kMinRows, kMaxRows)(random);
        const int span = round % 2 == 0 ? kStartSpan : kAutoSpan;
        TextLines fast(start);
        TextLines literal(start);
        RenderTriangle(fast, n, span);
        testing::LiteralRender(literal, n, span);
        ASSERT_EQ(fast.Text(), literal.Text()) << "n=" << n << " span=" << span;
    }
}

TEST(RenderTriangleTest, GrowsByRowsLessTwoWheneverALineBreakIsPresent) {
    for (const char* start : {"\r\n", "a\r\nb", kStartUpText, "a\r\n\r\n\r\n"}) {
        for (const int n : {2, 3, 17, 62}) {
            TextLines lines(start);
            const int before = lines.Lines();
            RenderTriangle(lines, n, kStartSpan);
            EXPECT_EQ(lines.Lines(), before + n - 2) << "start=" << start << " n=" << n;
        }
    }
}

}  // namespace
}  // namespace triangle
