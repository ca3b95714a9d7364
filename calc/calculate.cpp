#include "calculate.h"

#include "numbers.h"
#include "regional.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calc {

namespace {

constexpr std::string_view kDivideByZero = "Divide by zero";
constexpr std::string_view kAveAtLeastOne = "Average cluster size must be at least 1!";
constexpr std::string_view kIccRange = "ICC must be a number between 0 and 1!";
constexpr std::string_view kProportionRange = "Proportions must be between 0 and 1!";

using Outcome = std::variant<Inputs, Refusal, NoResult>;

// A refusal that leaves the field's text as it is.
Refusal At(Ctl field, std::string_view message) {
    return {.message = message, .field = field};
}

// A refusal that empties the field.
Refusal Emptying(Ctl field, std::string_view message) {
    return {.message = message, .field = field, .emptiesField = true};
}

// The intracluster correlation, then the average cluster size; std::nullopt
// once both are stored.
std::optional<Refusal> CheckClusterInputs(const FormTexts& texts, State& state) {
    if (texts.icc.empty()) {
        return At(Ctl::txtICC, "Please enter a value for ICC!");
    }
    const auto icc = ReadNumber(texts.icc, state.Eng, state.SepPos, state.NumText);
    if (!icc) {
        return At(Ctl::txtICC, kIccRange);
    }
    state.ICC = *icc;
    if (state.ICC < 0 || state.ICC > 1) {
        return Emptying(Ctl::txtICC, kIccRange);
    }

    // The average cluster size is a whole number, read with the local mark
    // only (no exchange of marks) and rounded half to even.
    if (texts.ave.empty()) {
        return At(Ctl::txtAve, "Please enter a value for Average cluster size!");
    }
    const auto ave = TextToDouble(texts.ave, LocalMark(state.Eng));
    if (!ave) {
        return Emptying(Ctl::txtAve, "Average cluster size must be a number!");
    }
    const double rounded = RoundHalfEven(*ave);
    if (rounded < 1) {
        return Emptying(Ctl::txtAve, kAveAtLeastOne);
    }
    if (rounded > std::numeric_limits<std::int32_t>::max()) {
        return Emptying(Ctl::txtAve, "Average cluster size is too large!");
    }
    state.Ave = static_cast<std::int32_t>(rounded);
    return std::nullopt;
}

// The standard deviation and the mean difference of the continuous family.
// A refusal here also empties the results.
Outcome CheckContinuous(const FormTexts& texts, const State& state, Inputs inputs) {
    if (inputs.method == Method::ContinuousOutcome && texts.sd.empty()) {
        return At(Ctl::txtsd, "Please enter a value for standard deviation!");
    }
    const auto sd = ReadNumber(texts.sd, state.Eng);
    if (!sd) {
        return Refusal{
            .message = "SD must be numeric!", .field = Ctl::txtsd, .emptiesResults = true};
    }
    if (*sd == 0) {
        return Refusal{.message = "SD cannot be zero!",
                       .field = Ctl::txtsd,
                       .title = kDivideByZero,
                       .emptiesResults = true};
    }
    if (state.Control == 0) {
        return Refusal{.message = "The mean difference cannot be zero!",
                       .field = Ctl::txtControl,
                       .title = kDivideByZero,
                       .emptiesResults = true};
    }
    inputs.sd = *sd;
    return inputs;
}

Outcome Check(const FormTexts& texts, State& state) {
    const bool binary = IsBinaryFamily(texts.method);

    // The control group proportion, or the mean difference: present, then read.
    if (texts.control.empty()) {
        return At(Ctl::txtControl, binary ? "Please enter a value for Control!"
                                          : "Please enter a value for mean difference!");
    }
    const auto control = ReadNumber(texts.control, state.Eng, state.SepPos, state.NumText);
    if (!control) {
        return At(Ctl::txtControl, "Control must be numeric!");
    }
    state.Control = *control;

    // The intervention group proportion, only where its field is shown.
    if (texts.interShown) {
        if (texts.inter.empty()) {
            return At(Ctl::txtInter, "Please enter a proportion for Intervention!");
        }
        const auto inter = ReadNumber(texts.inter, state.Eng, state.SepPos, state.NumText);
        if (!inter) {
            return At(Ctl::txtInter, "Intervention must be a number between 0 and 1!");
        }
        state.Inter = *inter;
    }

    // The cluster inputs, only where txtICC is shown.
    if (texts.iccShown) {
        if (auto refusal = CheckClusterInputs(texts, state)) {
            return *refusal;
        }
    }

    // The proportion ranges, both bounds inclusive.
    if (binary && (state.Control < 0 || state.Control > 1)) {
        return Emptying(Ctl::txtControl, kProportionRange);
    }
    if (texts.interShown && (state.Inter < 0 || state.Inter > 1)) {
        return Emptying(Ctl::txtInter, kProportionRange);
    }

    Inputs inputs{.method = RecogniseMethod(texts.method),
                  .control = state.Control,
                  .inter = state.Inter,
                  .ave = state.Ave,
                  .icc = state.ICC};
    if (binary) {
        // An empty txtInter here can only be a hidden one reached through a
        // typed method text: end quietly.
        if (texts.inter.empty()) {
            return NoResult{};
        }
        if (state.Control == state.Inter) {
            return Refusal{.message = "The difference between the 2 proportions cannot be zero!",
                           .field = Ctl::txtControl,
                           .title = kDivideByZero};
        }
    } else {
        Outcome continuous = CheckContinuous(texts, state, inputs);
        if (!std::holds_alternative<Inputs>(continuous)) {
            return continuous;
        }
        inputs = std::get<Inputs>(continuous);
    }

    // Only a typed method text can get here without a cluster size read.
    if (IsCluster(inputs.method) && inputs.ave < 1) {
        return Refusal{.message = kAveAtLeastOne, .emptiesResults = true};
    }
    return inputs;
}

} // namespace

Checked CheckInputs(const FormTexts& texts, State state) {
    Outcome outcome = Check(texts, state);
    return {std::move(state), std::move(outcome)};
}

std::variant<Sizes, TooLarge> ComputeSizes(const Inputs& inputs, CriticalValues z,
                                           Rounding rounding) {
    const auto round = [rounding](double x) {
        return rounding == Rounding::Up ? RoundUp(x) : RoundHalfEven(x);
    };
    Sizes sizes;
    sizes.fraction = IsBinary(inputs.method)
                         ? BinaryGroupFraction(inputs.control, inputs.inter, z.zAlpha, z.zBeta)
                         : ContinuousGroupFraction(inputs.control, inputs.sd, z.zAlpha, z.zBeta);
    sizes.perGroup = round(sizes.fraction);
    if (!IsCluster(inputs.method)) {
        if (!std::isfinite(sizes.perGroup) || std::fabs(sizes.perGroup) >= kLargestPlainResult) {
            return TooLarge{};
        }
        return sizes;
    }

    // The window holds 2 × n and n × the design effect in 32 bits.
    const auto n = ToLong(sizes.perGroup);
    if (!n || *n > std::numeric_limits<std::int32_t>::max() / 2) {
        return TooLarge{};
    }
    sizes.designEffect = ClusterGroupSize(1, inputs.ave, inputs.icc);
    sizes.adjusted = ClusterGroupSize(*n, inputs.ave, inputs.icc);
    sizes.adjustedRounded = round(sizes.adjusted);
    const auto adjusted = ToLong(sizes.adjustedRounded);
    if (!adjusted) {
        return TooLarge{};
    }
    sizes.both = 2 * *n;
    // One cluster is the fewest that can form an arm.
    sizes.clusters =
        std::max(1.0, round(static_cast<double>(*adjusted) / static_cast<double>(inputs.ave)));
    return sizes;
}

} // namespace calc
