#pragma once
// The arithmetic beyond the window: the per-group size before rounding for
// any pair of critical values, rounding up, the power reached with a given
// size, and the difference a given size can detect.
//
// The sizes are the window's own formulas, so with the table constants and
// rounding to the nearest they give the window's numbers. The
// power is the usual two-proportion (or two-mean) normal approximation that
// statistics packages use, the far tail left out.

#include "calc/formulas.h"

#include <optional>

namespace cli {

using calc::CriticalValues;

// n per group for proportions p1 and p2, or for a mean difference and a
// standard deviation, not rounded: the window's formulas (calc/formulas.h)
// with these critical values.
inline double BinaryFractional(double p1, double p2, CriticalValues z) {
    return calc::BinaryGroupFraction(p1, p2, z.zAlpha, z.zBeta);
}
inline double ContinuousFractional(double difference, double sd, CriticalValues z) {
    return calc::ContinuousGroupFraction(difference, sd, z.zAlpha, z.zBeta);
}

// The zβ that n per group reaches; Φ of it is the power. Proportions that are
// both 0 or 1 give ±infinity (or 0 when the two terms cancel).
double BinaryReachedZ(double p1, double p2, double n, double zAlpha);
double ContinuousReachedZ(double difference, double sd, double n, double zAlpha);

enum class Side { Lower, Upper };

// The intervention proportion nearest to p1 on the given side whose size
// BinaryFractional is at most n; std::nullopt when even 0 (lower) or 1
// (upper) needs more, or p1 lies at that end.
std::optional<double> DetectableProportion(double p1, double n, CriticalValues z, Side side);

// The smallest mean difference whose size ContinuousFractional is n, for the
// standard deviation sd; std::nullopt when n is not above zα²/4, which every
// difference needs, or the difference is beyond the doubles.
std::optional<double> DetectableDifference(double sd, double n, CriticalValues z);

} // namespace cli
