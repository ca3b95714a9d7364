#pragma once
// One row of the table at a time: the inputs of one combination go through
// the Calculate command's check (calc::CheckInputs); a refusal ends the run
// with the window's message and the option it concerns. The sizes come from
// calc::ComputeSizes with the critical values and rounding asked for; the
// power reached and the detectable difference from the extras.

#include "arguments.h"
#include "calc/calculate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Row {
    // The inputs as the check read them; those the method does not take stay 0.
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
    std::string_view side; // "lower", "upper" or "none" when solving for a proportion
};

class Evaluator {
public:
    // `request` must outlive the evaluator.
    Evaluator(const Request& request, std::int32_t languageId);

    std::size_t Combinations() const { return m_request.combinations; }

    // Appends the rows of combination `k` (one, or for a detectable
    // proportion up to two) to `rows`; or gives the message of the refusal.
    std::optional<std::string> Evaluate(std::size_t k, std::vector<Row>& rows) const;

private:
    // The values of one combination.
    struct Values {
        std::array<std::optional<std::string_view>, calc::kInputCount> texts;
        std::optional<double> power;
        double sig = 0;
        double size = 0;
    };
    Values Pick(std::size_t k) const;
    calc::FormTexts Texts(const Values& values) const;
    std::string Refused(const Values& values, std::string_view message,
                        std::optional<calc::Ctl> field) const;
    Row Checked(const Values& values, const calc::Checked& checked) const;
    std::optional<std::string> Size(const Values& values, Row row, const calc::Inputs& inputs,
                                    std::vector<Row>& rows) const;
    void Power(Row row, std::vector<Row>& rows) const;
    std::optional<std::string> Difference(Row row, std::vector<Row>& rows) const;

    const Request& m_request;
    calc::State m_state; // the language and its decimal convention, as loaded
};

} // namespace cli
