#include "extras.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace cli {

double BinaryReachedZ(double p1, double p2, double n, double zAlpha) {
    const double pbar = (p2 + p1) / 2;
    const double a = std::sqrt((1 - pbar) * (pbar + pbar)) * zAlpha;
    const double b = std::sqrt((1 - p2) * p2 + (1 - p1) * p1);
    const double top = std::fabs(p1 - p2) * std::sqrt(n) - a;
    if (b == 0) {
        if (top == 0) {
            return 0;
        }
        return top > 0 ? std::numeric_limits<double>::infinity()
                       : -std::numeric_limits<double>::infinity();
    }
    return top / b;
}

double ContinuousReachedZ(double difference, double sd, double n, double zAlpha) {
    const double rest = n - (zAlpha * zAlpha) / 4;
    if (!(rest > 0)) {
        return -zAlpha; // no size to speak of: the significance level alone
    }
    return std::fabs(difference / sd) * std::sqrt(rest / 2) - zAlpha;
}

} // namespace cli
