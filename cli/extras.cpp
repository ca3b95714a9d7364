#include "extras.h"

#include <cmath>
#include <limits>

namespace cli {

namespace {

constexpr double Square(double x) {
    return x * x;
}

} // namespace

double BinaryFractional(double p1, double p2, CriticalValues z) {
    // The window's steps, in its order.
    const double d = p1 - p2;
    const double pbar = (p2 + p1) / 2;
    const double a = std::sqrt((1 - pbar) * (pbar + pbar)) * z.alpha;
    const double b = std::sqrt((1 - p2) * p2 + (1 - p1) * p1) * z.beta;
    if (b + a < 0) {
        return 0;
    }
    return Square(b + a) / (d * d);
}

double ContinuousFractional(double difference, double sd, CriticalValues z) {
    const double r = difference / sd;
    const double sum = z.beta + z.alpha < 0 ? 0 : z.beta + z.alpha;
    const double t1 = (2 * Square(sum)) / (r * r);
    const double t2 = (z.alpha * z.alpha) / 4;
    return t2 + t1;
}

double RoundUp(double x) {
    if (!std::isfinite(x)) {
        return x;
    }
    constexpr double kSlack = 64 * std::numeric_limits<double>::epsilon();
    return std::ceil(x - std::fabs(x) * kSlack);
}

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
    return std::fabs(difference / sd) * std::sqrt((rest > 0 ? rest : 0) / 2) - zAlpha;
}

std::optional<double> DetectableProportion(double p1, double n, CriticalValues z, Side side) {
    const double span = side == Side::Upper ? 1 - p1 : p1;
    if (!(span > 0)) {
        return std::nullopt;
    }
    // t = 0 is p1 itself, t = 1 the end of the side.
    auto at = [&](double t) {
        if (t >= 1) {
            return side == Side::Upper ? 1.0 : 0.0;
        }
        return side == Side::Upper ? p1 + t * span : p1 - t * span;
    };
    auto detectable = [&](double t) { return BinaryFractional(p1, at(t), z) <= n; };

    // The first grid point that is detectable, then bisection down to
    // neighbouring doubles between it and the one before.
    constexpr int kGrid = 64;
    double lo = 0;
    double hi = -1;
    for (int k = 1; k <= kGrid; ++k) {
        const double t = static_cast<double>(k) / kGrid;
        if (detectable(t)) {
            hi = t;
            break;
        }
        lo = t;
    }
    if (hi < 0) {
        return std::nullopt;
    }
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (!(mid > lo && mid < hi) || at(mid) == at(lo) || at(mid) == at(hi)) {
            break;
        }
        (detectable(mid) ? hi : lo) = mid;
    }
    return at(hi);
}

std::optional<double> DetectableDifference(double sd, double n, CriticalValues z) {
    const double rest = n - (z.alpha * z.alpha) / 4;
    if (!(rest > 0)) {
        return std::nullopt;
    }
    const double sum = z.beta + z.alpha < 0 ? 0 : z.beta + z.alpha;
    return sum * std::fabs(sd) * std::sqrt(2 / rest);
}

} // namespace cli
