// vantorel-cli against the window core: for a table of inputs, the Calculate
// command on the fake window and the command line must give the same sizes,
// or the same refusal with the option it concerns.

#include "calc/calculator.h"
#include "calc/method.h"
#include "cli/run.h"
#include "fakewindow.h"
#include "figures.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using calc::Ctl;

// Sends the same inputs through calc::Calculator on a fake window and through cli::Run with
// --window, then compares the outcomes. The window is the reference: if it shows a message, the
// command line must refuse in the same words, otherwise the numbers must match. A Case holds raw
// text, which OnTheWindow types into fields and OnTheCommandLine turns into options, yielding an
// Answer and an Output. The order of M matters, since its values index both calc::kMethodTexts and
// kMethods. The last test works in reverse, replaying each row of a table printed by the command
// line on the window.
enum class M { Binary, Continuous, ClusterBinary, ClusterContinuous };

// Inputs stay as text so that blanks, foreign decimal marks and malformed numbers reach both sides
// unaltered. For the continuous methods, control holds the difference between means. An empty
// string means an empty field on the window and an absent option on the command line. The tables
// use designated initialisers, which must follow the order of declaration, and the last test fills
// the first nine members by position, so reordering members breaks both.
struct Case {
    const char* name;
    M method;
    std::string control = "", inter = "", sd = "", ave = "", icc = "";
    std::string power = "80", sig = "5";
    // True runs both sides under language identifier 1033 (US English), false under 1031 (German),
    // whose decimal mark is a comma.
    bool eng = true;
    // The option the refusal names, if the window refuses.
    std::string option = "";
};

// GoogleTest finds this through the argument's namespace and prints the case name in failure
// messages; without it the parameter would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

bool IsBinary(M m) {
    return m == M::Binary || m == M::ClusterBinary;
}
bool IsCluster(M m) {
    return m == M::ClusterBinary || m == M::ClusterContinuous;
}

// What the window shows: the result fields, or the message box.
struct Answer {
    // If message is not empty the window refused, and the test then ignores the other two.
    std::string num, clusters, message;
};

// Builds a new window and calculator on each call, so no text, message or result carries over from
// one case to the next.
Answer OnTheWindow(const Case& c) {
    fake::FakeWindow window;
    calc::Calculator calculator(window);
    calculator.Load(c.eng ? 1033 : 1031);
    const bool binary = IsBinary(c.method);
    const bool cluster = IsCluster(c.method);
    // Field visibility is set here directly from the method, before any text goes in. txtControl
    // is left alone because all four methods use it.
    window.ShowOrHide(Ctl::txtInter, binary);
    window.ShowOrHide(Ctl::txtsd, !binary);
    window.ShowOrHide(Ctl::txtAve, cluster);
    window.ShowOrHide(Ctl::txtICC, cluster);
    window.ShowOrHide(Ctl::txtNumClusters, cluster);
    // The enum value picks the list text, so M must list the methods in the same order as
    // calc::kMethodTexts.
    window.SetListText(Ctl::cmbMethod, calc::kMethodTexts[static_cast<std::size_t>(c.method)]);
    // The lists on the window hold percentages with their sign, such as 80%, while the command
    // line is given the bare 80.
    window.SetListText(Ctl::cmbPower, c.power + "%");
    window.SetListText(Ctl::cmbSig, c.sig + "%");
    window.SetText(Ctl::txtControl, c.control);
    window.SetText(Ctl::txtInter, c.inter);
    window.SetText(Ctl::txtsd, c.sd);
    window.SetText(Ctl::txtAve, c.ave);
    window.SetText(Ctl::txtICC, c.icc);
    // Stands for the user pressing Calculate. Every field has to be filled before this call, and
    // the results and messages are read after it.
    calculator.cmdCalc_Click();
    Answer a{window.GetText(Ctl::txtNum), window.GetText(Ctl::txtNumClusters), ""};
    if (!window.Messages().empty()) {
        // The first message is the one compared, matching a command line that reports a single
        // refusal.
        a.message = window.Messages().front().prompt;
    }
    return a;
}

struct Output {
    int status;
    std::string out, err;
};

Output OnTheCommandLine(const Case& c) {
    // Indexed by M, so the names must stay in the enum's order; a swap would compare two different
    // methods.
    static const char* const kMethods[] = {"binary", "continuous", "cluster-binary",
                                           "cluster-continuous"};
    // --window is essential here: the program's default mode uses exact quantiles and rounds up,
    // and would not be expected to match the window.
    std::vector<std::string> args = {kMethods[static_cast<int>(c.method)], "--window"};
    // Leaves out an option whose text is empty, which is how an untouched field is expressed. A
    // single blank is not empty and is passed on, so BlankControl expects the blank quoted in the
    // refusal while EmptyControl expects the option name alone.
    auto option = [&](const char* name, const std::string& value) {
        if (!value.empty()) {
            args.insert(args.end(), {name, value});
        }
    };
    if (IsBinary(c.method)) {
        option("--control", c.control);
        option("--intervention", c.inter);
    } else {
        // The same control text is passed as --difference here, which is why refusals of
        // continuous cases name that option.
        option("--difference", c.control);
        option("--sd", c.sd);
    }
    if (IsCluster(c.method)) {
        option("--cluster-size", c.ave);
        option("--icc", c.icc);
    }
    // Power and significance are always passed, as every case has a value for them. CSV output
    // lets the test look results up by column name.
    args.insert(args.end(), {"--power", c.power, "--sig", c.sig, "--format", "csv"});
    // The views point into the strings of args, so args must not be changed from here on and must
    // outlive the call to Run.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    const int status = cli::Run(views, c.eng ? 1033 : 1031, out, err);
    return {status, out.str(), err.str()};
}

// The value of a CSV column in the one data row.
std::string Column(const std::string& csv, const std::string& key) {
    // If no such cell is found the result is a marker such as <no n_per_group>, which makes the
    // comparison fail with a message that names the column.
    return clitest::FirstRowCell(csv, key).value_or("<no " + key + ">");
}

class WindowAnswersTest : public testing::TestWithParam<Case> {};

// One body serves both suites. What the window does, not which table the case stands in, decides
// which half of the checks runs.
TEST_P(WindowAnswersTest, SameAsTheWindow) {
    const Case& c = GetParam();
    const Answer window = OnTheWindow(c);
    const Output cli = OnTheCommandLine(c);
    if (!window.message.empty()) {
        EXPECT_EQ(cli.status, 2);
        EXPECT_EQ(cli.out, "");
        // The opening bracket is added here, but the closing one belongs to the case's option
        // text. For ControlNotNumeric the expected text ends in "(--control abc)", so a refusal
        // that dropped the rejected value would not match.
        const std::string expected = "vantorel-cli: " + window.message + " (" + c.option;
        // Compares the beginning of the error text, leaving free whatever follows the bracket. If
        // the text is shorter than expected, substr returns what there is and the comparison
        // fails.
        EXPECT_EQ(cli.err.substr(0, expected.size()), expected) << cli.err;
        EXPECT_EQ(cli.err.back(), '\n');
        // The first line break must also be the last character, so the refusal takes up exactly
        // one line.
        EXPECT_EQ(cli.err.find('\n'), cli.err.size() - 1) << "one line";
        return;
    }
    // A case that names an option is meant to be refused. Without this check, a window that began
    // to accept it would go on to compare sizes and could pass unnoticed.
    ASSERT_TRUE(c.option.empty()) << "the window accepts this case";
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(cli.err, "");
    // Rules out an empty result before the comparison, so that two blanks cannot count as
    // agreement.
    ASSERT_FALSE(window.num.empty());
    if (IsCluster(c.method)) {
        // In the cluster methods txtNum holds the total before the adjustment for clustering,
        // whereas in the other two it holds the size of one group, hence the different columns.
        EXPECT_EQ(Column(cli.out, "unadjusted_total"), window.num);
        EXPECT_EQ(Column(cli.out, "clusters_per_arm"), window.clusters);
    } else {
        EXPECT_EQ(Column(cli.out, "n_per_group"), window.num);
    }
}

// Rows the window must accept, among them limits such as proportions of 0 and 1, ICCs of 0 and 1,
// and a comma typed under US English. Cluster sizes 20.5 and 21.5 belong together: rounding halves
// to even gives 20 and 22, while rounding them up gives 21 and 22. A standard deviation of 7000000
// with a difference of 1 gives about 2·7.85·4.9e13 = 7.7e14 per group, just under 1e15; its
// counterpart PlainAtTenToTheFifteen reaches about 1.6e15 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Results, WindowAnswersTest,
    testing::Values(
        Case{.name = "Binary", .method = M::Binary, .control = "0.2", .inter = "0.3"},
        Case{.name = "BinaryExchanged", .method = M::Binary, .control = "0.3", .inter = "0.2"},
        Case{.name = "BinaryNinetyOne",
             .method = M::Binary,
             .control = "0.2",
             .inter = "0.3",
             .power = "90",
             .sig = "1"},
        Case{.name = "BinaryNinetyFiveOne",
             .method = M::Binary,
             .control = "0.2",
             .inter = "0.3",
             .power = "95",
             .sig = "1"},
        Case{.name = "BinaryTenTwenty", .method = M::Binary, .control = "0.1", .inter = "0.2"},
        Case{.name = "BinaryBounds", .method = M::Binary, .control = "0", .inter = "1"},
        Case{.name = "BinaryForeignMark", .method = M::Binary, .control = "0,2", .inter = "0.3"},
        Case{.name = "BinaryCommaLanguage",
             .method = M::Binary,
             .control = "0,2",
             .inter = "0.3",
             .eng = false},
        Case{.name = "BinaryBlanksSignExponent",
             .method = M::Binary,
             .control = " +2e-1 ",
             .inter = "0.3"},
        Case{.name = "Continuous",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "2.1",
             .power = "90",
             .sig = "1"},
        Case{.name = "ContinuousEightyFive",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "2.1"},
        Case{.name = "ContinuousHalf",
             .method = M::Continuous,
             .control = "0.5",
             .inter = "",
             .sd = "1"},
        Case{.name = "ContinuousNegative",
             .method = M::Continuous,
             .control = "-1",
             .inter = "",
             .sd = "-2.1"},
        Case{.name = "ContinuousForeignMark",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "2,1"},
        Case{.name = "ContinuousJustBelowTenToTheFifteen",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "7000000"},
        Case{.name = "Cluster",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "0.05"},
        Case{.name = "ClusterIccZero",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "0"},
        Case{.name = "ClusterIccOne",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "1"},
        Case{.name = "ClusterSizeOne",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "1",
             .icc = "0.5"},
        Case{.name = "ClusterSizeHalfDown",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20.5",
             .icc = "0.05"},
        Case{.name = "ClusterSizeHalfUp",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "21.5",
             .icc = "0.05"},
        Case{.name = "ClusterContinuous",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "2.1",
             .ave = "20",
             .icc = "0.05"},
        Case{.name = "ClustersHalfToEvenDown",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "0.76",
             .ave = "2",
             .icc = "0.3"},
        Case{.name = "ClustersHalfToEvenUp",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "0.76",
             .ave = "2",
             .icc = "0.5"}),
    [](const auto& param) { return std::string(param.param.name); });

// Some rows fix which complaint comes first: EmptyControlCluster lacks everything yet names
// --control, and IccBeforeProportions names the empty ICC although its control of 1.5 is out of
// range. Others pass each input check and fail in the arithmetic. In DifferenceUnderflows the
// square of 1e-200 is 1e-400, which a double holds as 0. PerGroupBeyond32Bits needs about
// 2·7.85·1e10 = 1.6e11 per group, above 2147483647. AdjustedBeyond32Bits has a cluster size that
// just fits, but an ICC of 1 multiplies the sample by that same number.
INSTANTIATE_TEST_SUITE_P(
    Refusals, WindowAnswersTest,
    testing::Values(
        Case{.name = "EmptyControl",
             .method = M::Binary,
             .control = "",
             .inter = "0.3",
             .option = "--control)"},
        Case{.name = "EmptyControlCluster", .method = M::ClusterBinary, .option = "--control)"},
        Case{.name = "EmptyDifference",
             .method = M::Continuous,
             .control = "",
             .inter = "",
             .sd = "2",
             .option = "--difference)"},
        Case{.name = "EmptyDifferenceCluster",
             .method = M::ClusterContinuous,
             .option = "--difference)"},
        Case{.name = "BlankControl",
             .method = M::Binary,
             .control = " ",
             .inter = "0.3",
             .option = "--control \" \")"},
        Case{.name = "ControlNotNumeric",
             .method = M::Binary,
             .control = "abc",
             .inter = "",
             .option = "--control abc)"},
        Case{.name = "ControlNan",
             .method = M::Binary,
             .control = "nan",
             .inter = "0.3",
             .option = "--control nan)"},
        Case{.name = "ControlInfinite",
             .method = M::Binary,
             .control = "inf",
             .inter = "0.3",
             .option = "--control inf)"},
        Case{.name = "ControlOverflows",
             .method = M::Binary,
             .control = "1e999",
             .inter = "0.3",
             .option = "--control 1e999)"},
        Case{.name = "EmptyIntervention",
             .method = M::Binary,
             .control = "0.2",
             .option = "--intervention)"},
        Case{.name = "InterventionNotNumeric",
             .method = M::Binary,
             .control = "0.2",
             .inter = "x",
             .option = "--intervention x)"},
        Case{.name = "EmptyIcc",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .option = "--icc)"},
        Case{.name = "IccNotNumeric",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "abc",
             .option = "--icc abc)"},
        Case{.name = "IccAboveOne",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "1.5",
             .option = "--icc 1.5)"},
        Case{.name = "IccBeforeProportions",
             .method = M::ClusterBinary,
             .control = "1.5",
             .inter = "0.3",
             .option = "--icc)"},
        Case{.name = "EmptyClusterSize",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "",
             .icc = "0.05",
             .option = "--cluster-size)"},
        Case{.name = "ClusterSizeNotNumeric",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "2",
             .ave = "abc",
             .icc = "0.05",
             .option = "--cluster-size abc)"},
        Case{.name = "ClusterSizeZero",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "0",
             .icc = "0.05",
             .option = "--cluster-size 0)"},
        Case{.name = "ClusterSizeBeyond32Bits",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "3e9",
             .icc = "0.05",
             .option = "--cluster-size 3e9)"},
        Case{.name = "ControlAboveOne",
             .method = M::Binary,
             .control = "1.2",
             .inter = "0.3",
             .option = "--control 1.2)"},
        Case{.name = "InterventionAboveOne",
             .method = M::Binary,
             .control = "0.2",
             .inter = "1.3",
             .option = "--intervention 1.3)"},
        Case{.name = "EqualProportions",
             .method = M::Binary,
             .control = "0.3",
             .inter = "0.30",
             .option = "--control 0.3)"},
        Case{.name = "EqualAcrossMarks",
             .method = M::ClusterBinary,
             .control = "0,3",
             .inter = "0.3",
             .sd = "",
             .ave = "20",
             .icc = "0.05",
             .option = "--control 0,3)"},
        Case{.name = "EmptySd", .method = M::Continuous, .control = "1", .option = "--sd)"},
        Case{.name = "EmptySdCluster",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "",
             .ave = "20",
             .icc = "0.05",
             .option = "--sd)"},
        Case{.name = "SdNotNumeric",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "abc",
             .option = "--sd abc)"},
        Case{.name = "SdZero",
             .method = M::Continuous,
             .control = "1",
             .inter = "",
             .sd = "0",
             .option = "--sd 0)"},
        Case{.name = "DifferenceZero",
             .method = M::Continuous,
             .control = "0",
             .inter = "",
             .sd = "1",
             .option = "--difference 0)"},
        Case{.name = "DifferenceUnderflows",
             .method = M::Binary,
             .control = "1e-200",
             .inter = "0",
             .option = "--control 1e-200)"},
        Case{.name = "PlainAtTenToTheFifteen",
             .method = M::Continuous,
             .control = "1e-7",
             .inter = "",
             .sd = "1",
             .option = "--difference 1e-7)"},
        Case{.name = "PerGroupBeyond32Bits",
             .method = M::ClusterContinuous,
             .control = "1",
             .inter = "",
             .sd = "100000",
             .ave = "1",
             .icc = "0",
             .option = "--difference 1)"},
        Case{.name = "AdjustedBeyond32Bits",
             .method = M::ClusterBinary,
             .control = "0.2",
             .inter = "0.3",
             .sd = "",
             .ave = "2147483647",
             .icc = "1",
             .option = "--control 0.2)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A table of scenarios gives, row for row, what the window gives for each.
TEST(WindowAnswersTable, EveryRowIsTheWindowsAnswer) {
    std::ostringstream out, err;
    // A range reads start:end:step with both ends included, so 5:50:15 stands for 5, 20, 35 and
    // 50, and a repeated option adds another value. The controls stop at 0.5, below both
    // interventions, so no combination has equal proportions.
    const std::vector<std::string_view> args = {
        "cluster-binary", "--window", "--control",      "0.05:0.5:0.05",
        "--intervention", "0.6",      "--intervention", "0.9",
        "--cluster-size", "5:50:15",  "--icc",          "0:0.2:0.1",
        "--power",        "80",       "--power",        "90",
        "--power",        "95",       "--sig",          "1",
        "--sig",          "5",        "--format",       "csv"};
    ASSERT_EQ(cli::Run(args, 1033, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line); // header
    int rows = 0;
    for (; std::getline(lines, line); ++rows) {
        const auto cells = clitest::CsvCells(line);
        // Must stop the test on a mismatch, because cells are read by position up to index 16
        // below.
        ASSERT_EQ(cells.size(), 17u) << line;
        // Cells 1 to 6 repeat the row's inputs, which are typed into the window as printed. The
        // empty string fills sd, and the language keeps its default of 1033, the one given to Run
        // above.
        Case c{"row",    M::ClusterBinary, cells[1], cells[2], "",
               cells[3], cells[4],         cells[5], cells[6]};
        const Answer window = OnTheWindow(c);
        // Cell 16 is the total before adjustment for clustering and cell 14 the clusters per arm,
        // so a new column ahead of them shifts these indices.
        EXPECT_EQ(cells[16], window.num) << line;
        EXPECT_EQ(cells[14], window.clusters) << line;
    }
    // Controls, interventions, cluster sizes, ICCs, powers and significance levels multiply to
    // 1440 rows. The count catches a table that is cut short or empty, for which the loop alone
    // would pass.
    EXPECT_EQ(rows, 10 * 2 * 4 * 3 * 3 * 2);
}

} // namespace
