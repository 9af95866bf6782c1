// SPDX-License-Identifier: MIT
#include "app/layout_scaling.h"

#include <gtest/gtest.h>

#include "app/application_title.h"
#include "app/simple_lower_case.h"
#include "app/stored_layout.h"
#include "tests/support/designed_layout.h"

namespace app {
namespace {

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    for (const Case& k :
         {Case{10, 3, 4, 8}, Case{-10, 3, 4, -8}, Case{10, -3, 4, -8}, Case{-10, -3, 4, 8},
          Case{1, 1, 2, 1}, Case{-1, 1, 2, -1}, Case{5, 1, 3, 2}, Case{4, 1, 3, 1},
          Case{-13, 96, 120, -10}, Case{-33, 72, 96, -25}, Case{2147483647, 2, 2, 2147483647},
          Case{-2147483647, 3, 3, -2147483647}}) {
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
    }
}

struct Expected {
    Bounds memo;
    Bounds image;
    Bounds button1;
    int window_font;
    int label1_font;
};

struct ScalingCase {
    const char* name;
    int pixels_per_inch;
    int line_height;
    Expected expected;
};

class ScaleLayoutTest : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(ScaleLayoutTest, MovesAndSizesEveryControlByTheLineHeight) {
    const ScalingCase& c = GetParam();
    const Layout scaled = ScaleLayout(kStoredLayout, c.pixels_per_inch, c.line_height);
    EXPECT_EQ(scaled.controls[kMemo1].bounds, c.expected.memo);
    EXPECT_EQ(scaled.controls[kImage1].bounds, c.expected.image);
    EXPECT_EQ(scaled.controls[kButton1].bounds, c.expected.button1);
    EXPECT_EQ(scaled.form.font.height, c.expected.window_font);
    EXPECT_EQ(scaled.controls[kLabel1].font->height, c.expected.label1_font);
    // The window itself keeps its stored place and size; the edit box its stored height.
    EXPECT_EQ(scaled.form.bounds, kStoredLayout.form.bounds);
    EXPECT_EQ(scaled.controls[kEdit1].bounds.height, kStoredLayout.controls[kEdit1].bounds.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleLayoutTest,
    ::testing::Values(
        // The designed screen: nothing changes, whatever the font measures.
        ScalingCase{"Designed",
                    120,
                    15,
                    {{144, 80, 457, 297}, {24, 208, 105, 89}, {48, 120, 57, 25}, -13, -33}},
        // A smaller screen with the designed line height of 13.
        ScalingCase{"At96Measuring13",
                    96,
                    13,
                    {{117, 65, 371, 241}, {20, 169, 85, 72}, {39, 98, 46, 20}, -10, -27}},
        // The line heights Liberation Sans measures at the scaled font heights.
        ScalingCase{"At96Measuring11",
                    96,
                    11,
                    {{99, 55, 314, 204}, {17, 143, 72, 61}, {33, 83, 39, 17}, -10, -23}},
        ScalingCase{"At144Measuring17",
                    144,
                    17,
                    {{153, 85, 486, 316}, {26, 221, 111, 95}, {51, 128, 61, 26}, -16, -36}},
        ScalingCase{"At192Measuring23",
                    192,
                    23,
                    {{207, 115, 657, 427}, {35, 299, 150, 128}, {69, 173, 82, 35}, -21, -45}},
        // A font that measures the designed height scales the font only.
        ScalingCase{"At144Measuring16",
                    144,
                    16,
                    {{144, 80, 457, 297}, {24, 208, 105, 89}, {48, 120, 57, 25}, -16, -33}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaledFontHeightTest, FollowsThePixelsPerInch) {
    EXPECT_EQ(ScaledFontHeight(kStoredLayout, 96), -10);
    EXPECT_EQ(ScaledFontHeight(kStoredLayout, 120), -13);
    EXPECT_EQ(ScaledFontHeight(kStoredLayout, 144), -16);
    EXPECT_EQ(ScaledFontHeight(kStoredLayout, 192), -21);
}

TEST(ApplicationTitleTest, TakesTheFileNameBeforeItsFirstPointWithTheRestLowerCase) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/usr/bin/varnek2009", "varnek2009"},
        {"C:\\Programs\\VARNEK2009.EXE", "Varnek2009"},
        {"build/My.Program.exe", "My"},
        {"tRIANGLE", "triangle"},
        {"", ""},
        // Every letter with a lower case, not ASCII alone; the first stays as stored.
        {"C:\\Загрузки\\ПАСКАЛЬ.exe", "Паскаль"},
        {"ÄÖÜ-Test.exe", "Äöü-test"},
        {"ÉCOLE", "École"},
        {"aÉ", "aé"},
        // The simple mapping: one character for one, whatever the word around it.
        {"ΟΔΟΣ.exe", "Οδοσ"},
        {"XİX", "Xix"},
        {"ǄǄ", "Ǆǆ"},
        {"Ω\xF0\x90\x90\x80", "Ω\xF0\x90\x90\xA8"},  // U+10400 DESERET CAPITAL LONG I
        // Letters without a lower case stay, a title-case letter lowers like a capital.
        {"AßĸǅZ", "Aßĸǆz"},
        // Bytes of no character, as a file name on Linux may hold, stay as they are.
        {"A\xC3(\xFF\xC0\xAF"
         "B",
         "A\xC3(\xFF\xC0\xAF"
         "b"},
        {"A\xED\xA0\x80Б", "A\xED\xA0\x80б"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
    }
}

TEST(SimpleLowerCaseTest, MapsEachCodePointAsUnicodeDataSays) {
    const struct {
        char32_t upper;
        char32_t lower;
    } cases[] = {
        {U'A', U'a'},
        {U'Z', U'z'},
        {U'@', U'@'},
        {U'[', U'['},
        {U'\u00C0', U'\u00E0'},
        {U'\u00D7', U'\u00D7'},
        {U'\u0100', U'\u0101'},
        {U'\u0101', U'\u0101'},
        {U'\u0130', U'i'},
        {U'\u0178', U'\u00FF'},
        {U'\u0401', U'\u0451'},
        {U'\u042F', U'\u044F'},
        {U'\u1E9E', U'\u00DF'},
        {U'\u2160', U'\u2170'},
        {U'\u24B6', U'\u24D0'},
        {U'\uFF21', U'\uFF41'},
        {U'\U00010400', U'\U00010428'},
        {U'\U0001E900', U'\U0001E922'},
        {U'\U0001E922', U'\U0001E922'},
        {0, 0},
        {0x10FFFF, 0x10FFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(SimpleLowerCase(c.upper)),
                  static_cast<std::uint32_t>(c.lower))
            << std::hex << static_cast<std::uint32_t>(c.upper);
    }
}

}  // namespace
}  // namespace app
