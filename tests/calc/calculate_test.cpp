// The Calculate command on the fake window: the order of its checks, each
// refusal with its message, title, emptying and focus, and the results.

#include "calc/calculate.h"
#include "calc/calculator.h"
#include "calc/formulas.h"
#include "calc/method.h"
#include "calc/window.h"
#include "fakewindow.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using calc::Ctl;

// The layouts follow the methods: each shows the fields of its method's
// inputs, and the cluster methods txtNumClusters.
using Layout = calc::Method;

// The enum value is used directly as an index, so the enumerators of calc::Method and the entries
// of kMethodTexts must stay in the same order. A reordering of one alone would make the cases type
// the text of another method.
std::string_view MethodOf(Layout layout) {
    return calc::kMethodTexts[static_cast<std::size_t>(layout)];
}

// Sets the visibility of the fields that differ between the methods, and nothing else: texts stay
// as they are, and txtControl is not touched because it is not one of the varying inputs. Calling
// it again on the same window switches the layout, as the state test below does between two runs.
void ShowLayout(fake::FakeWindow& w, Layout layout) {
    using calc::Input;
    // Each field is set explicitly to shown or hidden, so the outcome does not depend on which
    // fields an earlier layout or the start-up left visible.
    for (const Input input : {Input::Intervention, Input::Sd, Input::ClusterSize, Input::Icc}) {
        w.ShowOrHide(calc::FieldOf(input), calc::Takes(layout, input));
    }
    w.ShowOrHide(Ctl::txtNumClusters, calc::IsCluster(layout));
}

// No calculation can produce this text, which lets a case tell three outcomes apart: "old" means
// the command left the field alone, an empty text means it cleared the field, and a number means
// it wrote a result.
constexpr const char* kOld = "old"; // a result on view before Calculate

// One run of the command: what is typed, then what must be seen afterwards. The defaults describe
// a run that shows no message, moves no focus, empties no input and leaves both results alone, so
// a case names only what differs. A plain method's result case therefore also checks that
// txtNumClusters still reads "old". The cases use designated initializers, which must follow the
// order of declaration here, so moving a member means reordering the cases that name it.
struct Case {
    const char* name;
    Layout layout;
    std::string control = "", inter = "", sd = "", ave = "", icc = "";
    std::string message = ""; // empty: no message box
    std::string title = std::string(calc::kAppTitle);
    Ctl focus = Ctl::cmdCalc;      // cmdCalc: the focus did not move
    std::vector<Ctl> emptied = {}; // input fields the command empties
    std::string num = kOld, clusters = kOld;
    std::string method = ""; // a typed method text; empty: the layout's own
    bool eng = true;
    std::string power = std::string(calc::kPower80), sig = std::string(calc::kSignificance5);
};

// GoogleTest prints the parameter of a failing test. With this operator it prints the case's name
// in place of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// The fixture holds nothing: the test builds its own window and calculator for each case, so no
// stored variable or text can pass from one case to the next.
class CalculateTest : public testing::TestWithParam<Case> {};

// GoogleTest makes this part of the test's name, so each name must be unique within its suite and
// hold only letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Runs one case in three stages: set up the window as a user would have left it, click Calculate
// once, then compare everything the command may have changed. The message, the focus, the inputs
// and both results are compared in every case, so a refusal that also alters a result, or a result
// that also alters an input, fails.
TEST_P(CalculateTest, FollowsTheFixedOrder) {
    const Case& c = GetParam();
    fake::FakeWindow window;
    calc::Calculator calculator(window);
    // The two identifiers select the number convention: 1033 the decimal point, 1031 the decimal
    // comma. Loading comes before the layout and the texts are set, so whatever it puts on the
    // window, the values of the case are the ones that stand when Calculate is clicked.
    calculator.Load(c.eng ? 1033 : 1031);
    ShowLayout(window, c.layout);
    // The conditional has the type std::string_view, since a std::string converts to a view
    // implicitly but not the other way round. The view stays valid because it refers either to the
    // constant texts or to the case itself, not to a temporary.
    window.SetListText(Ctl::cmbMethod, c.method.empty() ? MethodOf(c.layout) : c.method);
    window.SetListText(Ctl::cmbPower, c.power);
    window.SetListText(Ctl::cmbSig, c.sig);
    // The list is used twice: to fill the fields now and to compare them after the click. Keeping
    // field and text together means that both loops cover the same five inputs.
    const std::vector<std::pair<Ctl, std::string>> inputs = {{Ctl::txtControl, c.control},
                                                             {Ctl::txtInter, c.inter},
                                                             {Ctl::txtsd, c.sd},
                                                             {Ctl::txtAve, c.ave},
                                                             {Ctl::txtICC, c.icc}};
    // Hidden fields are filled as well, with the case's text or with an empty one. The command may
    // thus meet an empty field that the user cannot see, which is what some of the typed-method
    // cases rely on.
    for (const auto& [field, text] : inputs) {
        window.SetText(field, text);
    }
    // Both results get the marker, also in layouts that hide txtNumClusters, so that a plain
    // method writing or clearing the cluster count would be noticed.
    window.SetText(Ctl::txtNum, kOld);
    window.SetText(Ctl::txtNumClusters, kOld);
    // A click leaves the focus on the button. Starting there makes cmdCalc the expected focus of a
    // run that moves it nowhere, and this call is itself the first entry in the recorded focus
    // moves.
    window.SetFocus(Ctl::cmdCalc);

    calculator.cmdCalc_Click();

    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one message, so calling front() here never touches an empty list.
    if (c.message.empty()) {
        EXPECT_TRUE(window.Messages().empty()) << window.Messages().front().prompt;
    } else {
        // Comparing the whole list, not just its last entry, requires exactly one message box with
        // the right prompt, buttons and title. A command that went on after a refusal and showed a
        // second message would fail here.
        EXPECT_EQ(window.Messages(),
                  (std::vector<fake::Message>{{c.message, calc::Buttons::Ok, c.title}}));
    }
    // The focus is optional, so a window without any focus also fails the comparison. The fallback
    // to Line1 serves only to give the failure text a control to name in that situation.
    EXPECT_EQ(window.Focus(), c.focus) << calc::ControlName(window.Focus().value_or(Ctl::Line1));
    // Two entries are allowed because the setup made the first. That leaves the command one move,
    // so it cannot reach the right field by way of another one.
    EXPECT_LE(window.FocusMoves().size(), 2u) << "the focus moves once at most";
    // Each input must be either empty, if the case lists it, or exactly as typed. The second half
    // matters for texts with the other decimal mark: "0,3" may be read as 0.3 but must not be
    // rewritten in the field.
    for (const auto& [field, text] : inputs) {
        const bool emptied =
            std::find(c.emptied.begin(), c.emptied.end(), field) != c.emptied.end();
        EXPECT_EQ(window.GetText(field), emptied ? "" : text) << calc::ControlName(field);
    }
    // These two are compared as text, so the way a large number is written counts as well:
    // 768320000000001 must appear with all its digits and without an exponent.
    EXPECT_EQ(window.GetText(Ctl::txtNum), c.num);
    EXPECT_EQ(window.GetText(Ctl::txtNumClusters), c.clusters);
}

using L = Layout;

// Inputs with two faults fix the order of the checks. With control 1.5 and both cluster inputs
// empty, the ICC message comes first, so missing cluster inputs are reported before ranges, and
// ICC before cluster size. Most early refusals leave the old result; once the standard deviation
// is being read in a continuous calculation, txtNum is already empty, and under a cluster method
// txtNumClusters too. The size rounds half to even before its limits are tested: 0.5 becomes 0 and
// is too small, 2147483647.5 becomes 2147483648 and is one too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CalculateTest,
    testing::Values(Case{.name = "EmptyControlBinary",
                         .layout = L::BinaryOutcome,
                         .inter = "0.3",
                         .message = "Please enter a value for Control!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlClusterBinary",
                         .layout = L::ClusterBinary,
                         .message = "Please enter a value for Control!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlContinuous",
                         .layout = L::ContinuousOutcome,
                         .message = "Please enter a value for mean difference!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyControlClusterContinuous",
                         .layout = L::ClusterContinuous,
                         .message = "Please enter a value for mean difference!",
                         .focus = Ctl::txtControl},
                    Case{.name = "BlankControlIsNotEmpty",
                         .layout = L::BinaryOutcome,
                         .control = " ",
                         .message = "Control must be numeric!",
                         .focus = Ctl::txtControl},
                    Case{.name = "ControlReadBeforeIntervention",
                         .layout = L::BinaryOutcome,
                         .control = "abc",
                         .message = "Control must be numeric!",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptyIntervention",
                         .layout = L::BinaryOutcome,
                         .control = "0.2",
                         .message = "Please enter a proportion for Intervention!",
                         .focus = Ctl::txtInter},
                    Case{.name = "InterventionNotNumeric",
                         .layout = L::BinaryOutcome,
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
                         .layout = L::BinaryOutcome,
                         .control = "1.2",
                         .inter = "0.3",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtControl,
                         .emptied = {Ctl::txtControl}},
                    Case{.name = "InterventionAboveOne",
                         .layout = L::BinaryOutcome,
                         .control = "0.2",
                         .inter = "1.3",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtInter,
                         .emptied = {Ctl::txtInter}},
                    // One refusal only, about the first field out of range.
                    Case{.name = "BothProportionsOutOfRange",
                         .layout = L::BinaryOutcome,
                         .control = "1.2",
                         .inter = "-0.3",
                         .message = "Proportions must be between 0 and 1!",
                         .focus = Ctl::txtControl,
                         .emptied = {Ctl::txtControl}},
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
                         .layout = L::BinaryOutcome,
                         .control = "0.3",
                         .inter = "0.30",
                         .message = "The difference between the 2 proportions cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl},
                    Case{.name = "EqualProportionsInEitherMark",
                         .layout = L::BinaryOutcome,
                         .control = "0,3",
                         .inter = "0.3",
                         .message = "The difference between the 2 proportions cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl},
                    Case{.name = "EmptySd",
                         .layout = L::ContinuousOutcome,
                         .control = "1",
                         .message = "Please enter a value for standard deviation!",
                         .focus = Ctl::txtsd},
                    Case{.name = "SdNotNumeric",
                         .layout = L::ContinuousOutcome,
                         .control = "1",
                         .sd = "abc",
                         .message = "SD must be numeric!",
                         .focus = Ctl::txtsd,
                         .num = ""},
                    Case{.name = "SdZero",
                         .layout = L::ContinuousOutcome,
                         .control = "1",
                         .sd = "0,0",
                         .message = "SD cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtsd,
                         .num = ""},
                    Case{.name = "DifferenceZero",
                         .layout = L::ContinuousOutcome,
                         .control = "0",
                         .sd = "2",
                         .message = "The mean difference cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    // Both divisors zero: the standard deviation is refused first.
                    Case{.name = "DifferenceAndSdZero",
                         .layout = L::ContinuousOutcome,
                         .control = "0",
                         .sd = "0",
                         .message = "SD cannot be zero!",
                         .title = "Divide by zero",
                         .focus = Ctl::txtsd,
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

INSTANTIATE_TEST_SUITE_P(Results, CalculateTest,
                         testing::Values(Case{.name = "OverviewExample",
                                              .layout = L::BinaryOutcome,
                                              .control = "0.2",
                                              .inter = "0.3",
                                              .num = "293"},
                                         Case{.name = "Binary90And1",
                                              .layout = L::BinaryOutcome,
                                              .control = "0.2",
                                              .inter = "0.3",
                                              .num = "556",
                                              .power = std::string(calc::kPower90),
                                              .sig = std::string(calc::kSignificance1)},
                                         Case{.name = "BinaryBounds",
                                              .layout = L::BinaryOutcome,
                                              .control = "0",
                                              .inter = "1",
                                              .num = "2"},
                                         Case{.name = "ControlAtOne",
                                              .layout = L::BinaryOutcome,
                                              .control = "1",
                                              .inter = "0",
                                              .num = "2"},
                                         Case{.name = "BinaryCommaConvention",
                                              .layout = L::BinaryOutcome,
                                              .control = "0,1",
                                              .inter = "0.2",
                                              .num = "199",
                                              .eng = false},
                                         Case{.name = "TypedPowerGivesZero",
                                              .layout = L::BinaryOutcome,
                                              .control = "0.2",
                                              .inter = "0.3",
                                              .num = "144",
                                              .power = "85%"},
                                         Case{.name = "Continuous",
                                              .layout = L::ContinuousOutcome,
                                              .control = "1",
                                              .sd = "2.1",
                                              .num = "133",
                                              .power = std::string(calc::kPower90),
                                              .sig = std::string(calc::kSignificance1)},
                                         Case{.name = "ContinuousCommaInPointConvention",
                                              .layout = L::ContinuousOutcome,
                                              .control = "1",
                                              .sd = "2,1",
                                              .num = "70"},
                                         Case{.name = "ContinuousHalf",
                                              .layout = L::ContinuousOutcome,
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
                                         // 19 participants in clusters of 500: never 0 clusters.
                                         Case{.name = "LargeClustersGiveOneClusterAtLeast",
                                              .layout = L::ClusterBinary,
                                              .control = "0.1",
                                              .inter = "0.5",
                                              .ave = "500",
                                              .icc = "0",
                                              .num = "38",
                                              .clusters = "1"},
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

// Here the method follows the typed text while the visible fields follow the layout, so the two
// can disagree. A cluster text over a plain layout finds the cluster size still at its starting
// value and refuses it as below 1; the focus stays on the button because txtAve is hidden.
// Matching is exact: a capital letter or a trailing blank is enough to miss a plain method. The
// first case expects no message and the old results, which shows that a run can stop without
// telling the user.
INSTANTIATE_TEST_SUITE_P(TypedMethods, CalculateTest,
                         testing::Values(
                             // txtInter hidden and empty under a binary-family text: ends quietly.
                             Case{.name = "BinaryTextOverContinuousLayout",
                                  .layout = L::ContinuousOutcome,
                                  .control = "0.2",
                                  .sd = "2",
                                  .method = std::string(calc::kBinaryOutcome)},
                             // A cluster method with no average cluster size read since start-up.
                             Case{.name = "ClusterTextWithoutClusterFields",
                                  .layout = L::BinaryOutcome,
                                  .control = "0.2",
                                  .inter = "0.3",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = std::string(calc::kClusterBinary)},
                             // Any other text with "binary" in it is the cluster method.
                             Case{.name = "BareBinaryIsClusterBinary",
                                  .layout = L::BinaryOutcome,
                                  .control = "0.2",
                                  .inter = "0.3",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "binary"},
                             // The shown txtInter is checked under any method text, once.
                             Case{.name = "ContinuousTextWithInterventionOutOfRange",
                                  .layout = L::BinaryOutcome,
                                  .control = "0.2",
                                  .inter = "1.5",
                                  .message = "Proportions must be between 0 and 1!",
                                  .focus = Ctl::txtInter,
                                  .emptied = {Ctl::txtInter},
                                  .method = std::string(calc::kContinuousOutcome)},
                             // The hidden txtsd cannot take the focus.
                             Case{.name = "ContinuousTextWithHiddenSd",
                                  .layout = L::BinaryOutcome,
                                  .control = "0.2",
                                  .inter = "0.3",
                                  .message = "Please enter a value for standard deviation!",
                                  .method = std::string(calc::kContinuousOutcome)},
                             Case{.name = "CapitalisedTextIsClusterContinuous",
                                  .layout = L::ContinuousOutcome,
                                  .control = "1",
                                  .sd = "2",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "Binary outcome"},
                             // Texts that sort after the method text are no closer to it.
                             Case{.name = "TrailingBlankIsClusterContinuous",
                                  .layout = L::ContinuousOutcome,
                                  .control = "1",
                                  .sd = "2",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "continuous outcome "},
                             Case{.name = "TextSortingLastIsClusterContinuous",
                                  .layout = L::ContinuousOutcome,
                                  .control = "1",
                                  .sd = "2",
                                  .message = "Average cluster size must be at least 1!",
                                  .num = "",
                                  .clusters = "",
                                  .method = "zzz"}),
                         CaseName);

// There are two limits. A plain size is refused from 10^15 on: a difference of 1e-7 with deviation
// 1 gives about 1.568e15. In the cluster methods the size, its double and the adjusted size must
// each fit 32 bits: deviation 10000 gives 1568000001, which fits, but twice that does not, and a
// design effect of 2147483647 is too much for 293. Squaring 1e-200 underflows to zero, so the
// first case divides by zero; with no critical values either, the quotient is zero over zero,
// which must be refused as well although it compares as neither large nor small.
INSTANTIATE_TEST_SUITE_P(
    TooLarge, CalculateTest,
    testing::Values(Case{.name = "DifferenceUnderflows",
                         .layout = L::BinaryOutcome,
                         .control = "1e-200",
                         .inter = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "NoCriticalValuesAndUnderflow",
                         .layout = L::BinaryOutcome,
                         .control = "1e-200",
                         .inter = "0",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = "",
                         .power = "",
                         .sig = ""},
                    Case{.name = "PlainAtTenToTheFifteen",
                         .layout = L::ContinuousOutcome,
                         .control = "1e-7",
                         .sd = "1",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "PlainExactlyTenToTheFifteen",
                         .layout = L::ContinuousOutcome,
                         .control = "1",
                         .sd = "7985957.062499244",
                         .message = "The sample size is too large to calculate!",
                         .focus = Ctl::txtControl,
                         .num = ""},
                    Case{.name = "PlainJustBelowTenToTheFifteen",
                         .layout = L::ContinuousOutcome,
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
                    // The largest n whose 2 * n fits 32 bits: shown.
                    Case{.name = "LargestClusterN",
                         .layout = L::ClusterContinuous,
                         .control = "1",
                         .sd = "8275.169635490742",
                         .ave = "1",
                         .icc = "0",
                         .num = "2147483646",
                         .clusters = "1073741823"},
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
    // One window and one calculator serve both runs, unlike in the table of cases above, because
    // the point is what the calculator carries over from the first run to the second.
    fake::FakeWindow window;
    window.ShowStartupFields();
    calc::Calculator calculator(window);
    // 2057 is another English identifier that uses the decimal point. No method, power or level is
    // typed before the first click, so the 293 below also depends on the choices in place after
    // loading: the binary method at 80% and 5%.
    calculator.Load(2057);
    window.SetText(Ctl::txtControl, "0.2");
    window.SetText(Ctl::txtInter, "0.3");
    calculator.cmdCalc_Click();
    // An assertion and not an expectation: if the first run did not finish, nothing was stored for
    // the second to keep and the checks after it would mean nothing.
    ASSERT_EQ(window.GetText(Ctl::txtNum), "293");

    // This hides txtInter and shows txtsd. The method text has to be changed separately, since the
    // layout helper does not touch the list.
    ShowLayout(window, Layout::ContinuousOutcome);
    window.SetListText(Ctl::cmbMethod, calc::kContinuousOutcome);
    window.SetText(Ctl::txtControl, "1");
    window.SetText(Ctl::txtsd, "2.1");
    calculator.cmdCalc_Click();
    // With 1.96 and 0.84 as critical values, 2 * 2.1 * 2.1 * 7.84 is 69.15; a quarter of 1.96
    // squared adds 0.96, and 70.11 is shown as 70. This shows that the second run used the new
    // inputs and finished.
    EXPECT_EQ(window.GetText(Ctl::txtNum), "70");
    EXPECT_EQ(calculator.state().Control, 1);
    // The continuous run has no use for the intervention proportion, so the value of the binary
    // run is still there. A later run can meet it again, which is why the state must not be
    // cleared at the start of a click.
    EXPECT_EQ(calculator.state().Inter, 0.3);
    EXPECT_EQ(calculator.state().SepPos, 0u);
    // The text left behind is that of txtControl, although "2.1" was read from txtsd after it.
    // Reading the standard deviation therefore does not pass through this variable, and SepPos
    // likewise describes the "1".
    EXPECT_EQ(calculator.state().NumText, "1");
}

TEST(CalculateStateTest, RefusalKeepsWhatEarlierStepsStored) {
    fake::FakeWindow window;
    window.ShowStartupFields();
    calc::Calculator calculator(window);
    calculator.Load(1033);
    // The control value is valid and written with the other decimal mark; the intervention is a
    // number but no proportion. The run thus gets through reading both fields and stops only at
    // the range check.
    window.SetText(Ctl::txtControl, "0,4");
    window.SetText(Ctl::txtInter, "7");
    calculator.cmdCalc_Click();
    EXPECT_EQ(calculator.state().Control, 0.4);
    // The value is stored as soon as the text has been read, before its range is tested, so an
    // out-of-range 7 stays in the state even though the run was refused.
    EXPECT_EQ(calculator.state().Inter, 7);
    // SepPos and NumText are shared by the fields read through them, and the last one read wins.
    // The "7" has no separator, so nothing remains of the comma found in "0,4".
    EXPECT_EQ(calculator.state().SepPos, 0u);
    EXPECT_EQ(calculator.state().NumText, "7");
}

// The command's two functions, called as the command line and the web page
// call them: values in, values out, no window.
TEST(CheckInputsTest, GivesTheRefusalAndTheStateTheStepsBeforeItLeft) {
    // The starting state is set by hand in place of a call to Load. Ave gets a value other than
    // its starting one, so that a kept variable can be told from one that was reset.
    calc::State state;
    state.Eng = true;
    state.Ave = 20;
    // CheckInputs takes the texts together with flags for the visible fields, and returns the
    // outcome and the resulting state side by side. The caller has to take the state from the
    // result even after a refusal, because the values read before the refusal are in it.
    const calc::Checked checked = calc::CheckInputs({.method = std::string(calc::kBinaryOutcome),
                                                     .control = "0,4",
                                                     .inter = "7",
                                                     .interShown = true},
                                                    state);
    // std::get throws if the outcome holds the inputs instead, which fails the test. The refusal
    // only describes what is to happen: emptiesField asks the caller to clear the field, since
    // there is no window here to do it on. The title is not named, so it must equal the default.
    EXPECT_EQ(std::get<calc::Refusal>(checked.outcome),
              (calc::Refusal{.message = "Proportions must be between 0 and 1!",
                             .field = Ctl::txtInter,
                             .emptiesField = true}));
    EXPECT_EQ(checked.state.Control, 0.4);
    EXPECT_EQ(checked.state.Inter, 7);
    EXPECT_EQ(checked.state.Ave, 20) << "a hidden field keeps its variable";
}

TEST(CheckInputsTest, GivesTheInputsAsNumbers) {
    calc::State state;
    // With Eng false the decimal comma is the convention, yet the texts below mix both marks.
    // "0,5" and "2.1" must both be understood, whichever mark the user's language prefers.
    state.Eng = false;
    const calc::Checked checked =
        calc::CheckInputs({.method = std::string(calc::kClusterContinuous),
                           .control = "0,5",
                           .sd = "2.1",
                           .ave = "20,4",
                           .icc = "0.05",
                           .iccShown = true},
                          state);
    // The reference points into checked, which lives until the end of the test. It must not be
    // taken from a temporary result.
    const auto& inputs = std::get<calc::Inputs>(checked.outcome);
    EXPECT_EQ(inputs.method, calc::Method::ClusterContinuous);
    EXPECT_EQ(inputs.control, 0.5);
    EXPECT_EQ(inputs.sd, 2.1);
    // "20,4" counts as a number under the comma convention and rounds to 20, whereas "20,5" is
    // refused as not numeric under the point convention in the table above. The cluster size
    // depends on the language in a way the other inputs do not. Only iccShown is set, and both
    // cluster inputs are read.
    EXPECT_EQ(inputs.ave, 20);
    EXPECT_EQ(inputs.icc, 0.05);
}

TEST(ComputeSizesTest, FollowsTheWindowsClusterChainUnderEitherRounding) {
    // These are the inputs of the ClusterExample case, so each intermediate value can be checked
    // here against the 586 and 29 that the window shows for them.
    const calc::Inputs inputs{.method = calc::Method::ClusterBinary,
                              .control = 0.2,
                              .inter = 0.3,
                              .ave = 20,
                              .icc = 0.05};
    // The critical values are looked up from the same percentage texts the window offers. They are
    // a separate argument, so one set of inputs can be sized with other values.
    const calc::CriticalValues z = calc::WindowCriticalValues("80%", "5%");
    const auto nearest =
        std::get<calc::Sizes>(calc::ComputeSizes(inputs, z, calc::Rounding::HalfEven));
    // 1.96 * sqrt(0.375) + 0.84 * sqrt(0.37) is about 1.7112; its square divided by the squared
    // difference, 0.01, gives 292.82. The tolerance of 0.005 reflects the two decimals written
    // here.
    EXPECT_NEAR(nearest.fraction, 292.82, 0.005);
    EXPECT_EQ(nearest.perGroup, 293);
    EXPECT_DOUBLE_EQ(nearest.designEffect, 1.95);
    // The design effect multiplies the size already rounded: 293 * 1.95 = 571.35. Using the
    // fraction would give about 571.00 instead, and then rounding up could yield a different
    // count.
    EXPECT_DOUBLE_EQ(nearest.adjusted, 571.35);
    EXPECT_EQ(nearest.adjustedRounded, 571);
    // Twice the unadjusted 293, not twice the adjusted 571: this is the number the window shows in
    // txtNum for a cluster method.
    EXPECT_EQ(nearest.both, 586);
    EXPECT_EQ(nearest.clusters, 29); // 28.55
    const auto up = std::get<calc::Sizes>(calc::ComputeSizes(inputs, z, calc::Rounding::Up));
    // 292.82 becomes 293 under both roundings, so the two chains part only at the adjusted size,
    // where 571.35 goes up to 572. The clusters meet again at 29, because both 28.55 and 28.6 lie
    // closer to 29 and below it.
    EXPECT_EQ(up.perGroup, 293);
    EXPECT_EQ(up.adjustedRounded, 572);
    EXPECT_EQ(up.clusters, 29); // 28.6
}

TEST(ComputeSizesTest, RefusesWhatTheResultFieldsCannotShow) {
    const calc::CriticalValues z = calc::WindowCriticalValues("80%", "5%");
    // A difference of 1e-7 puts the size near 1.568e15, above the limit of 10^15 for the plain
    // methods. The outcome is a TooLarge value and not an exception, so callers must look at which
    // alternative they got before reading sizes.
    const calc::Inputs plain{.method = calc::Method::ContinuousOutcome, .control = 1e-7, .sd = 1};
    EXPECT_TRUE(std::holds_alternative<calc::TooLarge>(
        calc::ComputeSizes(plain, z, calc::Rounding::HalfEven)));
    // About 15.68 million per group fits 32 bits, and so does its double. The design effect of 1 +
    // 999 * 1 = 1000 lifts the adjusted size to some 15.68 billion, which does not, so the refusal
    // has to come from the adjusted size. It applies when rounding up just as it does when
    // rounding to the nearest.
    const calc::Inputs cluster{
        .method = calc::Method::ClusterContinuous, .control = 1e-3, .sd = 1, .ave = 1000, .icc = 1};
    EXPECT_TRUE(
        std::holds_alternative<calc::TooLarge>(calc::ComputeSizes(cluster, z, calc::Rounding::Up)));
}

} // namespace
