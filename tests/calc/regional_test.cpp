/*
 * Checks how a language identifier picks the decimal mark and how a number typed with the other
 * mark is still read. DecideRegional turns the identifier into a flag and two texts; ReadNumber
 * takes such a flag, exchanges the first foreign mark for the right one and then reads the result.
 * It reports the changed text and the place of the exchange, counted from 1, with 0 for none.
 */
#include "calc/regional.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

TEST(RegionalTest, OnlyUsAndUkEnglishUseThePoint) {
    struct Case {
        std::int32_t id;
        bool eng;
    };
    // The whole identifier is compared: 1033 + 65536 has the same low 16 bits as 1033 and still
    // does not count.
    for (const Case c : {Case{1033, true}, Case{2057, true}, Case{3081, false}, Case{1031, false},
                         Case{0, false}, Case{-1033, false}, Case{1033 + 65536, false}}) {
        const calc::Regional r = calc::DecideRegional(c.id);
        EXPECT_EQ(r.Eng, c.eng) << c.id;
        if (c.eng) {
            EXPECT_EQ(r.ident, "English (US or UK)");
            EXPECT_EQ(r.decimal, "Decimals should be in the form: 0.1 (using .)");
        } else {
            EXPECT_EQ(r.ident, "Not English");
            EXPECT_EQ(r.decimal, "Decimals should be in the form: 0,1 (using ,)");
        }
    }
}

struct ReadCase {
    bool eng;
    std::string text;
    std::optional<double> value;
    std::size_t sepPos;
    std::string numText;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
    constexpr std::size_t kShown = 40;
    os << (c.eng ? "point " : "comma ") << '"' << c.text.substr(0, kShown) << '"';
    if (c.text.size() > kShown) {
        os << "... (" << c.text.size() << " characters)";
    }
    return os;
}

// About 200,000 digits on each side of `mark`.
std::string Long(char mark) {
    return std::string(200'000, '0') + mark + std::string(200'000, '2');
}

class ReadNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, ExchangesTheFirstForeignMarkOnly) {
    const ReadCase& c = GetParam();
    // Neither start value is an expected result, so both outputs must be written on each call,
    // also when nothing is exchanged or the text is refused.
    std::size_t sepPos = 99;
    std::string numText = "stale";
    EXPECT_EQ(calc::ReadNumber(c.text, c.eng, sepPos, numText), c.value);
    EXPECT_EQ(sepPos, c.sepPos);
    EXPECT_EQ(numText, c.numText);
    EXPECT_EQ(calc::ReadNumber(c.text, c.eng), c.value);
}

// Exchanging a single mark is what refuses a thousands separator: 1,000.5 becomes 1.000.5, which
// has two points and is no number, instead of being read as 1000.5.
INSTANTIATE_TEST_SUITE_P(Cases, ReadNumberTest,
                         testing::Values(ReadCase{true, "0.25", 0.25, 0, "0.25"},
                                         ReadCase{true, "0,25", 0.25, 2, "0.25"},
                                         ReadCase{true, "2", 2.0, 0, "2"},
                                         ReadCase{true, "1,000.5", std::nullopt, 2, "1.000.5"},
                                         ReadCase{true, "abc", std::nullopt, 0, "abc"},
                                         ReadCase{true, "", std::nullopt, 0, ""},
                                         ReadCase{true, "1,2,3", std::nullopt, 2, "1.2,3"},
                                         ReadCase{false, "0,25", 0.25, 0, "0,25"},
                                         ReadCase{false, "0.25", 0.25, 2, "0,25"},
                                         ReadCase{false, "1.000,5", std::nullopt, 2, "1,000,5"},
                                         ReadCase{false, "2.1", 2.1, 2, "2,1"},
                                         ReadCase{false, "-.5", -0.5, 2, "-,5"},
                                         ReadCase{true, Long(','), 2.0 / 9.0, 200'001, Long('.')}));

TEST(ReadNumberTest, PositionIsNotLimitedByTextLength) {
    // 40000 blanks and the 0 put the comma at place 40002, past the range of a signed 16-bit
    // number.
    const std::string text = std::string(40000, ' ') + "0,5";
    std::size_t sepPos = 0;
    std::string numText;
    EXPECT_EQ(calc::ReadNumber(text, true, sepPos, numText), 0.5);
    EXPECT_EQ(sepPos, 40002u);
}

} // namespace
