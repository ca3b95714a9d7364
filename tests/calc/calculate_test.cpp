// The Calculate command on the fake window: the order of its checks, each
// refusal with its message, title, emptying and focus, and the results.

#include "calc/calculator.h"
#include "fakewindow.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using calc::Ctl;

enum class Layout { Binary, Continuous, ClusterBinary, ClusterContinuous };

const char* MethodOf(Layout layout) {
    switch (layout) {
    case Layout::Binary:
        return "binary outcome";
    case Layout::Continuous:
        return "continuous outcome";
    case Layout::ClusterBinary:
        return "cluster sample (binary)";
    case Layout::ClusterContinuous:
        return "cluster sample (continuous)";
    }
    return "";
}

// Which fields each method's layout shows.
void ShowLayout(fake::FakeWindow& w, Layout layout) {
    const bool binary = layout == Layout::Binary || layout == Layout::ClusterBinary;
    const bool cluster = layout == Layout::ClusterBinary || layout == Layout::ClusterContinuous;
    w.ShowOrHide(Ctl::txtInter, binary);
    w.ShowOrHide(Ctl::txtsd, !binary);
    w.ShowOrHide(Ctl::txtAve, cluster);
    w.ShowOrHide(Ctl::txtICC, cluster);
    w.ShowOrHide(Ctl::txtNumClusters, cluster);
}

constexpr const char* kOld = "old"; // a result on view before Calculate

struct Case {
    const char* name;
    Layout layout;
    std::string control = "", inter = "", sd = "", ave = "", icc = "";
    std::string message = ""; // empty: no message box
    std::string title = "Vantorel";
    Ctl focus = Ctl::cmdCalc;      // cmdCalc: the focus did not move
    std::vector<Ctl> emptied = {}; // input fields the command empties
    std::string num = kOld, clusters = kOld;
    std::string method = ""; // a typed method text; empty: the layout's own
    bool eng = true;
    std::string power = "80%", sig = "5%";
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class CalculateTest : public testing::TestWithParam<Case> {};

std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

TEST_P(CalculateTest, FollowsTheFixedOrder) {
    const Case& c = GetParam();
    fake::FakeWindow window;
    calc::Calculator calculator(window);
    calculator.Load(c.eng ? 1033 : 1031);
    ShowLayout(window, c.layout);
    window.SetListText(Ctl::cmbMethod, c.method.empty() ? MethodOf(c.layout) : c.method);
    window.SetListText(Ctl::cmbPower, c.power);
    window.SetListText(Ctl::cmbSig, c.sig);
    const std::vector<std::pair<Ctl, std::string>> inputs = {{Ctl::txtControl, c.control},
                                                             {Ctl::txtInter, c.inter},
                                                             {Ctl::txtsd, c.sd},
                                                             {Ctl::txtAve, c.ave},
                                                             {Ctl::txtICC, c.icc}};
    for (const auto& [field, text] : inputs) {
        window.SetText(field, text);
    }
    window.SetText(Ctl::txtNum, kOld);
    window.SetText(Ctl::txtNumClusters, kOld);
    window.SetFocus(Ctl::cmdCalc);

    calculator.cmdCalc_Click();

    if (c.message.empty()) {
        EXPECT_TRUE(window.Messages().empty()) << window.Messages().front().prompt;
    } else {
        EXPECT_EQ(window.Messages(),
                  (std::vector<fake::Message>{{c.message, calc::Buttons::Ok, c.title}}));
    }
    EXPECT_EQ(window.Focus(), c.focus) << calc::ControlName(window.Focus().value_or(Ctl::Line1));
    EXPECT_LE(window.FocusMoves().size(), 2u) << "the focus moves once at most";
    for (const auto& [field, text] : inputs) {
        const bool emptied =
            std::find(c.emptied.begin(), c.emptied.end(), field) != c.emptied.end();
        EXPECT_EQ(window.GetText(field), emptied ? "" : text) << calc::ControlName(field);
    }
    EXPECT_EQ(window.GetText(Ctl::txtNum), c.num);
    EXPECT_EQ(window.GetText(Ctl::txtNumClusters), c.clusters);
}

using L = Layout;

INSTANTIATE_TEST_SUITE_P(
    Refusals, CalculateTest,
    testing::Values(Case{.name = "EmptyControlBinary",
                         .layout = L::Binary,
                         .inter = "0.3",
                         .message = "Please enter a value for Control!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlClusterBinary",
                         .layout = L::ClusterBinary,
                         .message = "Please enter a value for Control!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlContinuous",
                         .layout = L::Continuous,
                         .message = "Please enter a value for mean difference!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlClusterContinuous",
                         .layout = L::ClusterContinuous,
                         .message = "Please enter a value for mean difference!",
                         .focus = Ctl::txtControl},
                    Case{.name = "BlankControlIsNotEmpty",
                         .layout = L::Binary,
                         .control = " ",
                         .message = "Control must be numeric!",
                         .focus = Ctl::txtControl},
                    Case{.name = "ControlReadBeforeIntervention",
                         .layout = L::Binary,
                         .control = "abc",
                         .message = "Control must be numeric!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyIntervention",
                         .layout = L::Binary,
                         .control = "0.2",
                         .message = "Please enter a proportion for Intervention!",
                         .focus = Ctl::txtInter},
                    Case{.name = "InterventionNotNumeric",
                         .layout = L::Binary,
                         .control = "0.2",
                         .inter = "abc",
                         .message = "Intervention must be a number between 0 and 1!",
                         .focus = Ctl::txtInter},
                    Case{.name = "ClusterInputsBeforeRanges",
                         .layout = L::ClusterBinary,
                         .control = "1.5",
                         .inter = "0.3",
                         .message = "Please enter a value for ICC!",
                         .focus = Ctl::txtICC},
                    Case{.name = "IccNotNumericIsKept",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "20",
                         .icc = "abc",
                         .message = "ICC must be a number between 0 and 1!",
                         .focus = Ctl::txtICC},
                    Case{.name = "IccOutOfRangeIsEmptied",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "20",
                         .icc = "1.5",
                         .message = "ICC must be a number between 0 and 1!",
                         .focus = Ctl::txtICC,
                         .emptied = {Ctl::txtICC}},
                    Case{.name = "NegativeIcc",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "2",
                         .ave = "20",
                         .icc = "-0.01",
                         .message = "ICC must be a number between 0 and 1!",
                         .focus = Ctl::txtICC,
                         .emptied = {Ctl::txtICC}},
                    Case{.name = "EmptyAve",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .icc = "0.05",
                         .message = "Please enter a value for Average cluster size!",
                         .focus = Ctl::txtAve},
                    Case{.name = "AveNotNumeric",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "abc",
                         .icc = "0.05",
                         .message = "Average cluster size must be a number!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "AveIsNotReadThroughTheExchange",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "20,5",
                         .icc = "0.05",
                         .message = "Average cluster size must be a number!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "AveZero",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "0",
                         .icc = "0.05",
                         .message = "Average cluster size must be at least 1!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "AveHalfRoundsToZero",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "0.5",
                         .icc = "0.05",
                         .message = "Average cluster size must be at least 1!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "AveNegative",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "2",
                         .ave = "-3",
                         .icc = "0.05",
                         .message = "Average cluster size must be at least 1!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "AveBeyond32Bits",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "2147483647.5",
                         .icc = "0.05",
                         .message = "Average cluster size is too large!",
                         .focus = Ctl::txtAve,
                         .emptied = {Ctl::txtAve}},
                    Case{.name = "ControlAboveOne",
                         .layout = L::Binary,
                         .control = "1.2",
                         .inter = "0.3",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtControl,
                         .emptied = {Ctl::txtControl}},
                    Case{.name = "InterventionAboveOne",
                         .layout = L::Binary,
                         .control = "0.2",
                         .inter = "1.3",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtInter,
                         .emptied = {Ctl::txtInter}},
                    Case{.name = "NegativeControl",
                         .layout = L::ClusterBinary,
                         .control = "-0.1",
                         .inter = "0.3",
                         .ave = "20",
                         .icc = "0.05",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtControl,
                         .emptied = {Ctl::txtControl}},
                    Case{.name = "EqualProportions",
                         .layout = L::Binary,
                         .control = "0.3",
                         .inter = "0.30",
                         .message = "The difference between the 2 proportions cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl},
                    Case{.name = "EqualProportionsInEitherMark",
                         .layout = L::Binary,
                         .control = "0,3",
                         .inter = "0.3",
                         .message = "The difference between the 2 proportions cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptySd",
                         .layout = L::Continuous,
                         .control = "1",
                         .message = "Please enter a value for standard deviation!",
                         .focus = Ctl::txtsd},
                    Case{.name = "SdNotNumeric",
                         .layout = L::Continuous,
                         .control = "1",
                         .sd = "abc",
                         .message = "SD must be numeric!",
                         .focus = Ctl::txtsd,
                         .num = ""},
                    Case{.name = "SdZero",
                         .layout = L::Continuous,
                         .control = "1",
                         .sd = "0,0",
                         .message = "SD cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtsd,
                         .num = ""},
                    Case{.name = "DifferenceZero",
                         .layout = L::Continuous,
                         .control = "0",
                         .sd = "2",
                         .message = "The mean difference cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "EmptySdCluster",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .ave = "20",
                         .icc = "0.05",
                         .message = "SD must be numeric!",
                         .focus = Ctl::txtsd,
                         .num = "",
                         .clusters = ""},
                    Case{.name = "SdZeroCluster",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "0",
                         .ave = "20",
                         .icc = "0.05",
                         .message = "SD cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtsd,
                         .num = "",
                         .clusters = ""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Results, CalculateTest,
    testing::Values(
        Case{.name = "OverviewExample",
             .layout = L::Binary,
             .control = "0.2",
             .inter = "0.3",
             .num = "293"},
        Case{.name = "Binary90And1",
             .layout = L::Binary,
             .control = "0.2",
             .inter = "0.3",
             .num = "556",
             .power = "90%",
             .sig = "1%"},
        Case{.name = "BinaryBounds", .layout = L::Binary, .control = "0", .inter = "1", .num = "2"},
        Case{.name = "BinaryCommaConvention",
             .layout = L::Binary,
             .control = "0,1",
             .inter = "0.2",
             .num = "199",
             .eng = false},
        Case{.name = "TypedPowerGivesZero",
             .layout = L::Binary,
             .control = "0.2",
             .inter = "0.3",
             .num = "144",
             .power = "85%"},
        Case{.name = "Continuous",
             .layout = L::Continuous,
             .control = "1",
             .sd = "2.1",
             .num = "133",
             .power = "90%",
             .sig = "1%"},
        Case{.name = "ContinuousCommaInPointConvention",
             .layout = L::Continuous,
             .control = "1",
             .sd = "2,1",
             .num = "70"},
        Case{.name = "ContinuousHalf",
             .layout = L::Continuous,
             .control = "0.5",
             .sd = "1",
             .num = "64"},
        Case{.name = "ClusterExample",
             .layout = L::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .ave = "20",
             .icc = "0.05",
             .num = "586",
             .clusters = "29"},
        Case{.name = "AveRoundsHalfDown",
             .layout = L::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .ave = "20.5",
             .icc = "0.05",
             .num = "586",
             .clusters = "29"},
        Case{.name = "AveRoundsHalfUp",
             .layout = L::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .ave = "21.5",
             .icc = "0.05",
             .num = "586",
             .clusters = "27"},
        Case{.name = "IccBoundsPass",
             .layout = L::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .ave = "20",
             .icc = "1",
             .num = "586",
             .clusters = "293"},
        Case{.name = "ClustersHalfToEvenDown",
             .layout = L::ClusterContinuous,
             .control = "1",
             .sd = "0.76",
             .ave = "2",
             .icc = "0.3",
             .num = "20",
             .clusters = "6"},
        Case{.name = "ClustersHalfToEvenUp",
             .layout = L::ClusterContinuous,
             .control = "1",
             .sd = "0.76",
             .ave = "2",
             .icc = "0.5",
             .num = "20",
             .clusters = "8"},
        Case{.name = "ClusterContinuousComma",
             .layout = L::ClusterContinuous,
             .control = "1",
             .sd = "2,1",
             .ave = "20",
             .icc = "0,05",
             .num = "140",
             .clusters = "7",
             .eng = false}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(TypedMethods, CalculateTest,
                         testing::Values(
                             // txtInter hidden and empty under a binary-family text: ends quietly.
                             Case{.name = "BinaryTextOverContinuousLayout",
                                  .layout = L::Continuous,
                                  .control = "0.2",
                                  .sd = "2",
                                  .method = "binary outcome"},
                             // A cluster method with no average cluster size read since start-up.
                             Case{.name = "ClusterTextWithoutClusterFields",
                                  .layout = L::Binary,
                                  .control = "0.2",
                                  .inter = "0.3",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "cluster sample (binary)"},
                             // The hidden txtsd cannot take the focus.
                             Case{.name = "ContinuousTextWithHiddenSd",
                                  .layout = L::Binary,
                                  .control = "0.2",
                                  .inter = "0.3",
                                  .message = "Please enter a value for standard deviation!",
                                  .method = "continuous outcome"},
                             Case{.name = "CapitalisedTextIsClusterContinuous",
                                  .layout = L::Continuous,
                                  .control = "1",
                                  .sd = "2",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "Binary outcome"}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    TooLarge, CalculateTest,
    testing::Values(Case{.name = "DifferenceUnderflows",
                         .layout = L::Binary,
                         .control = "1e-200",
                         .inter = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "NoCriticalValuesAndUnderflow",
                         .layout = L::Binary,
                         .control = "1e-200",
                         .inter = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = "",
                         .power = "",
                         .sig = ""},
                    Case{.name = "PlainAtTenToTheFifteen",
                         .layout = L::Continuous,
                         .control = "1e-7",
                         .sd = "1",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "PlainJustBelowTenToTheFifteen",
                         .layout = L::Continuous,
                         .control = "1",
                         .sd = "7000000",
                         .num = "768320000000001"},
                    Case{.name = "PerGroupBeyond32Bits",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "100000",
                         .ave = "1",
                         .icc = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = "",
                         .clusters = ""},
                    Case{.name = "TwiceNOverflows",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "10000",
                         .ave = "1",
                         .icc = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = "",
                         .clusters = ""},
                    Case{.name = "AdjustedBeyond32Bits",
                         .layout = L::ClusterBinary,
                         .control = "0.2",
                         .inter = "0.3",
                         .ave = "2147483647",
                         .icc = "1",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = "",
                         .clusters = ""}),
    CaseName);

// Variables a run does not read keep what an earlier run stored.
TEST(CalculateStateTest, HiddenFieldKeepsItsVariable) {
    fake::FakeWindow window;
    window.ShowStartupFields();
    calc::Calculator calculator(window);
    calculator.Load(2057);
    window.SetText(Ctl::txtControl, "0.2");
    window.SetText(Ctl::txtInter, "0.3");
    calculator.cmdCalc_Click();
    ASSERT_EQ(window.GetText(Ctl::txtNum), "293");

    ShowLayout(window, Layout::Continuous);
    window.SetListText(Ctl::cmbMethod, "continuous outcome");
    window.SetText(Ctl::txtControl, "1");
    window.SetText(Ctl::txtsd, "2.1");
    calculator.cmdCalc_Click();
    EXPECT_EQ(window.GetText(Ctl::txtNum), "70");
    EXPECT_EQ(calculator.state().Control, 1);
    EXPECT_EQ(calculator.state().Inter, 0.3);
    EXPECT_EQ(calculator.state().SepPos, 0u);
    EXPECT_EQ(calculator.state().NumText, "1");
}

TEST(CalculateStateTest, RefusalKeepsWhatEarlierStepsStored) {
    fake::FakeWindow window;
    window.ShowStartupFields();
    calc::Calculator calculator(window);
    calculator.Load(1033);
    window.SetText(Ctl::txtControl, "0,4");
    window.SetText(Ctl::txtInter, "7");
    calculator.cmdCalc_Click();
    EXPECT_EQ(calculator.state().Control, 0.4);
    EXPECT_EQ(calculator.state().Inter, 7);
    EXPECT_EQ(calculator.state().SepPos, 0u);
    EXPECT_EQ(calculator.state().NumText, "7");
}

} // namespace
