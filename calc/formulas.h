#pragma once
// The sample-size formulas, as pure functions of their inputs. All arithmetic
// is in double precision, step by step in a fixed order, so results are
// reproducible to the last bit.
//
// The critical values are the standard normal quantiles to two decimals; the
// program computes no quantiles.

#include <array>
#include <cstdint>
#include <string_view>

namespace calc {

// The texts of the powers and significance levels, as their lists hold them.
inline constexpr std::string_view kPower80 = "80%";
inline constexpr std::string_view kPower90 = "90%";
inline constexpr std::string_view kPower95 = "95%";
inline constexpr std::string_view kSignificance1 = "1%";
inline constexpr std::string_view kSignificance5 = "5%";

inline constexpr std::array<std::string_view, 3> kPowerTexts = {kPower80, kPower90, kPower95};
inline constexpr std::array<std::string_view, 2> kSignificanceTexts = {kSignificance1,
                                                                       kSignificance5};

// zβ for a power text of kPowerTexts; 0 for any other text.
double PowerCriticalValue(std::string_view powerText);
// zα for a two-sided significance text of kSignificanceTexts; 0 for any other text.
double SignificanceCriticalValue(std::string_view significanceText);

// The two critical values a size needs: zα for the significance level and
// zβ for the power.
struct CriticalValues {
    double zAlpha = 0;
    double zBeta = 0;
};

// The window's critical values for the texts of cmbPower and cmbSig.
CriticalValues WindowCriticalValues(std::string_view powerText, std::string_view significanceText);

// Participants per group before rounding, for any critical values zα and zβ.
// Where zβ is so low that the level alone reaches the power (a sum of the
// weighted values below 0), no participant is needed for that term: 0 for
// proportions, zα²/4 alone for means. With the critical values above the
// sum is never below 0.
double BinaryGroupFraction(double p1, double p2, double zAlpha, double zBeta);
double ContinuousGroupFraction(double difference, double sd, double zAlpha, double zBeta);

// Participants per group to compare proportions p1 and p2, rounded half to
// even. p1 != p2 and both in [0, 1] are the caller's to ensure; otherwise the
// result may be infinite or NaN.
double BinaryGroupSize(double p1, double p2, CriticalValues z);

// Participants per group to detect a mean difference `difference` with
// standard deviation `sd`, rounded half to even. Both must be non-zero.
double ContinuousGroupSize(double difference, double sd, CriticalValues z);

// n times the design effect 1 + (ave - 1) * icc; not rounded.
double ClusterGroupSize(std::int32_t n, std::int32_t ave, double icc);

} // namespace calc
