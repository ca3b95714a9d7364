#pragma once
// Method recognition: the text of cmbMethod decides the method. Every
// comparison is exact and case-sensitive, with nothing trimmed.

#include <array>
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
