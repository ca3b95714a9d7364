/*
 * Pins down how text becomes a double and back, and how doubles are rounded to whole numbers.
 * IsNumeric and TextToDouble take the decimal mark as an argument and must agree: a text that
 * fails the numeric test gives no value. Accepted texts must give the nearest double, checked by
 * value and by sign. The rounding checks cover halves that go to the even neighbour, rounding up
 * with a small slack, and a conversion that gives nothing outside the 32-bit range.
 */
#include "calc/numbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using calc::IsNumeric;
using calc::TextToDouble;

struct NumericCase {
    std::string text;
    char mark;
    std::optional<double> value; // std::nullopt: fails the numeric test
};

// Texts of thousands of digits are shown by their start and their length.
std::string Shown(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) {
        return '"' + text + '"';
    }
    return '"' + text.substr(0, kShown) + "...\" (" + std::to_string(text.size()) + " characters)";
}

std::ostream& operator<<(std::ostream& os, const NumericCase& c) {
    return os << Shown(c.text) << " with mark '" << c.mark << '\'';
}

class NumericTest : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericTest, ReadsExactlyTheAcceptedTexts) {
    const NumericCase& c = GetParam();
    // Both functions read the same text, so a change to the accepted texts in one of them alone
    // shows up here. The second check compares two optionals, where an empty one equals just
    // another empty one.
    EXPECT_EQ(IsNumeric(c.text, c.mark), c.value.has_value()) << Shown(c.text);
    EXPECT_EQ(TextToDouble(c.text, c.mark), c.value) << Shown(c.text);
}

// A mark needs a digit on at least one side, blanks may lead and a tab may trail, but a leading
// line break is refused. Too small gives zero while too large gives nothing: 1e-400 is 0, and
// 1e400 has no value.
INSTANTIATE_TEST_SUITE_P(
    Point, NumericTest,
    testing::Values(
        NumericCase{"0.25", '.', 0.25}, NumericCase{"2", '.', 2.0}, NumericCase{"25", '.', 25.0},
        NumericCase{".5", '.', 0.5}, NumericCase{"5.", '.', 5.0},
        NumericCase{"  -0.2\t", '.', -0.2}, NumericCase{"+3", '.', 3.0},
        NumericCase{"1e3", '.', 1000.0}, NumericCase{"2.5E-1", '.', 0.25},
        NumericCase{"1e+2", '.', 100.0}, NumericCase{"007", '.', 7.0},
        NumericCase{"1e-400", '.', 0.0}, NumericCase{"0.1", '.', 0.1},
        // below the smallest double, however it is written: zero
        NumericCase{"0.5e-400", '.', 0.0}, NumericCase{std::string(400, '0') + "1e-400", '.', 0.0},
        // about 200,000 digits on each side of the mark
        NumericCase{std::string(200'000, '0') + "." + std::string(200'000, '2'), '.', 2.0 / 9.0},
        // refused
        NumericCase{"", '.', std::nullopt}, NumericCase{" ", '.', std::nullopt},
        NumericCase{"abc", '.', std::nullopt}, NumericCase{".", '.', std::nullopt},
        NumericCase{"1.000.5", '.', std::nullopt}, NumericCase{"1,000", '.', std::nullopt},
        NumericCase{"0,25", '.', std::nullopt}, NumericCase{"$5", '.', std::nullopt},
        NumericCase{"0x10", '.', std::nullopt}, NumericCase{"inf", '.', std::nullopt},
        NumericCase{"nan", '.', std::nullopt}, NumericCase{"1e", '.', std::nullopt},
        NumericCase{"1e+", '.', std::nullopt},
        // an e before a blank or a punctuation mark is no exponent
        NumericCase{"1e 5", '.', std::nullopt}, NumericCase{"1e$5", '.', std::nullopt},
        NumericCase{"2e(1", '.', std::nullopt}, NumericCase{"e5", '.', std::nullopt},
        NumericCase{"--1", '.', std::nullopt}, NumericCase{"1 2", '.', std::nullopt},
        NumericCase{"1e400", '.', std::nullopt},
        NumericCase{"-1e99999999999999999999", '.', std::nullopt},
        // too large for a double, written without an exponent
        NumericCase{std::string(401, '9'), '.', std::nullopt},
        // too large, with no digit before the mark or only a zero
        NumericCase{".5e400", '.', std::nullopt}, NumericCase{"0.5e400", '.', std::nullopt},
        // about 200,000 digits on each side of the mark, too large
        NumericCase{std::string(200'000, '1') + "." + std::string(200'000, '2'), '.', std::nullopt},
        NumericCase{"\n1", '.', std::nullopt},
        NumericCase{"\xEF\xBC\x91", '.', std::nullopt})); // fullwidth digit one

// With the comma as the mark, the point becomes a foreign character: 0.25 is refused rather than
// read as some other number.
INSTANTIATE_TEST_SUITE_P(Comma, NumericTest,
                         testing::Values(NumericCase{"0,25", ',', 0.25}, NumericCase{"2", ',', 2.0},
                                         NumericCase{"1,000,5", ',', std::nullopt},
                                         NumericCase{"0.25", ',', std::nullopt},
                                         NumericCase{",", ',', std::nullopt}));

TEST(NumericTest, ValueIsCorrectlyRounded) {
    EXPECT_EQ(TextToDouble("0.30000000000000004", '.'), 0.30000000000000004);
    EXPECT_EQ(TextToDouble("4.9406564584124654e-324", '.'),
              std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(TextToDouble("1.7976931348623157e308", '.'), std::numeric_limits<double>::max());
    // 5000 zeros and then a 1 make 10^-5001, and the exponent brings it back to 10^-1. Neither
    // part fits a double by itself, so the reader has to combine the two before it decides on zero
    // or too large.
    const std::string longFraction = "0." + std::string(5000, '0') + "1e5000";
    EXPECT_EQ(TextToDouble(longFraction, '.'), 0.1);
}

// Texts whose nearest double only an exact reader finds: exact halves
// between two doubles (ties go to the even one), a digit past a half, the
// edges of the subnormal range and of the largest double.
struct ExactCase {
    std::string text;
    char mark;
    double value;
};

std::ostream& operator<<(std::ostream& os, const ExactCase& c) {
    return os << Shown(c.text) << " with mark '" << c.mark << '\'';
}

class ExactReadingTest : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactReadingTest, GivesTheNearestDouble) {
    const ExactCase& c = GetParam();
    const auto value = TextToDouble(c.text, c.mark);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value) << std::hexfloat << *value << " instead of " << c.value;
    // -0.0 and 0.0 compare equal, so the check above cannot see a lost sign; the case -0 depends
    // on this line.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.value));
}

// 9007199254740993 is 2^53 + 1, halfway between 2^53 and 2^53 + 2, and goes to 2^53, whose last
// bit is 0. 2^53 + 3 lies halfway too but goes up to 2^53 + 4. The long text ending in 5 is
// exactly 1 + 2^-53, a half that falls to 1; ending in 6 it is past the half and gives the next
// double.
INSTANTIATE_TEST_SUITE_P(
    HardCases, ExactReadingTest,
    testing::Values(
        ExactCase{"9007199254740993", '.', 0x1p53},               // half: to the even 2^53
        ExactCase{"9007199254740995", '.', 0x1.0000000000002p53}, // half: up to the even one
        ExactCase{"1.00000000000000011102230246251565404236316680908203125", '.', 1.0},
        ExactCase{"1,00000000000000011102230246251565404236316680908203126", ',',
                  0x1.0000000000001p0},
        ExactCase{"0.1", '.', 0x1.999999999999ap-4},
        ExactCase{"2.2250738585072011e-308", '.', 0x0.fffffffffffffp-1022},
        ExactCase{"2.2250738585072012e-308", '.', 0x1p-1022},
        ExactCase{"2.4703282292062327e-324", '.', 0.0}, // below half the smallest subnormal
        ExactCase{"2.4703282292062328e-324", '.', 0x0.0000000000001p-1022},
        ExactCase{"1.7976931348623158e308", '.', 0x1.fffffffffffffp1023},
        ExactCase{"-0", '.', -0.0}, ExactCase{"7.2057594037927933e16", '.', 0x1p56},
        ExactCase{"292,8212375527851", ',', 292.8212375527851}));

TEST(ExactReadingTest, PastTheHalfAboveTheLargestDoubleIsRefused) {
    // The same text ending in 8 still rounds down to the largest double. Ending in 9 it is past
    // the half, and there is no finite double above to go to.
    EXPECT_EQ(TextToDouble("1.7976931348623159e308", '.'), std::nullopt);
}

TEST(RoundingTest, ExactHalvesGoToTheEvenNeighbour) {
    struct Case {
        double in, out;
    };
    // 292.5 goes to 292 and 293.5 to 294. 4503599627370497 is 2^52 + 1: doubles of this size have
    // no fraction bits, so a method that first adds 0.5 could change it.
    for (const Case c : {Case{292.5, 292}, Case{293.5, 294}, Case{6.5, 6}, Case{7.5, 8},
                         Case{0.5, 0}, Case{1.5, 2}, Case{-0.5, 0}, Case{-1.5, -2},
                         Case{292.4999999, 292}, Case{292.5000001, 293}, Case{571.35, 571},
                         Case{28.55, 29}, Case{4503599627370497.0, 4503599627370497.0}}) {
        EXPECT_EQ(calc::RoundHalfEven(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(std::isinf(calc::RoundHalfEven(INFINITY)));
    EXPECT_TRUE(std::isnan(calc::RoundHalfEven(NAN)));
}

TEST(RoundingTest, UpIgnoresTheNoiseOfDoubles) {
    const double effect = (2 - 1) * 0.09 + 1; // the design effect of 2 and 0.09
    EXPECT_EQ(100 * effect, 109.00000000000001);
    // A plain ceil would turn 109.00000000000001 into 110 and add a participant for nothing.
    EXPECT_EQ(calc::RoundUp(100 * effect), 109);
    EXPECT_EQ(calc::RoundUp(39.0001), 40);
    EXPECT_EQ(calc::RoundUp(0), 0);
    EXPECT_EQ(calc::RoundUp(292.1), 293);
    EXPECT_TRUE(std::isinf(calc::RoundUp(INFINITY)));
    // A large size loses no participant to the slack.
    EXPECT_EQ(calc::RoundUp(7e13 + 0.5), 7e13 + 1);
    // Doubles near 10^15 lie 0.125 apart, so this value is a single step above the whole number
    // below it. A slack of even one step would lose it.
    EXPECT_EQ(calc::RoundUp(1e15 - 0.875), 1e15);
}

TEST(WholeNumberTest, ConvertsToTheNearestInt32OrNothing) {
    EXPECT_EQ(calc::ToLong(20.5), 20);
    EXPECT_EQ(calc::ToLong(21.5), 22);
    EXPECT_EQ(calc::ToLong(292.5), 292);
    EXPECT_EQ(calc::ToLong(2147483647.0), 2147483647);
    EXPECT_EQ(calc::ToLong(2147483647.4), 2147483647);
    EXPECT_EQ(calc::ToLong(-2147483648.0), -2147483647 - 1);
    // The range is checked after rounding: this half goes to the even 2147483648, one too many for
    // 32 bits, while 2147483647.4 above still rounds down into the range.
    EXPECT_EQ(calc::ToLong(2147483647.5), std::nullopt);
    EXPECT_EQ(calc::ToLong(-2147483648.6), std::nullopt);
    EXPECT_EQ(calc::ToLong(INFINITY), std::nullopt);
    EXPECT_EQ(calc::ToLong(NAN), std::nullopt);
}

TEST(NumberTextTest, WritesPlainDigits) {
    EXPECT_EQ(calc::NumberText(586), "586");
    EXPECT_EQ(calc::NumberText(static_cast<std::int64_t>(293.0)), "293");
    EXPECT_EQ(calc::NumberText(0), "0");
    EXPECT_EQ(calc::NumberText(-12), "-12");
    EXPECT_EQ(calc::NumberText(999999999999999), "999999999999999");
}

} // namespace
