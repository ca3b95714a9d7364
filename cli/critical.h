#pragma once
// The critical values at the command line's edge: the window's constants
// for the entries of its power and significance lists, or the exact normal
// quantiles for any power and level strictly between 0 and 100.

#include "arguments.h"
#include "calc/formulas.h"

#include <optional>
#include <string_view>

namespace cli {

// The window's list entry ("80%") for a power or a two-sided significance
// level in percent; std::nullopt where the list has none.
std::optional<std::string_view> PowerEntry(double percent);
std::optional<std::string_view> SignificanceEntry(double percent);

// zα for the level and zβ for the power (0 without a power: solving for it).
// With the table constants both percentages must have their list entries;
// with exact quantiles both must lie strictly between 0 and 100.
calc::CriticalValues MakeCriticalValues(Quantiles quantiles, double sigPercent,
                                        std::optional<double> powerPercent);

} // namespace cli
