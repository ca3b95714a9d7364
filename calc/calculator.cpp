#include "calculator.h"

#include "formulas.h"
#include "method.h"
#include "numbers.h"
#include "regional.h"

#include <cmath>
#include <limits>

namespace calc {

namespace {

constexpr std::string_view kDivideByZero = "Divide by zero";
constexpr std::string_view kAveAtLeastOne = "Average cluster size must be at least 1!";
constexpr std::string_view kIccRange = "ICC must be a number between 0 and 1!";
constexpr std::string_view kProportionRange = "Proportions must be between 0 and 1!";

} // namespace

void Calculator::Load(std::int32_t languageId) {
    m_state.ret = languageId;
    const Regional regional = DecideRegional(m_state.ret);
    m_state.Eng = regional.Eng;
    m_window.SetCaption(Ctl::lblIdent, regional.ident);
    m_window.SetCaption(Ctl::lblDecimal, regional.decimal);
}

void Calculator::ClearValues() {
    m_window.SetText(Ctl::txtNum, "");
    m_window.SetText(Ctl::txtControl, "");
    for (Ctl field : {Ctl::txtNumClusters, Ctl::txtAve, Ctl::txtsd, Ctl::txtInter, Ctl::txtICC}) {
        if (m_window.IsShown(field)) {
            m_window.SetText(field, "");
        }
    }
}

void Calculator::Refuse(std::string_view message, Ctl field, Emptying emptying,
                        std::optional<std::string_view> title) {
    m_window.ShowMessage(message, Buttons::Ok, title);
    if (emptying == Emptying::Empty) {
        m_window.SetText(field, "");
    }
    m_window.SetFocus(field);
}

std::optional<double> Calculator::Read(Ctl field) {
    return ReadNumber(m_window.GetText(field), m_state.Eng, m_state.SepPos, m_state.NumText);
}

void Calculator::cmdCalc_Click() {
    const std::string method = m_window.GetText(Ctl::cmbMethod);
    const bool binary = IsBinaryFamily(method);

    // The control group proportion, or the mean difference: present, then read.
    if (m_window.GetText(Ctl::txtControl).empty()) {
        Refuse(binary ? "Please enter a value for Control!"
                      : "Please enter a value for mean difference!",
               Ctl::txtControl);
        return;
    }
    const auto control = Read(Ctl::txtControl);
    if (!control) {
        Refuse("Control must be numeric!", Ctl::txtControl);
        return;
    }
    m_state.Control = *control;

    // The intervention group proportion, only where its field is shown.
    const bool interShown = m_window.IsShown(Ctl::txtInter);
    if (interShown) {
        if (m_window.GetText(Ctl::txtInter).empty()) {
            Refuse("Please enter a proportion for Intervention!", Ctl::txtInter);
            return;
        }
        const auto inter = Read(Ctl::txtInter);
        if (!inter) {
            Refuse("Intervention must be a number between 0 and 1!", Ctl::txtInter);
            return;
        }
        m_state.Inter = *inter;
    }

    // The cluster inputs, only where txtICC is shown (txtAve is shown with it).
    if (m_window.IsShown(Ctl::txtICC) && !ReadClusterInputs()) {
        return;
    }

    // The proportion ranges, both bounds inclusive.
    if (binary && (m_state.Control < 0 || m_state.Control > 1)) {
        Refuse(kProportionRange, Ctl::txtControl, Emptying::Empty);
        return;
    }
    if (interShown && (m_state.Inter < 0 || m_state.Inter > 1)) {
        Refuse(kProportionRange, Ctl::txtInter, Emptying::Empty);
        return;
    }

    if (binary) {
        // The binary family: two different proportions give the result. An
        // empty field here can only be a hidden txtInter reached through a
        // typed method text: end quietly.
        if (m_window.GetText(Ctl::txtInter).empty() || m_window.GetText(Ctl::txtControl).empty()) {
            return;
        }
        if (m_state.Control == m_state.Inter) {
            m_window.ShowMessage("The difference between the 2 proportions cannot be zero!",
                                 Buttons::Ok, kDivideByZero);
            m_window.SetFocus(Ctl::txtControl);
            return;
        }
        if (method == kBinaryOutcome) {
            ShowPlainResult(BinaryGroupSize());
        } else {
            ShowClusterResult(BinaryGroupSize());
        }
        return;
    }

    // The continuous family: the standard deviation, then the result.
    if (method == kContinuousOutcome) {
        if (m_window.GetText(Ctl::txtsd).empty()) {
            Refuse("Please enter a value for standard deviation!", Ctl::txtsd);
            return;
        }
        if (const auto perGroup = ContinuousGroupSize()) {
            ShowPlainResult(*perGroup);
        } else {
            m_window.SetText(Ctl::txtNum, "");
        }
        return;
    }
    if (const auto perGroup = ContinuousGroupSize()) {
        ShowClusterResult(*perGroup);
    } else {
        m_window.SetText(Ctl::txtNum, "");
        m_window.SetText(Ctl::txtNumClusters, "");
    }
}

bool Calculator::ReadClusterInputs() {
    if (m_window.GetText(Ctl::txtICC).empty()) {
        Refuse("Please enter a value for ICC!", Ctl::txtICC);
        return false;
    }
    const auto icc = Read(Ctl::txtICC);
    if (!icc) {
        Refuse(kIccRange, Ctl::txtICC);
        return false;
    }
    m_state.ICC = *icc;
    if (m_state.ICC < 0 || m_state.ICC > 1) {
        Refuse(kIccRange, Ctl::txtICC, Emptying::Empty);
        return false;
    }

    // The average cluster size is a whole number, read with the local mark
    // only (no exchange of marks) and rounded half to even.
    const std::string aveText = m_window.GetText(Ctl::txtAve);
    if (aveText.empty()) {
        Refuse("Please enter a value for Average cluster size!", Ctl::txtAve);
        return false;
    }
    const auto ave = TextToDouble(aveText, LocalMark(m_state.Eng));
    if (!ave) {
        Refuse("Average cluster size must be a number!", Ctl::txtAve, Emptying::Empty);
        return false;
    }
    const double rounded = RoundHalfEven(*ave);
    if (rounded < 1) {
        Refuse(kAveAtLeastOne, Ctl::txtAve, Emptying::Empty);
        return false;
    }
    if (rounded > std::numeric_limits<std::int32_t>::max()) {
        Refuse("Average cluster size is too large!", Ctl::txtAve, Emptying::Empty);
        return false;
    }
    m_state.Ave = static_cast<std::int32_t>(rounded);
    return true;
}

void Calculator::RefuseTooLarge(bool cluster) {
    m_window.ShowMessage(kTooLargeMessage, Buttons::Ok, std::nullopt);
    m_window.SetText(Ctl::txtNum, "");
    if (cluster) {
        m_window.SetText(Ctl::txtNumClusters, "");
    }
    m_window.SetFocus(Ctl::txtControl);
}

void Calculator::ShowPlainResult(double perGroup) {
    if (!std::isfinite(perGroup) || std::fabs(perGroup) >= kLargestPlainResult) {
        RefuseTooLarge(false);
        return;
    }
    m_window.SetText(Ctl::txtNum, NumberText(static_cast<std::int64_t>(perGroup)));
}

void Calculator::ShowClusterResult(double perGroup) {
    // Only a typed method text can get here without a cluster size read.
    if (m_state.Ave < 1) {
        m_window.ShowMessage(kAveAtLeastOne, Buttons::Ok, std::nullopt);
        m_window.SetText(Ctl::txtNum, "");
        m_window.SetText(Ctl::txtNumClusters, "");
        return;
    }
    const auto n = ToLong(perGroup);
    const auto adjusted = n ? ToLong(ClusterGroupSize(*n)) : std::nullopt;
    if (!n || !adjusted || *n > std::numeric_limits<std::int32_t>::max() / 2) {
        RefuseTooLarge(true);
        return;
    }
    const std::int32_t both = 2 * *n;
    const double clusters =
        RoundHalfEven(static_cast<double>(*adjusted) / static_cast<double>(m_state.Ave));
    m_window.SetText(Ctl::txtNum, NumberText(both));
    m_window.SetText(Ctl::txtNumClusters, NumberText(static_cast<std::int64_t>(clusters)));
}

double Calculator::BinaryGroupSize() const {
    return calc::BinaryGroupSize(m_state.Control, m_state.Inter, m_window.GetText(Ctl::cmbPower),
                                 m_window.GetText(Ctl::cmbSig));
}

std::optional<double> Calculator::ContinuousGroupSize() {
    const auto sd = ReadNumber(m_window.GetText(Ctl::txtsd), m_state.Eng);
    if (!sd) {
        Refuse("SD must be numeric!", Ctl::txtsd);
        return std::nullopt;
    }
    if (*sd == 0) {
        Refuse("SD cannot be zero!", Ctl::txtsd, Emptying::Keep, kDivideByZero);
        return std::nullopt;
    }
    if (m_state.Control == 0) {
        Refuse("The mean difference cannot be zero!", Ctl::txtControl, Emptying::Keep,
               kDivideByZero);
        return std::nullopt;
    }
    return calc::ContinuousGroupSize(m_state.Control, *sd, m_window.GetText(Ctl::cmbPower),
                                     m_window.GetText(Ctl::cmbSig));
}

double Calculator::ClusterGroupSize(std::int32_t n) const {
    return calc::ClusterGroupSize(n, m_state.Ave, m_state.ICC);
}

} // namespace calc
