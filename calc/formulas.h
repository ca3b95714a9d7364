#pragma once
// The sample-size formulas, as pure functions of their inputs. All arithmetic
// is in double precision, step by step in a fixed order, so results are
// reproducible to the last bit.
//
// The critical values are the standard normal quantiles to two decimals; the
// program computes no quantiles.

#include <cstdint>
#include <string_view>

namespace calc {

// zβ for the power text ("80%", "90%", "95%"); 0 for any other text.
double PowerCriticalValue(std::string_view powerText);
// zα for the two-sided significance text ("1%", "5%"); 0 for any other text.
double SignificanceCriticalValue(std::string_view significanceText);

// Participants per group to compare proportions p1 and p2, rounded half to
// even. p1 != p2 and both in [0, 1] are the caller's to ensure; otherwise the
// result may be infinite or NaN.
double BinaryGroupSize(double p1, double p2, std::string_view powerText,
                       std::string_view significanceText);

// Participants per group to detect a mean difference `difference` with
// standard deviation `sd`, rounded half to even. Both must be non-zero.
double ContinuousGroupSize(double difference, double sd, std::string_view powerText,
                           std::string_view significanceText);

// n times the design effect 1 + (ave - 1) * icc; not rounded.
double ClusterGroupSize(std::int32_t n, std::int32_t ave, double icc);

} // namespace calc
