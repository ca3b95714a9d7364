#pragma once
// One row of the table at a time: the inputs of one combination are typed
// into the console window and the window's Calculate command checks them.
// A refusal ends the run with the window's message. With the table constants
// and rounding to the nearest, the sizes are the window's own results; every
// other answer is computed by the extras from the values the window read.

#include "arguments.h"
#include "calc/calculator.h"
#include "consolewindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Row {
    // The inputs as the window read them; those the method does not take stay 0.
    double control = 0;
    std::optional<double> intervention; // none when no proportion is detectable
    std::optional<double> difference;   // none when no difference is detectable
    double sd = 0;
    std::int32_t clusterSize = 0;
    double icc = 0;
    std::optional<double> powerPercent; // none when the power is solved for
    double sigPercent = 0;
    double zAlpha = 0;
    std::optional<double> zBeta; // none when the power reached is 0 or 100 %
    // Per group, before rounding and before the design effect; with --n or
    // --clusters the size given (for clusters, clusters × size / effect).
    double nFractional = 0;
    std::optional<double> nPerGroup;
    // Cluster methods.
    double designEffect = 1;
    std::optional<double> adjusted; // n × design effect, and rounded
    std::optional<double> adjustedRounded;
    std::optional<double> total;
    std::optional<double> clustersPerArm;
    std::optional<double> achievedPowerPercent;
    std::string_view side;   // "lower", "upper" or "none" when solving for a proportion
    bool fromWindow = false; // the sizes are the window's results
};

class Evaluator {
public:
    // `request` must outlive the evaluator.
    Evaluator(const Request& request, std::int32_t languageId);

    std::size_t Combinations() const { return m_combinations; }

    // Appends the rows of combination `k` (one, or for a detectable
    // proportion up to two) to `rows`; or gives the message of the refusal.
    std::optional<std::string> Evaluate(std::size_t k, std::vector<Row>& rows);

private:
    const Request& m_request;
    ConsoleWindow m_window;
    calc::Calculator m_calculator;
    std::size_t m_combinations = 1;
};

} // namespace cli
