// The command line's own rules: bad input of every kind, ranges and lists,
// the order of the rows and the output formats.

#include "cli/arguments.h"
#include "cli/run.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Output {
    int status;
    std::string out, err;
};

Output RunCli(const std::vector<std::string>& args, std::int32_t language = 1033,
              std::size_t maxRows = cli::kMaxRows) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    const int status = cli::Run(views, language, out, err, maxRows);
    return {status, out.str(), err.str()};
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    std::string message; // what the one line must hold
};

std::ostream& operator<<(std::ostream& os, const BadCase& c) {
    return os << c.name;
}

class BadInputTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadInputTest, OneLineAndStatusTwo) {
    const BadCase& c = GetParam();
    const Output o = RunCli(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.rfind("vantorel-cli: ", 0), 0u) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
}

const std::string kTwoBillion = "0:2000000:1";

INSTANTIATE_TEST_SUITE_P(
    Refused, BadInputTest,
    testing::Values(
        BadCase{"NoArguments", {}, "no method given"},
        BadCase{"NoMethod", {"--control", "0.2"}, "no method given"},
        BadCase{"UnknownMethod", {"binomial"}, "unknown method 'binomial'"},
        BadCase{"TwoMethods", {"binary", "continuous"}, "unexpected argument 'continuous'"},
        BadCase{"UnknownOption", {"binary", "--contrl", "0.2"}, "unknown option '--contrl'"},
        BadCase{"SingleDash", {"binary", "-c", "0.2"}, "unknown option '-c'"},
        BadCase{"MissingValue",
                {"binary", "--control", "0.2", "--intervention"},
                "option --intervention needs a value"},
        BadCase{"FlagWithValue", {"binary", "--explain=yes"}, "--explain takes no value"},
        BadCase{
            "NotTaken", {"binary", "--control", "0.2", "--sd", "1"}, "binary does not take --sd"},
        BadCase{"ClusterInputNotTaken",
                {"continuous", "--icc", "0.1"},
                "continuous does not take --icc"},
        BadCase{"ControlNotTaken",
                {"cluster-continuous", "--control", "0.1"},
                "cluster-continuous does not take --control"},
        BadCase{"NotClusters", {"binary", "--clusters", "5"}, "takes --n"},
        BadCase{"NotN", {"cluster-binary", "--n", "5"}, "takes --clusters"},
        BadCase{
            "ThreeGiven",
            {"binary", "--control", "0.2", "--intervention", "0.3", "--n", "9", "--power", "80"},
            "leave out --intervention"},
        BadCase{"StepZero", {"binary", "--control", "0.1:0.5:0"}, "has a step of 0"},
        BadCase{"WrongSign", {"binary", "--control", "0.5:0.1:0.1"}, "the step has the wrong sign"},
        BadCase{"WrongSignDown", {"binary", "--control", "0.1:0.5:-0.1"}, "wrong sign"},
        BadCase{"RangeOfTwo", {"binary", "--control", "0.1:0.5"}, "is not a range FROM:TO:STEP"},
        BadCase{"RangeOfFour", {"binary", "--control", "0:1:0.1:2"}, "is not a range"},
        BadCase{"RangeNotNumbers", {"binary", "--control", "a:1:0.1"}, "'a' in the range"},
        BadCase{"RangeNan", {"binary", "--power", "nan:1:1"}, "is not a number"},
        BadCase{"RangeInfinite", {"binary", "--control", "0:1e999:1"}, "is not a number"},
        BadCase{"RangeHuge", {"binary", "--control", "0:1e300:1e-300"}, "more than 1000000"},
        BadCase{"RangeTiny", {"binary", "--control", "0:1:5e-324"}, "more than 1000000"},
        BadCase{"TooManyRows",
                {"binary", "--control", "0:0.999:0.001", "--intervention", "0:0.999:0.001", "--sig",
                 "1", "--sig", "5"},
                "more than 1000000 rows"},
        BadCase{"TooManyRowsFromLists",
                {"continuous", "--difference", "1:1000:1", "--sd", "1:1001:1"},
                "more than 1000000 rows"},
        BadCase{"TooManyRowsBothSides",
                {"binary", "--control", "0:0.99999:0.00001", "--n", "1:6:1", "--power", "80"},
                "more than 1000000 rows"},
        BadCase{"PowerNotInTable", {"binary", "--window", "--power", "85"}, "--quantiles exact"},
        BadCase{"PowerTooNearZero",
                {"binary", "--power", "1e-300", "--quantiles", "exact"},
                "--power 1e-300: too near 0 or 100 for its normal quantile"},
        BadCase{"SigNotInTable", {"binary", "--window", "--sig", "2.5"}, "--quantiles exact"},
        BadCase{"PowerNotNumber", {"binary", "--power", "high"}, "'high' is not a number"},
        BadCase{"PowerNan", {"binary", "--power", "nan"}, "is not a number"},
        BadCase{"PowerInfinite",
                {"binary", "--power", "inf", "--quantiles", "exact"},
                "is not a number"},
        BadCase{"PowerHundred",
                {"binary", "--power", "100", "--quantiles", "exact"},
                "strictly between 0 and 100"},
        BadCase{"PowerZero",
                {"binary", "--power", "0", "--quantiles", "exact"},
                "strictly between 0 and 100"},
        BadCase{"PowerAlmostHundred",
                {"binary", "--power", "99.999999999999999999", "--quantiles", "exact"},
                "strictly between 0 and 100"},
        BadCase{"SigNegative",
                {"binary", "--sig", "-5", "--quantiles", "exact"},
                "strictly between 0 and 100"},
        BadCase{"SigTiny",
                {"binary", "--sig", "4.9e-324", "--quantiles", "exact"},
                "too near 0 or 100"},
        BadCase{"NNotWhole", {"binary", "--control", "0.2", "--n", "10.5"}, "whole numbers"},
        BadCase{"NZero", {"binary", "--control", "0.2", "--n", "0"}, "whole numbers"},
        BadCase{"NHuge", {"binary", "--control", "0.2", "--n", "1e16"}, "whole numbers"},
        BadCase{"BadQuantiles", {"binary", "--quantiles", "precise"}, "table or exact"},
        BadCase{"BadRound", {"binary", "--round", "down"}, "nearest or up"},
        BadCase{"BadFormat", {"binary", "--format", "xml"}, "table, csv, json or markdown"},
        BadCase{"FormatTwice", {"binary", "--format", "csv", "--format", "json"}, "given twice"},
        BadCase{"NotUtf8", {"binary", "--control", "0.2\xff"}, "argument 3 is not valid UTF-8"},
        BadCase{"Overlong", {"binary", "--control", "\xc0\xae"}, "not valid UTF-8"},
        BadCase{"Surrogate", {"binary", "\xed\xa0\x80"}, "argument 2 is not valid UTF-8"},
        BadCase{"CutShort", {"bin\xe2\x82"}, "argument 1 is not valid UTF-8"},
        BadCase{"ControlCharactersQuoted",
                {"binary", "--window", "--control", "\x1b[31m"},
                "(--control \\x1b[31m)"},
        BadCase{"LongValueCut",
                {"binary", "--window", "--control", std::string(5000, '9') + "x"},
                "999...)"},
        BadCase{"SomeRowRefused",
                {"binary", "--window", "--control", "0.1:0.5:0.1", "--intervention", "0.3"},
                "The difference between the 2 proportions cannot be zero! (--control 0.3)"}),
    [](const auto& param) { return std::string(param.param.name); });

// The data lines of an output, without the header.
std::vector<std::string> DataLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream s(out);
    std::string line;
    std::getline(s, line);
    while (std::getline(s, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Ranges, EndsIncludedAndDecimalValues) {
    const Output o =
        RunCli({"binary", "--control", "0.1:0.5:0.1", "--intervention", "0.9", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto lines = DataLines(o.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2].substr(0, 15), "binary,0.3,0.9,"); // not 0.30000000000000004
    EXPECT_EQ(lines[4].substr(0, 15), "binary,0.5,0.9,");
}

TEST(Ranges, DownwardsAndSingle) {
    const Output down =
        RunCli({"continuous", "--difference", "2:1:-0.5", "--sd", "1", "--format", "csv"});
    ASSERT_EQ(down.status, 0) << down.err;
    const auto lines = DataLines(down.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 13), "continuous,2,");
    EXPECT_EQ(lines[2].substr(0, 13), "continuous,1,");
    const Output single =
        RunCli({"continuous", "--difference", "1:1:5", "--sd", "1", "--format", "csv"});
    EXPECT_EQ(DataLines(single.out).size(), 1u);
}

TEST(Ranges, LastValueNeverPassesTheEnd) {
    // Three steps of 0.3333334 end within a millionth of a step of 2 and 1,
    // past them: the last value is the end itself.
    const Output up =
        RunCli({"continuous", "--difference", "1:2:0.3333334", "--sd", "1", "--format", "csv"});
    ASSERT_EQ(up.status, 0) << up.err;
    const auto lines = DataLines(up.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(0, 13), "continuous,2,");
    const Output bound = RunCli(
        {"binary", "--control", "0:1:0.3333334", "--intervention", "0.95", "--format", "csv"});
    EXPECT_EQ(bound.status, 0) << bound.err;
    EXPECT_EQ(DataLines(bound.out).size(), 4u);
    const Output down =
        RunCli({"continuous", "--difference", "2:1:-0.3333334", "--sd", "1", "--format", "csv"});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_EQ(DataLines(down.out).back().substr(0, 13), "continuous,1,");
}

TEST(Ranges, CommaLanguage) {
    // With a comma as the decimal mark, ranges and values are written with it.
    const Output o = RunCli({"binary", "--control", "0,1:0,3:0,1", "--intervention", "0,5"}, 1031);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("0,2"), std::string::npos) << o.out;
    const Output csv =
        RunCli({"binary", "--control", "0,1", "--intervention", "0,5", "--format", "csv"}, 1031);
    EXPECT_EQ(DataLines(csv.out)[0].substr(0, 15), "binary,0.1,0.5,");
}

TEST(Rows, FirstOptionVariesSlowest) {
    const Output o =
        RunCli({"binary", "--sig", "1", "--sig", "5", "--control", "0.1", "--control", "0.2",
                "--intervention", "0.5", "--power", "90", "--power", "80", "--format", "csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto lines = DataLines(o.out);
    ASSERT_EQ(lines.size(), 8u);
    const std::vector<std::string> expected = {
        "binary,0.1,0.5,90,1", "binary,0.1,0.5,90,5", "binary,0.1,0.5,80,1", "binary,0.1,0.5,80,5",
        "binary,0.2,0.5,90,1", "binary,0.2,0.5,90,5", "binary,0.2,0.5,80,1", "binary,0.2,0.5,80,5"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]);
    }
}

TEST(Rows, RepeatedValuesRepeatRowsAndTheCapIsExact) {
    const Output o = RunCli({"binary", "--control", "0.2", "--control", "0.2", "--intervention",
                             "0.3", "--format", "csv"});
    EXPECT_EQ(DataLines(o.out).size(), 2u);
    const std::vector<std::string> args = {"binary", "--control", "0:0.99:0.01", "--intervention",
                                           "0.995",  "--format",  "csv"};
    EXPECT_EQ(RunCli(args, 1033, 100).status, 0);
    EXPECT_EQ(RunCli(args, 1033, 99).status, 2);
}

TEST(Formats, TableJsonCsvMarkdown) {
    const std::vector<std::string> base = {"cluster-binary", "--window", "--control",      "0.2",
                                           "--intervention", "0.3",      "--cluster-size", "20",
                                           "--icc",          "0.05"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    };
    const Output table = with({});
    EXPECT_EQ(table.out,
              "method          control  intervention  cluster_size   icc  power_percent  "
              "significance_percent  quantiles  rounding  z_alpha  z_beta  n_fractional  "
              "n_per_group  design_effect  clusters_per_arm  participants_per_arm  "
              "unadjusted_total\n"
              "cluster-binary      0.2           0.3            20  0.05             80       "
              "              5  table      nearest      1.96    0.84       292.821          293 "
              "          1.95                29                   580               586\n");
    const Output json = with({"--format", "json"});
    EXPECT_EQ(json.out,
              "[\n  {\"method\": \"cluster-binary\", \"control\": 0.2, \"intervention\": 0.3, "
              "\"cluster_size\": 20, \"icc\": 0.05, \"power_percent\": 80, "
              "\"significance_percent\": 5, \"quantiles\": \"table\", \"rounding\": \"nearest\", "
              "\"z_alpha\": 1.96, \"z_beta\": 0.84, \"n_fractional\": 292.8212375527851, "
              "\"n_per_group\": 293, \"design_effect\": 1.9500000000000002, "
              "\"clusters_per_arm\": 29, \"participants_per_arm\": 580, \"unadjusted_total\": "
              "586}\n]\n");
    const Output csv = with({"--format", "csv"});
    EXPECT_EQ(DataLines(csv.out)[0],
              "cluster-binary,0.2,0.3,20,0.05,80,5,table,nearest,1.96,0.84,292.8212375527851,"
              "293,1.9500000000000002,29,580,586");
    const Output markdown = with({"--format", "markdown"});
    EXPECT_EQ(markdown.out.substr(0, 19), "| method | control ");
    EXPECT_NE(markdown.out.find("\n| --- | ---: |"), std::string::npos);
    EXPECT_NE(markdown.out.find("\n| cluster-binary | 0.2 | 0.3 | 20 | 0.05 |"), std::string::npos);
}

TEST(Formats, WholeNumbersInPlainDigits) {
    // 500000 is shorter as 5e+05, but a size is written in digits.
    const Output o = RunCli(
        {"continuous", "--window", "--difference", "0.56", "--sd", "99.99992", "--format", "csv"});
    EXPECT_EQ(DataLines(o.out)[0].substr(DataLines(o.out)[0].rfind(',')), ",500000");
    const Output table =
        RunCli({"continuous", "--window", "--difference", "0.56", "--sd", "99.99992"});
    EXPECT_NE(table.out.find("  500000       500000\n"), std::string::npos) << table.out;
}

TEST(Explain, SentenceAndFormula) {
    const Output o =
        RunCli({"binary", "--window", "--control", "0.2", "--intervention", "0.3", "--explain"});
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("    293 participants per group give 80% power to detect a change from "
                         "0.2 to 0.3 with a two-sided test at the 5% level (normal "
                         "approximation, zα = 1.96, zβ = 0.84).\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("    n = [1.96·√(2·0.25·0.75) + 0.84·√(0.2·0.8 + 0.3·0.7)]² / (0.2 − "
                         "0.3)² = 292.821 → 293"),
              std::string::npos)
        << o.out;
    // In CSV and JSON the explanation is a column; CSV quotes it, Markdown
    // escapes the bars of |p1 − p2|.
    const Output json =
        RunCli({"cluster-binary", "--window", "--control", "0.2", "--intervention", "0.3",
                "--cluster-size", "20", "--icc", "0.05", "--explain", "--format", "json"});
    EXPECT_NE(json.out.find("\"design_effect_formula\": \"design effect = 1 + (m − 1)·ICC = 1 + "
                            "(20 − 1)·0.05 = 1.95;"),
              std::string::npos)
        << json.out;
    const Output md = RunCli({"binary", "--window", "--control", "0.2", "--intervention", "0.3",
                              "--n", "200", "--explain", "--format", "markdown"});
    EXPECT_NE(md.out.find("Φ((\\|0.2 − 0.3\\|·√200"), std::string::npos) << md.out;
}

TEST(Explain, NegativeZBetaAndNoDifference) {
    // A power below one half has a negative zβ, written as a subtraction.
    const Output low = RunCli({"continuous", "--difference", "1", "--sd", "1", "--power", "40",
                               "--quantiles", "exact", "--explain"});
    ASSERT_EQ(low.status, 0) << low.err;
    EXPECT_NE(low.out.find("(zα + zβ)²/(Δ/σ)² + zα²/(2(1 + r)) = (1 + 1/1)·(1.95996 − 0.253347)²"),
              std::string::npos)
        << low.out;
    EXPECT_EQ(low.out.find("+ -"), std::string::npos) << low.out;
    const Output none = RunCli({"continuous", "--window", "--sd", "1", "--n", "1", "--power", "80",
                                "--sig", "1", "--explain"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("which does not exceed zα²/4 = 1.6641, with a two-sided test"),
              std::string::npos)
        << none.out;
    // So few that only the test's own level is left: no root of a negative.
    const Output tiny = RunCli({"continuous", "--window", "--difference", "1", "--sd", "1", "--n",
                                "1", "--sig", "1", "--explain"});
    ASSERT_EQ(tiny.status, 0) << tiny.err;
    EXPECT_NE(tiny.out.find("power = Φ(−zα) = Φ(-2.58) = 0.494002%, as n = 1 does not exceed "
                            "zα²/4 = 1.6641"),
              std::string::npos)
        << tiny.out;
}

TEST(HelpAndVersion, ExitZero) {
    const Output help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, cli::HelpText());
    EXPECT_EQ(RunCli({"binary", "-h"}).out, cli::HelpText());
    const Output version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vantorel-cli ", 0), 0u);
}

TEST(Output, AWriteThatFailsIsReported) {
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"binary", "--control", "0.2", "--intervention", "0.3"},
          std::vector<std::string_view>{"--help"}, std::vector<std::string_view>{"--version"}}) {
        std::ostringstream out, err;
        out.setstate(std::ios::badbit);
        EXPECT_EQ(cli::Run(args, 1033, out, err), 2) << args[0];
        EXPECT_EQ(err.str(), "vantorel-cli: the output could not be written\n");
    }
}

TEST(Values, EqualsFormAndNegativeValues) {
    const Output o =
        RunCli({"continuous", "--window", "--difference=-1", "--sd", "-2.1", "--format=csv"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(DataLines(o.out)[0].substr(0, 18), "continuous,-1,-2.1");
    const Output percent = RunCli({"binary", "--control", "0.2", "--intervention", "0.3", "--power",
                                   "90%", "--sig", "1%", "--format", "csv"});
    EXPECT_NE(percent.out.find(",556,"), std::string::npos) << percent.out;
}

} // namespace
