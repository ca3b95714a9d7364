#pragma once
// Method recognition: the text of cmbMethod decides the method. Every
// comparison is exact and case-sensitive, with nothing trimmed. Beside it,
// which inputs each method has: the window's layouts, the command line's
// options and the tests all read them from here.

#include "controls.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace calc {

enum class Method { BinaryOutcome, ContinuousOutcome, ClusterBinary, ClusterContinuous };

// The texts of the methods, as cmbMethod lists them.
inline constexpr std::string_view kBinaryOutcome = "binary outcome";
inline constexpr std::string_view kContinuousOutcome = "continuous outcome";
inline constexpr std::string_view kClusterBinary = "cluster sample (binary)";
inline constexpr std::string_view kClusterContinuous = "cluster sample (continuous)";

// In the order of Method, which is the order of the list.
inline constexpr std::array<std::string_view, 4> kMethodTexts = {
    kBinaryOutcome, kContinuousOutcome, kClusterBinary, kClusterContinuous};

// The binary family: every text that contains "binary" (the pattern "*binary*").
constexpr bool IsBinaryFamily(std::string_view methodText) {
    return methodText.find("binary") != std::string_view::npos;
}

// Whether a method compares proportions, and whether it counts clusters.
constexpr bool IsBinary(Method m) {
    return m == Method::BinaryOutcome || m == Method::ClusterBinary;
}
constexpr bool IsCluster(Method m) {
    return m == Method::ClusterBinary || m == Method::ClusterContinuous;
}

// The inputs of the methods. The control proportion and the mean difference
// share txtControl.
enum class Input { Control, Intervention, Difference, Sd, ClusterSize, Icc };
inline constexpr std::size_t kInputCount = 6;

// Whether the method has the input.
constexpr bool Takes(Method m, Input input) {
    switch (input) {
    case Input::Control:
    case Input::Intervention:
        return IsBinary(m);
    case Input::Difference:
    case Input::Sd:
        return !IsBinary(m);
    case Input::ClusterSize:
    case Input::Icc:
        return IsCluster(m);
    }
    return false;
}

// The field the input is typed into.
constexpr Ctl FieldOf(Input input) {
    switch (input) {
    case Input::Control:
    case Input::Difference:
        return Ctl::txtControl;
    case Input::Intervention:
        return Ctl::txtInter;
    case Input::Sd:
        return Ctl::txtsd;
    case Input::ClusterSize:
        return Ctl::txtAve;
    case Input::Icc:
        return Ctl::txtICC;
    }
    return Ctl::txtControl;
}

constexpr Method RecogniseMethod(std::string_view methodText) {
    if (methodText == kBinaryOutcome) {
        return Method::BinaryOutcome;
    }
    if (methodText == kContinuousOutcome) {
        return Method::ContinuousOutcome;
    }
    return IsBinaryFamily(methodText) ? Method::ClusterBinary : Method::ClusterContinuous;
}

} // namespace calc
