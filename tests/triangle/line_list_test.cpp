// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "triangle/line_list.h"

namespace triangle {
namespace {

struct AddCase {
    const char* text;
    const char* added;
    const char* after;
    int count_after;
};

class AddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddTest, InsertsBeforeTheOpenLineOrAppendsALineBreak) {
    const AddCase& c = GetParam();
    TextLines lines(c.text);
    lines.Add(c.added);
    EXPECT_EQ(lines.Text(), c.after);
    EXPECT_EQ(lines.Count(), c.count_after);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddTest,
    ::testing::Values(AddCase{"", "", "\r\n", 1},  // the open line alone
                      AddCase{"", "a", "a\r\n", 1},
                      AddCase{"a\r\n", "b", "a\r\nb\r\n", 2},  // before the open line
                      AddCase{"a\r\n", "", "a\r\n\r\n", 2},
                      AddCase{"a", "b", "a\r\nb", 2},  // no open line: appended
                      AddCase{"a", "", "a\r\n", 1},    // only makes the open line
                      AddCase{"a\r\n\r\n", "", "a\r\n\r\n\r\n", 3}));

TEST(TextLinesTest, CountLeavesOutTheOpenLineOnly) {
    EXPECT_EQ(TextLines("").Count(), 0);
    EXPECT_EQ(TextLines("").Lines(), 1);
    EXPECT_EQ(TextLines("a").Count(), 1);
    EXPECT_EQ(TextLines("a\r\n").Count(), 1);
    EXPECT_EQ(TextLines("a\r\n").Lines(), 2);
    EXPECT_EQ(TextLines("\r\n\r\n").Count(), 2);
}

TEST(TextLinesTest, GetGivesEmptyTextForTheOpenLineAndBeyond) {
    const TextLines lines("      1\r\n  1  2  1\r\n");
    EXPECT_EQ(lines.Get(0), "      1");
    EXPECT_EQ(lines.Get(1), "  1  2  1");
    EXPECT_EQ(lines.Get(2), "");
    EXPECT_EQ(lines.Get(3), "");
    EXPECT_EQ(lines.Get(-1), "");
}

TEST(TextLinesTest, PutFillsTheOpenLineButNeverAddsOne) {
    TextLines lines("a\r\n");
    lines.Put(1, " ");
    EXPECT_EQ(lines.Text(), "a\r\n ");
    EXPECT_EQ(lines.Count(), 2);

    lines.Put(2, "x");
    lines.Put(7, "x");
    EXPECT_EQ(lines.Text(), "a\r\n ");

    lines.Put(0, "bcd");
    EXPECT_EQ(lines.Text(), "bcd\r\n ");
}

}  // namespace
}  // namespace triangle
