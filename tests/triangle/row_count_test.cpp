// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "triangle/integer_conversion.h"
#include "triangle/row_count.h"

namespace triangle {
namespace {

struct ConversionCase {
    std::string text;
    std::int32_t value;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << "'" << c.text << "'"; }

class TextToIntTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextToIntTest, ReadsTheNumberTheRulesGive) {
    EXPECT_EQ(TextToInt(GetParam().text), GetParam().value) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIntTest,
    ::testing::Values(
        ConversionCase{"", 0}, ConversionCase{"7", 7}, ConversionCase{"   42", 42},
        ConversionCase{"-3", -3}, ConversionCase{"+7", 7}, ConversionCase{"-", 0},
        ConversionCase{"--5", 0}, ConversionCase{"- 5", 0}, ConversionCase{"-5x", 5},
        ConversionCase{"12abc", 12}, ConversionCase{"5.5", 5}, ConversionCase{"\t5", 0},
        ConversionCase{"$10", 16}, ConversionCase{"x10", 16}, ConversionCase{"X10", 16},
        ConversionCase{"0x10", 16}, ConversionCase{"0X1f", 31}, ConversionCase{"-$10", -16},
        ConversionCase{"$", 0}, ConversionCase{"0x", 0}, ConversionCase{"012", 12},
        ConversionCase{"$3D", 61}, ConversionCase{"$3e", 62}, ConversionCase{"$FFFFFFFF", -1},
        ConversionCase{"$FFFFFFFF0", -1},  // stops before the ninth digit: no sign, same bits
        ConversionCase{"$7FFFFFFF", 2147483647},
        // Around the decimal limit: a tenth digit is taken while at most 214748364 has been read.
        ConversionCase{"214748364", 214748364}, ConversionCase{"-214748364", -214748364},
        ConversionCase{"2147483647", 2147483647}, ConversionCase{"-2147483647", -2147483647},
        ConversionCase{"2147483648", -2147483647 - 1},
        ConversionCase{"-2147483648", -2147483647 - 1}, ConversionCase{"2147483649", -2147483647},
        ConversionCase{"-2147483649", 2147483647},
        // 214748365 read takes no tenth digit: the reading stops, and no sign applies.
        ConversionCase{"2147483650", 214748365}, ConversionCase{"-2147483650", 214748365},
        ConversionCase{"21474836470", 2147483647}, ConversionCase{"-21474836470", 2147483647},
        ConversionCase{"4294967295", 429496729},  // stops before the last digit
        ConversionCase{"9999999999", 999999999}, ConversionCase{"-9999999999", 999999999},
        ConversionCase{"7\xEF\xBC\x90", 7},  // a full-width digit is no digit
        ConversionCase{"\xD0\xA9"
                       "5",
                       0}));

struct RowCountCase {
    std::string text;
    int rows;
    std::optional<std::string_view> write_back;
};

void PrintTo(const RowCountCase& c, std::ostream* out) { *out << "'" << c.text << "'"; }

class ResolveRowCountTest : public ::testing::TestWithParam<RowCountCase> {};

TEST_P(ResolveRowCountTest, ClampsAndCorrectsTheText) {
    const RowCountCase& c = GetParam();
    const RowCount count = ResolveRowCount(c.text);
    EXPECT_EQ(count.rows, c.rows) << "'" << c.text << "'";
    EXPECT_EQ(count.write_back, c.write_back) << "'" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ResolveRowCountTest,
    ::testing::Values(
        RowCountCase{"1", 2, std::nullopt}, RowCountCase{"", 2, std::nullopt},
        RowCountCase{"12", 12, std::nullopt}, RowCountCase{"2", 2, "2"}, RowCountCase{"0", 2, "2"},
        RowCountCase{"-3", 2, "2"}, RowCountCase{"-", 2, "2"}, RowCountCase{" ", 2, "2"},
        RowCountCase{"abc", 2, "2"}, RowCountCase{"1 ", 2, "2"}, RowCountCase{" 1", 2, "2"},
        RowCountCase{"01", 2, "2"}, RowCountCase{"02", 2, "2"}, RowCountCase{"+2", 2, "2"},
        RowCountCase{"$2", 2, "2"}, RowCountCase{"2x", 2, "2"}, RowCountCase{" 7", 7, std::nullopt},
        RowCountCase{"7 ", 7, std::nullopt}, RowCountCase{"+7", 7, std::nullopt},
        RowCountCase{"07", 7, std::nullopt}, RowCountCase{"12abc", 12, std::nullopt},
        RowCountCase{"5.5", 5, std::nullopt}, RowCountCase{"-5x", 5, std::nullopt},
        RowCountCase{"$10", 16, std::nullopt}, RowCountCase{"x10", 16, std::nullopt},
        RowCountCase{"0x10", 16, std::nullopt}, RowCountCase{"$3D", 61, std::nullopt},
        RowCountCase{"$3E", 62, "62"}, RowCountCase{"61", 61, std::nullopt},
        RowCountCase{"62", 62, "62"}, RowCountCase{"63", 62, "62"}, RowCountCase{"100", 62, "62"},
        RowCountCase{"2147483647", 62, "62"}, RowCountCase{"2147483648", 2, "2"},
        RowCountCase{"2147483650", 62, "62"}, RowCountCase{"9999999999", 62, "62"},
        RowCountCase{"$FFFFFFFF", 2, "2"}, RowCountCase{"\t5", 2, "2"}));

// The start a long text is read by resolves as the whole text: every text here, and each with
// any ending, reads the same from its deciding start followed by a character that ends any
// number and by one that would go on it.
TEST(DecidingLengthTest, TheStartReadResolvesAsTheWholeText) {
    std::vector<std::string> texts = {"",
                                      "1",
                                      "12",
                                      "5aaaaaaaaaaaaaaaaaaaaa",
                                      "-5x",
                                      "$3D",
                                      "0x10",
                                      "2147483648",
                                      "21474836470000",
                                      "9999999999999",
                                      "$FFFFFFFF0",
                                      "$FFFFFFFFF",
                                      "x7",
                                      "-$10",
                                      "+-5",
                                      "1 2"};
    texts.push_back(std::string(1000, ' ') + "7" + std::string(1000, 'a'));
    texts.push_back("-" + std::string(1000, '0') + "1234567890123");
    texts.push_back("0x" + std::string(500, '0') + "3d" + std::string(50, '9'));
    texts.push_back(std::string(30, '0') + "2147483647");
    texts.push_back("12" + std::string("\xD0\xB4") + "34");  // a letter of two bytes stops it
    for (const std::string& text : texts) {
        for (const std::string& ending :
             {std::string(), std::string("a"), std::string("5"), std::string(200, '9')}) {
            const std::string whole = text + ending;
            const std::string start = whole.substr(0, DecidingLength(std::string_view(whole)));
            const RowCount expected = ResolveRowCount(whole);
            const RowCount read = ResolveRowCount(start);
            EXPECT_EQ(read.rows, expected.rows) << "'" << whole << "' read as '" << start << "'";
            EXPECT_EQ(read.write_back, expected.write_back) << "'" << whole << "'";
        }
    }
    // Not the whole of a long text.
    EXPECT_EQ(DecidingLength(std::string_view(texts[3])), 11u);
    const std::u16string wide = u"  -0x00002a" + std::u16string(100000, u'a');
    EXPECT_EQ(DecidingLength(std::u16string_view(wide)), 20u);
}

}  // namespace
}  // namespace triangle
