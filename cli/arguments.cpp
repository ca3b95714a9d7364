#include "arguments.h"

#include "calc/numbers.h"
#include "calc/regional.h"
#include "normal.h"
#include "textutil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace cli {

using calc::IsBinary;
using calc::IsCluster;
using calc::Method;

namespace {

// The options, by what they take.
enum class Opt {
    Control,
    Intervention,
    Difference,
    Sd,
    ClusterSize,
    Icc,
    Power,
    Sig,
    N,
    Clusters,
    Quantiles,
    Round,
    Format,
    Explain,
    Help,
    Version,
};

struct OptionInfo {
    std::string_view name;
    Opt opt;
    bool takesValue;
};

constexpr std::array<OptionInfo, 17> kOptions = {{
    {"--control", Opt::Control, true},
    {"--intervention", Opt::Intervention, true},
    {"--difference", Opt::Difference, true},
    {"--sd", Opt::Sd, true},
    {"--cluster-size", Opt::ClusterSize, true},
    {"--icc", Opt::Icc, true},
    {"--power", Opt::Power, true},
    {"--sig", Opt::Sig, true},
    {"--n", Opt::N, true},
    {"--clusters", Opt::Clusters, true},
    {"--quantiles", Opt::Quantiles, true},
    {"--round", Opt::Round, true},
    {"--format", Opt::Format, true},
    {"--explain", Opt::Explain, false},
    {"--help", Opt::Help, false},
    {"-h", Opt::Help, false},
    {"--version", Opt::Version, false},
}};

// In the order of calc::Method.
constexpr std::array<std::string_view, 4> kMethodNames = {"binary", "continuous", "cluster-binary",
                                                          "cluster-continuous"};
static_assert(kMethodNames.size() == calc::kMethodTexts.size());

std::string Q(std::string_view value) {
    std::string quoted = "'";
    quoted += Quoted(value);
    quoted += '\'';
    return quoted;
}

// Values of one numeric option as typed, before they are read.
struct Raw {
    std::vector<std::string_view> values;
    bool given() const { return !values.empty(); }
};

// A range FROM:TO:STEP read into its values, or an error.
struct Range {
    std::vector<double> values;
    std::string error;
};

// Reads FROM:TO:STEP. The k-th value is FROM + k * STEP written to fifteen
// significant digits and read back, so 0.1:0.5:0.1 gives 0.3, not the
// binary neighbour that the sum lands on.
Range ReadRange(std::string_view option, std::string_view text, bool Eng, std::size_t maxRows) {
    Range range;
    if (std::count(text.begin(), text.end(), ':') != 2) {
        range.error = std::string(option) + ": " + Q(text) + " is not a range FROM:TO:STEP";
        return range;
    }
    const auto first = text.find(':');
    const auto second = text.find(':', first + 1);
    const std::array<std::string_view, 3> parts = {
        text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto read = calc::ReadNumber(parts[i], Eng);
        if (!read) {
            range.error = std::string(option) + ": " + Q(parts[i]) + " in the range " + Q(text) +
                          " is not a number";
            return range;
        }
        v[i] = *read;
    }
    const auto [from, to, step] = v;
    if (step == 0) {
        range.error = std::string(option) + ": the range " + Q(text) + " has a step of 0";
        return range;
    }
    if ((to - from) * step < 0 || std::isnan((to - from) / step)) {
        range.error = std::string(option) + ": the range " + Q(text) +
                      " never reaches its end: the step has the wrong sign";
        return range;
    }
    // A range whose last value lies within a millionth of a step of TO
    // includes TO, as TO itself: no value lies beyond it.
    const double steps = std::floor((to - from) / step + 1e-6);
    if (!std::isfinite(steps) || steps + 1 > static_cast<double>(maxRows)) {
        range.error = std::string(option) + ": the range " + Q(text) + " has more than " +
                      std::to_string(maxRows) + " values";
        return range;
    }
    const auto n = static_cast<std::size_t>(steps) + 1;
    range.values.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double exact = from + static_cast<double>(k) * step;
        char buffer[40];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::general, 15);
        double value = exact;
        if (ec == std::errc()) {
            std::from_chars(buffer, end, value);
        }
        if (step > 0 ? value > to : value < to) {
            value = to;
        }
        range.values.push_back(value);
    }
    return range;
}

bool IsRange(std::string_view text) {
    return text.find(':') != std::string_view::npos;
}

// Reads the values of a numeric option that the command line reads itself
// (power, significance, size): single numbers or ranges.
std::optional<std::string> ReadNumbers(std::string_view option, const Raw& raw, bool Eng,
                                       bool percent, std::size_t maxRows,
                                       std::vector<double>& out) {
    out.clear();
    for (std::string_view text : raw.values) {
        if (IsRange(text)) {
            Range range = ReadRange(option, text, Eng, maxRows);
            if (!range.error.empty()) {
                return range.error;
            }
            out.insert(out.end(), range.values.begin(), range.values.end());
        } else {
            std::string_view number = text;
            if (percent && !number.empty() && number.back() == '%') {
                number.remove_suffix(1);
            }
            const auto value = calc::ReadNumber(number, Eng);
            if (!value) {
                return std::string(option) + ": " + Q(text) + " is not a number";
            }
            out.push_back(*value);
        }
        if (out.size() > maxRows) {
            return std::string("the table would have more than ") + std::to_string(maxRows) +
                   " rows";
        }
    }
    return std::nullopt;
}

// The texts for one of the window's inputs: a single value as typed, a
// range as one text per value with the local decimal mark.
std::optional<std::string> InputTexts(std::string_view option, const Raw& raw, bool Eng,
                                      std::size_t maxRows, std::vector<std::string>& out) {
    for (std::string_view text : raw.values) {
        if (!IsRange(text)) {
            out.emplace_back(text);
        } else {
            Range range = ReadRange(option, text, Eng, maxRows);
            if (!range.error.empty()) {
                return range.error;
            }
            for (double value : range.values) {
                out.push_back(Shortest(value, calc::LocalMark(Eng)));
            }
        }
        if (out.size() > maxRows) {
            return std::string("the table would have more than ") + std::to_string(maxRows) +
                   " rows";
        }
    }
    return std::nullopt;
}

std::string Fmt(double value) {
    return Shortest(value);
}

} // namespace

std::string_view OptionName(Input input) {
    constexpr std::array<std::string_view, kInputCount> kNames = {
        "--control", "--intervention", "--difference", "--sd", "--cluster-size", "--icc"};
    return kNames[static_cast<std::size_t>(input)];
}

std::string_view KeyName(Input input) {
    constexpr std::array<std::string_view, kInputCount> kNames = {
        "control", "intervention", "difference", "sd", "cluster_size", "icc"};
    return kNames[static_cast<std::size_t>(input)];
}

std::string_view MethodName(Method method) {
    return kMethodNames[static_cast<std::size_t>(method)];
}

bool Takes(Method method, Input input) {
    switch (input) {
    case Input::Control:
    case Input::Intervention:
        return IsBinary(method);
    case Input::Difference:
    case Input::Sd:
        return !IsBinary(method);
    case Input::ClusterSize:
    case Input::Icc:
        return IsCluster(method);
    }
    return false;
}

const std::vector<std::string_view>& OptionNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const OptionInfo& o : kOptions) {
            all.push_back(o.name);
        }
        return all;
    }();
    return names;
}

Parsed ParseArguments(const std::vector<std::string_view>& args, bool Eng, std::size_t maxRows) {
    std::optional<std::string_view> methodText;
    std::array<Raw, 10> raw; // the numeric options, Control .. Clusters
    std::optional<std::string_view> quantiles, rounding, format;
    bool explain = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!IsUtf8(arg)) {
            return UsageError{std::string("argument ") + std::to_string(i + 1) +
                              " is not valid UTF-8"};
        }
        if (arg.empty() || arg.front() != '-') {
            if (methodText) {
                return UsageError{std::string("unexpected argument ") + Q(arg) +
                                  ": give one method, and options with their values"};
            }
            methodText = arg;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto info = std::find_if(kOptions.begin(), kOptions.end(),
                                       [&](const OptionInfo& o) { return o.name == name; });
        if (info == kOptions.end()) {
            return UsageError{std::string("unknown option ") + Q(name) + " (see --help)"};
        }
        std::string_view value;
        if (info->takesValue) {
            if (equals != std::string_view::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
                if (!IsUtf8(value)) {
                    return UsageError{std::string("argument ") + std::to_string(i + 1) +
                                      " is not valid UTF-8"};
                }
            } else {
                return UsageError{std::string("option ") + std::string(name) + " needs a value"};
            }
        } else if (equals != std::string_view::npos) {
            return UsageError{std::string("option ") + std::string(name) + " takes no value"};
        }
        auto once = [&](std::optional<std::string_view>& slot) -> bool {
            if (slot) {
                return false;
            }
            slot = value;
            return true;
        };
        switch (info->opt) {
        case Opt::Help:
            return ShowHelp{};
        case Opt::Version:
            return ShowVersion{};
        case Opt::Explain:
            explain = true;
            break;
        case Opt::Quantiles:
            if (!once(quantiles)) {
                return UsageError{"option --quantiles is given twice"};
            }
            break;
        case Opt::Round:
            if (!once(rounding)) {
                return UsageError{"option --round is given twice"};
            }
            break;
        case Opt::Format:
            if (!once(format)) {
                return UsageError{"option --format is given twice"};
            }
            break;
        default:
            raw[static_cast<std::size_t>(info->opt)].values.push_back(value);
            break;
        }
    }

    if (!methodText) {
        return UsageError{
            "no method given: binary, continuous, cluster-binary or cluster-continuous "
            "(see --help)"};
    }
    const auto found = std::find(kMethodNames.begin(), kMethodNames.end(), *methodText);
    if (found == kMethodNames.end()) {
        return UsageError{std::string("unknown method ") + Q(*methodText) +
                          ": binary, continuous, cluster-binary or cluster-continuous"};
    }
    Request request;
    request.method = static_cast<Method>(found - kMethodNames.begin());
    const std::string method(*found);
    const bool cluster = IsCluster(request.method);
    const bool binary = IsBinary(request.method);

    if (quantiles) {
        if (*quantiles == "table") {
            request.quantiles = Quantiles::Table;
        } else if (*quantiles == "exact") {
            request.quantiles = Quantiles::Exact;
        } else {
            return UsageError{std::string("--quantiles is table or exact, not ") + Q(*quantiles)};
        }
    }
    if (rounding) {
        if (*rounding == "nearest") {
            request.rounding = Rounding::Nearest;
        } else if (*rounding == "up") {
            request.rounding = Rounding::Up;
        } else {
            return UsageError{std::string("--round is nearest or up, not ") + Q(*rounding)};
        }
    }
    if (format) {
        constexpr std::array<std::string_view, 4> kFormats = {"table", "csv", "json", "markdown"};
        const auto f = std::find(kFormats.begin(), kFormats.end(), *format);
        if (f == kFormats.end()) {
            return UsageError{std::string("--format is table, csv, json or markdown, not ") +
                              Q(*format)};
        }
        request.format = static_cast<Format>(f - kFormats.begin());
    }
    request.explain = explain;

    // Inputs the method does not take.
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const auto input = static_cast<Input>(i);
        if (raw[i].given() && !Takes(request.method, input)) {
            return UsageError{method + " does not take " + std::string(OptionName(input))};
        }
    }
    const Raw& nRaw = raw[static_cast<std::size_t>(Opt::N)];
    const Raw& clustersRaw = raw[static_cast<std::size_t>(Opt::Clusters)];
    if (cluster && nRaw.given()) {
        return UsageError{method + " takes --clusters (clusters per arm), not --n"};
    }
    if (!cluster && clustersRaw.given()) {
        return UsageError{method + " takes --n (participants per group), not --clusters"};
    }
    const Raw& sizeRaw = cluster ? clustersRaw : nRaw;
    const std::string sizeOption = cluster ? "--clusters" : "--n";
    const Raw& powerRaw = raw[static_cast<std::size_t>(Opt::Power)];
    const Input target = binary ? Input::Intervention : Input::Difference;
    const bool targetGiven = raw[static_cast<std::size_t>(target)].given();
    if (sizeRaw.given()) {
        if (!powerRaw.given()) {
            request.solve = Solve::Power;
        } else if (!targetGiven) {
            request.solve = Solve::Difference;
        } else {
            return UsageError{sizeOption + " with --power solves for the " +
                              (binary ? "intervention proportion: leave out --intervention"
                                      : "mean difference: leave out --difference") +
                              ", or leave out --power to solve for the power"};
        }
    }

    for (std::size_t i = 0; i < kInputCount; ++i) {
        if (auto error = InputTexts(OptionName(static_cast<Input>(i)), raw[i], Eng, maxRows,
                                    request.inputs[i])) {
            return UsageError{*error};
        }
    }
    if (powerRaw.given()) {
        if (auto error = ReadNumbers("--power", powerRaw, Eng, true, maxRows, request.power)) {
            return UsageError{*error};
        }
    }
    const Raw& sigRaw = raw[static_cast<std::size_t>(Opt::Sig)];
    if (sigRaw.given()) {
        if (auto error = ReadNumbers("--sig", sigRaw, Eng, true, maxRows, request.sig)) {
            return UsageError{*error};
        }
    }
    if (request.solve == Solve::Power) {
        request.power.clear();
    }
    if (sizeRaw.given()) {
        if (auto error = ReadNumbers(sizeOption, sizeRaw, Eng, false, maxRows, request.size)) {
            return UsageError{*error};
        }
        for (double v : request.size) {
            if (v < 1 || v != std::floor(v) || v > 1e15) {
                return UsageError{sizeOption + " takes whole numbers from 1 to 10^15, not " +
                                  Fmt(v)};
            }
        }
    }

    // Power and significance: the window's list entries with the table
    // constants, anything strictly between 0 and 100 with exact quantiles,
    // as long as its quantile is a double.
    constexpr const char* kTooNear = ": too near 0 or 100 for its normal quantile to be computed";
    for (double p : request.power) {
        if (request.quantiles == Quantiles::Table) {
            if (p != 80 && p != 90 && p != 95) {
                return UsageError{std::string("--power ") + Fmt(p) +
                                  ": the table constants know 80, 90 and 95; "
                                  "--quantiles exact takes any power"};
            }
        } else if (!(p > 0 && p < 100)) {
            return UsageError{std::string("--power ") + Fmt(p) +
                              ": a power lies strictly between 0 and 100"};
        } else if (std::isnan(UpperQuantile((100 - p) / 100))) {
            return UsageError{std::string("--power ") + Fmt(p) + kTooNear};
        }
    }
    for (double s : request.sig) {
        if (request.quantiles == Quantiles::Table) {
            if (s != 1 && s != 5) {
                return UsageError{std::string("--sig ") + Fmt(s) +
                                  ": the table constants know 1 and 5; "
                                  "--quantiles exact takes any significance level"};
            }
        } else if (!(s > 0 && s < 100)) {
            return UsageError{std::string("--sig ") + Fmt(s) +
                              ": a significance level lies strictly between 0 and 100"};
        } else if (std::isnan(UpperQuantile(s / 200))) {
            return UsageError{std::string("--sig ") + Fmt(s) + kTooNear};
        }
    }

    // The size of the table, before any row is made.
    double rows = 1;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        rows *= static_cast<double>(std::max<std::size_t>(1, request.inputs[i].size()));
    }
    rows *= static_cast<double>(std::max<std::size_t>(1, request.power.size()));
    rows *= static_cast<double>(request.sig.size());
    rows *= static_cast<double>(std::max<std::size_t>(1, request.size.size()));
    if (request.solve == Solve::Difference && binary) {
        rows *= 2; // a row for each side
    }
    if (rows > static_cast<double>(maxRows)) {
        return UsageError{std::string("the table would have more than ") + std::to_string(maxRows) +
                          " rows"};
    }
    return request;
}

std::string_view HelpText() {
    return R"(Usage: vantorel-cli METHOD [OPTION]...
Sample size per group for a two-arm randomised controlled trial, computed as
the Vantorel window computes it, with extras beyond the window.

Methods and their inputs:
  binary               --control P1 --intervention P2 (proportions)
  continuous           --difference D --sd S (mean difference, standard deviation)
  cluster-binary       as binary, and --cluster-size M --icc R
  cluster-continuous   as continuous, and --cluster-size M --icc R

Options:
  --control V          control-group proportion
  --intervention V     intervention-group proportion
  --difference V       minimum detectable mean difference
  --sd V               standard deviation of the control group measure
  --cluster-size V     average cluster size (a whole number; rounded)
  --icc V              intracluster correlation
  --power PERCENT      power: 80 (default), 90 or 95
  --sig PERCENT        two-sided significance level: 5 (default) or 1
  --n N                participants per group: solve for the power instead
                       (without --power), or with --power for the smallest
                       detectable difference (without --intervention or
                       --difference)
  --clusters K         the same for cluster methods: clusters per arm
  --quantiles table|exact
                       table: the window's two-decimal constants (default);
                       exact: exact normal quantiles, any power and level
                       strictly between 0 and 100
  --round nearest|up   nearest (half to even, the window's; default) or up
  --format table|csv|json|markdown
                       output format (default: an aligned table)
  --explain            the formula with the numbers put in, the design
                       effect, and a sentence for a protocol, for each row:
                       below it in the table, as the columns formula,
                       design_effect_formula and sentence otherwise
  -h, --help           this help
  --version            the program's version

Every option that takes a number may be repeated, and each value may be a
range FROM:TO:STEP; the output has one row per combination, the first option
varying slowest (control, intervention, difference, sd, cluster-size, icc,
power, sig, n or clusters). Lists never use the comma, which is a decimal mark
in many languages. Numbers are read as the window reads them: with the decimal
mark of the user's language (on Linux from LC_ALL, LC_NUMERIC or LANG), the
other mark being accepted once in its place.

Where the window would refuse an input, the window's message is printed on
standard error with the option it concerns, and the exit status is 2; so is
every other error. Without --quantiles exact and --round up, every number
per group is the window's own.

Examples:
  vantorel-cli binary --control 0.2 --intervention 0.3
  vantorel-cli binary --control 0.2 --intervention 0.3 --quantiles exact --round up --explain
  vantorel-cli continuous --difference 0.5:1:0.25 --sd 1 --power 80 --power 90 --format csv
  vantorel-cli cluster-binary --control 0.2 --intervention 0.3 --cluster-size 20 --icc 0.05
  vantorel-cli binary --control 0.2 --intervention 0.3 --n 200
  vantorel-cli binary --control 0.2 --n 200 --power 80 --format json
)";
}

} // namespace cli
