/*
 * Checks the critical values and the sample size formulas against worked sizes. The texts for
 * power and significance first become critical values, which WindowCriticalValues hands to the two
 * group size functions; the cluster step starts from a group size that is already rounded. An
 * unknown text does not fail but counts as 0, and that zero runs on into the sizes.
 */
#include "calc/formulas.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

TEST(CriticalValueTest, MatchesWholeTextsOnly) {
    EXPECT_EQ(calc::PowerCriticalValue("80%"), 0.84);
    EXPECT_EQ(calc::PowerCriticalValue("90%"), 1.28);
    EXPECT_EQ(calc::PowerCriticalValue("95%"), 1.64);
    EXPECT_EQ(calc::SignificanceCriticalValue("1%"), 2.58);
    EXPECT_EQ(calc::SignificanceCriticalValue("5%"), 1.96);
    for (const char* other : {"85%", "80", " 80%", "80% ", "", "5%"}) {
        EXPECT_EQ(calc::PowerCriticalValue(other), 0) << other;
    }
    for (const char* other : {"5", "5 %", "80%", ""}) {
        EXPECT_EQ(calc::SignificanceCriticalValue(other), 0) << other;
    }
}

struct BinaryCase {
    double p1, p2;
    std::string power, sig;
    double expected;
};

std::ostream& operator<<(std::ostream& os, const BinaryCase& c) {
    return os << c.p1 << " vs " << c.p2 << " at " << c.power << ", " << c.sig;
}

class BinaryGroupSizeTest : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryGroupSizeTest, GivesTheRoundedPerGroupSize) {
    const BinaryCase& c = GetParam();
    EXPECT_EQ(calc::BinaryGroupSize(c.p1, c.p2, calc::WindowCriticalValues(c.power, c.sig)),
              c.expected);
    // Swapping changes neither the mean proportion, the summed variances nor the squared
    // difference, so the size must come out the same.
    EXPECT_EQ(calc::BinaryGroupSize(c.p2, c.p1, calc::WindowCriticalValues(c.power, c.sig)),
              c.expected)
        << "swapped";
}

// For 0.2 and 0.3 at 80% and 5%: (1.96·√0.375 + 0.84·√0.37)² / 0.1² = 292.82, so 293. The text 85%
// is unknown and drops the second term, which leaves 144.06.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, BinaryGroupSizeTest,
    testing::Values(BinaryCase{0.2, 0.3, "80%", "5%", 293}, BinaryCase{0.2, 0.3, "90%", "1%", 556},
                    BinaryCase{0.1, 0.2, "80%", "5%", 199}, BinaryCase{0.2, 0.3, "85%", "5%", 144},
                    BinaryCase{0.2, 0.3, "85%", "x", 0}, BinaryCase{0, 1, "80%", "5%", 2}));

TEST(ContinuousGroupSizeTest, WorkedExamples) {
    EXPECT_EQ(calc::ContinuousGroupSize(1, 2.1, calc::WindowCriticalValues("90%", "1%")), 133);
    EXPECT_EQ(calc::ContinuousGroupSize(1, 2.1, calc::WindowCriticalValues("80%", "5%")), 70);
    EXPECT_EQ(calc::ContinuousGroupSize(0.5, 1, calc::WindowCriticalValues("80%", "5%")), 64);
}

TEST(ContinuousGroupSizeTest, SignsDoNotMatter) {
    EXPECT_EQ(calc::ContinuousGroupSize(-1, 2.1, calc::WindowCriticalValues("80%", "5%")), 70);
    EXPECT_EQ(calc::ContinuousGroupSize(1, -2.1, calc::WindowCriticalValues("80%", "5%")), 70);
    EXPECT_EQ(calc::ContinuousGroupSize(-1, -2.1, calc::WindowCriticalValues("80%", "5%")), 70);
}

TEST(ClusterGroupSizeTest, AppliesTheDesignEffectUnrounded) {
    // 293·(1 + 19·0.05) = 571.35 stays fractional; rounding it is left to the caller.
    EXPECT_DOUBLE_EQ(calc::ClusterGroupSize(293, 20, 0.05), 571.35);
    EXPECT_GT(calc::ClusterGroupSize(293, 20, 0.05), 571.35 - 1e-9);
    EXPECT_EQ(calc::ClusterGroupSize(293, 1, 0.7), 293.0);
    EXPECT_EQ(calc::ClusterGroupSize(293, 20, 0), 293.0);
    EXPECT_EQ(calc::ClusterGroupSize(293, 20, 1), 5860.0);
}

} // namespace
