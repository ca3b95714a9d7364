#pragma once
// The arithmetic of --window beyond the window's own question: the
// per-group size before rounding for any pair of critical values, and the
// power reached with a given size.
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

} // namespace cli
