#pragma once
// The calculator: the state of the main window and the procedures that act on
// it through the window operations: the regional-settings test run at load,
// ClearValues, and the Calculate command.
//
// The Calculate command checks the inputs of the chosen method in a fixed
// order and stops at the first refusal, which is shown in a message box with
// the focus moved back to the field concerned. Only fields that are shown are
// read, so the layout the window shows decides what is checked.

#include "state.h"
#include "window.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc {

// The refusal of a result beyond what the result fields can show; the command
// line gives it for its own results too.
inline constexpr std::string_view kTooLargeMessage = "The sample size is too large to calculate!";

// Plain results from here on are refused rather than written in another form.
inline constexpr double kLargestPlainResult = 1e15;

class Calculator {
public:
    // The window must outlive the calculator.
    explicit Calculator(Window& window) : m_window(window) {}

    const State& state() const { return m_state; }

    // The Load handler: keeps the language identifier, decides the decimal
    // convention and writes the captions of lblIdent and lblDecimal.
    void Load(std::int32_t languageId);

    // Empties txtNum and txtControl, then each other text field that is shown.
    void ClearValues();

    // The Click handler of cmdCalc.
    void cmdCalc_Click();

    // The formulas as the window applies them, reading the list texts (and
    // for the continuous one, txtsd) from the window.
    double BinaryGroupSize() const;
    // std::nullopt after refusing the standard deviation in a message box.
    std::optional<double> ContinuousGroupSize();
    double ClusterGroupSize(std::int32_t n) const;

private:
    enum class Emptying { Keep, Empty };

    // Shows `message` in an OK box, optionally empties `field`, moves the focus there.
    void Refuse(std::string_view message, Ctl field, Emptying emptying = Emptying::Keep,
                std::optional<std::string_view> title = std::nullopt);
    std::optional<double> Read(Ctl field);
    bool ReadClusterInputs();
    void ShowPlainResult(double perGroup);
    void ShowClusterResult(double perGroup);
    void RefuseTooLarge(bool cluster);

    Window& m_window;
    State m_state;
};

} // namespace calc
