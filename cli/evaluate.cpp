#include "evaluate.h"

#include "calc/formulas.h"
#include "calc/numbers.h"
#include "calc/regional.h"
#include "extras.h"
#include "normal.h"
#include "textutil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace cli {

using calc::Ctl;
using calc::IsBinary;
using calc::IsCluster;
using calc::Method;

namespace {

constexpr std::array<Ctl, kInputCount> kFieldOf = {Ctl::txtControl, Ctl::txtInter, Ctl::txtControl,
                                                   Ctl::txtsd,      Ctl::txtAve,   Ctl::txtICC};

std::string_view WindowMethodText(Method m) {
    return calc::kMethodTexts[static_cast<std::size_t>(m)];
}

// A list text for a percentage, as the window's lists write it ("80%").
std::string PercentText(double percent) {
    return Shortest(percent) + "%";
}

// For clusters the window holds 2 × n and n × design effect in 32 bits.
constexpr double kLargestLong = std::numeric_limits<std::int32_t>::max();

} // namespace

Evaluator::Evaluator(const Request& request, std::int32_t languageId)
    : m_request(request), m_calculator(m_window) {
    m_calculator.Load(languageId);
    for (const auto& texts : m_request.inputs) {
        m_combinations *= std::max<std::size_t>(1, texts.size());
    }
    m_combinations *= std::max<std::size_t>(1, m_request.power.size());
    m_combinations *= std::max<std::size_t>(1, m_request.sig.size());
    m_combinations *= std::max<std::size_t>(1, m_request.size.size());
}

std::optional<std::string> Evaluator::Evaluate(std::size_t k, std::vector<Row>& rows) {
    const Request& r = m_request;
    const Method method = r.method;
    const bool binary = IsBinary(method);
    const bool cluster = IsCluster(method);

    // The combination's values; the last option varies fastest.
    auto pick = [&k](std::size_t count) {
        const std::size_t n = std::max<std::size_t>(1, count);
        const std::size_t i = k % n;
        k /= n;
        return i;
    };
    const std::size_t sizeIndex = pick(r.size.size());
    const std::size_t sigIndex = pick(r.sig.size());
    const std::size_t powerIndex = pick(r.power.size());
    std::array<std::optional<std::string_view>, kInputCount> texts;
    for (std::size_t i = kInputCount; i-- > 0;) {
        const std::size_t at = pick(r.inputs[i].size());
        if (!r.inputs[i].empty()) {
            texts[i] = r.inputs[i][at];
        }
    }
    const std::optional<double> power =
        r.power.empty() ? std::nullopt : std::optional(r.power[powerIndex]);
    const double sig = r.sig[sigIndex];
    const double size = r.size.empty() ? 0 : r.size[sizeIndex];

    // The window answers the question it knows: the size, with its constants
    // and its rounding.
    const bool windowAnswers = r.solve == Solve::Size && r.quantiles == Quantiles::Table &&
                               r.rounding == Rounding::Nearest;

    // Type the inputs into the method's layout and press Calculate.
    m_window.Forget();
    m_window.ShowLayout(method);
    for (std::size_t i = 0; i < kInputCount; ++i) {
        if (Takes(method, static_cast<Input>(i))) {
            m_window.Type(kFieldOf[i], texts[i].value_or(""));
        }
    }
    if (r.solve == Solve::Difference) {
        if (binary) {
            // No intervention proportion: the command checks the rest and
            // ends without a result.
            m_window.ShowOrHide(Ctl::txtInter, false);
            m_window.Type(Ctl::txtInter, "");
        } else {
            // A stand-in difference lets the command check the rest.
            m_window.Type(Ctl::txtControl, "1");
        }
    }
    m_window.Type(Ctl::cmbMethod, WindowMethodText(method));
    m_window.Type(Ctl::cmbPower, PercentText(power.value_or(80)));
    m_window.Type(Ctl::cmbSig, PercentText(sig));
    m_window.Type(Ctl::txtNum, "");
    m_window.Type(Ctl::txtNumClusters, "");
    m_calculator.cmdCalc_Click();

    auto refusal = [&](std::string_view message, Ctl field) {
        std::optional<Input> input;
        for (std::size_t i = 0; i < kInputCount; ++i) {
            if (kFieldOf[i] == field && Takes(method, static_cast<Input>(i))) {
                input = static_cast<Input>(i);
            }
        }
        std::string line(message);
        if (input) {
            line += " (";
            line += OptionName(*input);
            if (const auto& text = texts[static_cast<std::size_t>(*input)]) {
                line += ' ';
                line += Quoted(*text);
            }
            line += ')';
        }
        return line;
    };
    if (const auto& message = m_window.Message()) {
        // Beyond the window's own question its size check does not apply:
        // the extras check their own sizes.
        if (windowAnswers || *message != calc::kTooLargeMessage) {
            return refusal(*message, m_window.Focus().value_or(Ctl::txtControl));
        }
    }

    const calc::State& state = m_calculator.state();
    Row row;
    row.fromWindow = windowAnswers;
    row.powerPercent = power;
    row.sigPercent = sig;
    if (binary) {
        row.control = state.Control;
        if (r.solve != Solve::Difference) {
            row.intervention = state.Inter;
        }
    } else {
        if (r.solve != Solve::Difference) {
            row.difference = state.Control;
        }
        row.sd = calc::ReadNumber(m_window.GetText(Ctl::txtsd), state.Eng).value_or(0);
    }
    if (cluster) {
        row.clusterSize = state.Ave;
        row.icc = state.ICC;
        row.designEffect = calc::ClusterGroupSize(1, state.Ave, state.ICC);
    }

    CriticalValues z{};
    if (r.quantiles == Quantiles::Table) {
        z.alpha = calc::SignificanceCriticalValue(PercentText(sig));
        z.beta = power ? calc::PowerCriticalValue(PercentText(*power)) : 0;
    } else {
        z.alpha = UpperQuantile(sig / 200);
        z.beta = power ? UpperQuantile((100 - *power) / 100) : 0;
    }
    row.zAlpha = z.alpha;
    if (power) {
        row.zBeta = z.beta;
    }

    auto round = [&](double x) {
        return r.rounding == Rounding::Up ? calc::RoundUp(x) : calc::RoundHalfEven(x);
    };

    if (r.solve == Solve::Size) {
        row.nFractional = binary ? BinaryFractional(row.control, *row.intervention, z)
                                 : ContinuousFractional(*row.difference, row.sd, z);
        if (windowAnswers) {
            const double shown = calc::TextToDouble(m_window.GetText(Ctl::txtNum), '.').value_or(0);
            if (cluster) {
                row.total = shown;
                row.nPerGroup = shown / 2;
                row.clustersPerArm =
                    calc::TextToDouble(m_window.GetText(Ctl::txtNumClusters), '.').value_or(0);
                row.adjusted = calc::ClusterGroupSize(static_cast<std::int32_t>(*row.nPerGroup),
                                                      row.clusterSize, row.icc);
                row.adjustedRounded = calc::RoundHalfEven(*row.adjusted);
            } else {
                row.nPerGroup = shown;
            }
            rows.push_back(row);
            return std::nullopt;
        }
        const double n = round(row.nFractional);
        if (!std::isfinite(n) || n >= calc::kLargestPlainResult ||
            (cluster && n > kLargestLong / 2)) {
            return refusal(calc::kTooLargeMessage, Ctl::txtControl);
        }
        row.nPerGroup = n;
        if (cluster) {
            row.adjusted =
                calc::ClusterGroupSize(static_cast<std::int32_t>(n), row.clusterSize, row.icc);
            row.adjustedRounded = round(*row.adjusted);
            if (!(*row.adjustedRounded <= kLargestLong)) {
                return refusal(calc::kTooLargeMessage, Ctl::txtControl);
            }
            row.total = 2 * n;
            row.clustersPerArm = round(*row.adjustedRounded / row.clusterSize);
        }
        rows.push_back(row);
        return std::nullopt;
    }

    // With a size given: per group, or for clusters the per-group size that
    // as many clusters of the average size make after the design effect.
    const double given = size;
    const double n = cluster ? given * row.clusterSize / row.designEffect : given;
    row.nFractional = n;
    if (cluster) {
        row.clustersPerArm = given;
    } else {
        row.nPerGroup = given;
    }

    if (r.solve == Solve::Power) {
        const double reached = binary ? BinaryReachedZ(row.control, *row.intervention, n, z.alpha)
                                      : ContinuousReachedZ(*row.difference, row.sd, n, z.alpha);
        row.achievedPowerPercent = 100 * NormalCdf(reached);
        if (std::isfinite(reached)) {
            row.zBeta = reached;
        }
        rows.push_back(row);
        return std::nullopt;
    }

    // The difference that can be detected.
    if (!(z.alpha + z.beta > 0)) {
        std::string message = std::string("--power ") + Shortest(*power) +
                              ": to solve for a difference the power must be above half the "
                              "significance level";
        return message;
    }
    if (binary) {
        bool any = false;
        for (const Side side : {Side::Lower, Side::Upper}) {
            if (const auto p2 = DetectableProportion(row.control, n, z, side)) {
                Row found = row;
                found.intervention = *p2;
                found.side = side == Side::Lower ? "lower" : "upper";
                rows.push_back(found);
                any = true;
            }
        }
        if (!any) {
            row.side = "none";
            rows.push_back(row);
        }
    } else {
        row.difference = DetectableDifference(row.sd, n, z);
        rows.push_back(row);
    }
    return std::nullopt;
}

} // namespace cli
