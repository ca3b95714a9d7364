#pragma once
// The standard normal distribution, from Boost.Math: its quantiles for exact
// critical values and its distribution function for the achieved power.

namespace cli {

// z with P(Z > z) = upper for a standard normal Z; NaN unless 0 < upper < 1
// and z is finite. Computed from the upper tail, so a tiny `upper` keeps its
// precision.
double UpperQuantile(double upper);

// P(Z <= x); 0 and 1 for the infinities.
double NormalCdf(double x);

} // namespace cli
