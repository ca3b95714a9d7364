// The designs beyond the window held to published figures, and their
// refusals and pieces to what their formulas say.

#include "calc/design.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace {

using namespace calc::design;
using calc::Method;

Design Binary() {
    return Design{};
}

Design Means() {
    Design d;
    d.method = Method::ContinuousOutcome;
    return d;
}

Design TTest() {
    Design d = Means();
    d.test = Test::T;
    return d;
}

Effect Proportions(double p1, double p2) {
    Effect e;
    e.control = p1;
    e.intervention = p2;
    return e;
}

Effect Difference(double difference, double sd = 1) {
    Effect e;
    e.difference = difference;
    e.sd = sd;
    return e;
}

Size Solved(const Design& d, const Effect& e, double fixedClusters = 0) {
    const Answer<Size> answer = SolveSize(d, e, fixedClusters);
    if (const auto* refusal = std::get_if<Refusal>(&answer)) {
        ADD_FAILURE() << "refused, reason " << static_cast<int>(refusal->reason);
        return Size{};
    }
    return std::get<Size>(answer);
}

// ---- the table of published figures

struct Published {
    std::string name;
    Design design;
    Effect effect;
    double fixedClusters = 0;
    // Each is checked where set; the fraction to its printed decimals.
    std::optional<double> fraction1;
    double fractionTolerance = 0;
    std::optional<double> n1;
    std::optional<double> n2;
    std::optional<double> recruit1;
    std::optional<double> clusters;
    std::optional<double> clusterSize;
    std::optional<double> powerPercent; // to two decimals
};

std::ostream& operator<<(std::ostream& os, const Published& p) {
    return os << p.name;
}

class PublishedFigureTest : public testing::TestWithParam<Published> {};

TEST_P(PublishedFigureTest, IsReached) {
    const Published& p = GetParam();
    const Size s = Solved(p.design, p.effect, p.fixedClusters);
    if (p.fraction1) {
        EXPECT_NEAR(s.fraction1, *p.fraction1, p.fractionTolerance);
    }
    if (p.n1) {
        EXPECT_EQ(s.n1, *p.n1);
    }
    if (p.n2) {
        EXPECT_EQ(s.n2, *p.n2);
    }
    if (p.recruit1) {
        EXPECT_EQ(s.recruit1, *p.recruit1);
    }
    if (p.clusters) {
        EXPECT_EQ(s.clusters1, *p.clusters);
        EXPECT_EQ(s.clusters2, *p.clusters);
    }
    if (p.clusterSize) {
        EXPECT_EQ(s.clusterSize, *p.clusterSize);
    }
    if (p.powerPercent) {
        EXPECT_NEAR(100 * s.power, *p.powerPercent, 0.005);
    }
    EXPECT_GE(s.power, p.design.power) << "the size reported reaches the target";
}

std::string PublishedName(const testing::TestParamInfo<Published>& info) {
    return info.param.name;
}

std::string CaseName(const testing::TestParamInfo<Published>& info) {
    return "Case" + std::to_string(info.index);
}

Published Cohen(double d, double n) {
    return Published{.name = "Cohen d " + std::to_string(d),
                     .design = TTest(),
                     .effect = Difference(d),
                     .n1 = n,
                     .n2 = n};
}

Design With(Design d, auto change) {
    change(d);
    return d;
}

// Cohen's effect sizes at 80 % and two-sided 5 % under the t-test: R's
// power.t.test sizes (Cohen's printed table rounds some of them down:
// 393, 175, 100, 64, 45, 33, 26, 17, 12, 9).
INSTANTIATE_TEST_SUITE_P(Cohen, PublishedFigureTest,
                         testing::Values(Cohen(0.2, 394), Cohen(0.3, 176), Cohen(0.4, 100),
                                         Cohen(0.5, 64), Cohen(0.6, 45), Cohen(0.7, 34),
                                         Cohen(0.8, 26), Cohen(1.0, 17), Cohen(1.2, 12),
                                         Cohen(1.4, 10)),
                         CaseName);

const Design kCluster46 = With(Binary(), [](Design& d) {
    d.method = Method::ClusterBinary;
    d.icc = 0.05;
    d.clusterSize = 46;
});
const Design kCluster20 = With(Binary(), [](Design& d) {
    d.method = Method::ClusterBinary;
    d.icc = 0.05;
    d.clusterSize = 20;
});

INSTANTIATE_TEST_SUITE_P(
    Worked, PublishedFigureTest,
    testing::Values(
        // A t-test at 90 %: 86 per group give 90.32 %.
        Published{.name = "TTest90",
                  .design = With(TTest(), [](Design& d) { d.power = 0.9; }),
                  .effect = Difference(0.5),
                  .n1 = 86,
                  .powerPercent = 90.32},
        // Sedgwick, BMJ 2013: 0.50 vs 0.65 needs 170 per group; with ICC 0.05
        // and 46 per practice, 12 practices per arm.
        Published{.name = "Sedgwick",
                  .design = Binary(),
                  .effect = Proportions(0.5, 0.65),
                  .n1 = 170,
                  .n2 = 170},
        Published{.name = "SedgwickPractices",
                  .design = kCluster46,
                  .effect = Proportions(0.5, 0.65),
                  .n1 = 170,
                  .clusters = 12},
        // R: power.prop.test(p1 = .5, p2 = .75, power = .9) gives n = 76.7069.
        Published{.name = "PowerPropTest",
                  .design = With(Binary(), [](Design& d) { d.power = 0.9; }),
                  .effect = Proportions(0.5, 0.75),
                  .fraction1 = 76.7069,
                  .fractionTolerance = 5e-5,
                  .n1 = 77},
        // Zar, Biostatistical Analysis: 0.45 vs 0.25 at 90 %, continuity
        // corrected, 127.2343.
        Published{.name = "ZarContinuity",
                  .design = With(Binary(),
                                 [](Design& d) {
                                     d.power = 0.9;
                                     d.continuity = true;
                                 }),
                  .effect = Proportions(0.45, 0.25),
                  .fraction1 = 127.2343,
                  .fractionTolerance = 5e-5,
                  .n1 = 128},
        // 0.2 vs 0.3: 293.15 per group, 313 with the continuity correction,
        // 346 to recruit at 15 % attrition.
        Published{.name = "Plain",
                  .design = Binary(),
                  .effect = Proportions(0.2, 0.3),
                  .fraction1 = 293.15,
                  .fractionTolerance = 0.005,
                  .n1 = 294,
                  .n2 = 294},
        Published{.name = "Continuity",
                  .design = With(Binary(), [](Design& d) { d.continuity = true; }),
                  .effect = Proportions(0.2, 0.3),
                  .n1 = 313},
        Published{.name = "Dropout",
                  .design = With(Binary(), [](Design& d) { d.dropout = 0.15; }),
                  .effect = Proportions(0.2, 0.3),
                  .n1 = 294,
                  .recruit1 = 346},
        // Unequal allocation 1:2: 224 and 447 (n1 = 223.43); d 0.5: 48 and 96.
        Published{.name = "RatioProportions",
                  .design = With(Binary(), [](Design& d) { d.ratio = 2; }),
                  .effect = Proportions(0.2, 0.3),
                  .fraction1 = 223.43,
                  .fractionTolerance = 0.005,
                  .n1 = 224,
                  .n2 = 447},
        Published{.name = "RatioMeans",
                  .design = With(Means(), [](Design& d) { d.ratio = 2; }),
                  .effect = Difference(0.5),
                  .n1 = 48,
                  .n2 = 96},
        // Non-inferiority, one-sided 2.5 %, 90 %: proportions 0.8 vs 0.8 and
        // a margin of 0.10 need 337; means with no true difference and a
        // margin of 0.5 SD need 86 (84.06 + 0.96).
        Published{.name = "NonInferiorityProportions",
                  .design = With(Binary(),
                                 [](Design& d) {
                                     d.hypothesis = Hypothesis::NonInferiority;
                                     d.margin = 0.1;
                                     d.alpha = 0.025;
                                     d.power = 0.9;
                                 }),
                  .effect = Proportions(0.8, 0.8),
                  .n1 = 337},
        Published{.name = "NonInferiorityMeans",
                  .design = With(Means(),
                                 [](Design& d) {
                                     d.hypothesis = Hypothesis::NonInferiority;
                                     d.margin = 0.5;
                                     d.alpha = 0.025;
                                     d.power = 0.9;
                                 }),
                  .effect = Difference(0),
                  .fraction1 = 84.06 + 0.96,
                  .fractionTolerance = 0.01,
                  .n1 = 86},
        // Equivalence, margin 0.5 SD, 5 % on each side, 90 %: 88 (86.58 + 0.68).
        Published{.name = "EquivalenceMeans",
                  .design = With(Means(),
                                 [](Design& d) {
                                     d.hypothesis = Hypothesis::Equivalence;
                                     d.margin = 0.5;
                                     d.power = 0.9;
                                 }),
                  .effect = Difference(0),
                  .fraction1 = 86.58 + 0.68,
                  .fractionTolerance = 0.01,
                  .n1 = 88},
        // ANCOVA with a baseline correlation of 0.5: 63.75 → 47.8 → 48.
        Published{.name = "BaselineCorrelation",
                  .design = With(Means(), [](Design& d) { d.baselineCorrelation = 0.5; }),
                  .effect = Difference(0.5),
                  .fraction1 = 63.75 * 0.75,
                  .fractionTolerance = 0.005,
                  .n1 = 48},
        // Clusters of 20, ICC 0.05: 29 per arm; with a CV of cluster sizes of
        // 0.65, 35; with 20 clusters per arm fixed, 53 per cluster.
        Published{.name = "Clusters",
                  .design = kCluster20,
                  .effect = Proportions(0.2, 0.3),
                  .clusters = 29},
        Published{.name = "ClusterCv",
                  .design = With(kCluster20, [](Design& d) { d.clusterCv = 0.65; }),
                  .effect = Proportions(0.2, 0.3),
                  .clusters = 35},
        Published{.name = "FixedClusters",
                  .design = kCluster20,
                  .effect = Proportions(0.2, 0.3),
                  .fixedClusters = 20,
                  .clusters = 20,
                  .clusterSize = 53}),
    PublishedName);

// At 4 clusters of 20 per arm, ICC 0.05 and d 0.5, the t-test on 6 degrees
// of freedom gives 47.7 % where z gives 60.9 %.
TEST(ClusterTTest, HasTwoKMinusTwoDegreesOfFreedom) {
    Design d = Means();
    d.method = Method::ClusterContinuous;
    d.icc = 0.05;
    d.clusterSize = 20;
    const Given four{.clusters1 = 4};
    const auto z = PowerAt(d, Difference(0.5), four);
    d.test = calc::design::Test::T; // Test alone is GoogleTest's base class here
    const auto t = PowerAt(d, Difference(0.5), four);
    ASSERT_TRUE(std::holds_alternative<Reached>(z));
    ASSERT_TRUE(std::holds_alternative<Reached>(t));
    EXPECT_NEAR(100 * std::get<Reached>(z).power, 60.9, 0.05);
    EXPECT_NEAR(100 * std::get<Reached>(t).power, 47.7, 0.05);
}

} // namespace
