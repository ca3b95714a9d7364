#include "extras.h"

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cli {

namespace {

// Root finding reports its failures by its result, never by throwing.
using RootPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

} // namespace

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

std::optional<double> DetectableProportion(double p1, double n, CriticalValues z, Side side) {
    const double span = side == Side::Upper ? 1 - p1 : p1;
    if (!(span > 0)) {
        return std::nullopt;
    }
    // t = 0 is p1 itself, t = 1 the end of the side. excess(t) is the size
    // that p2 = at(t) needs beyond n: positive near p1, falling away from it.
    auto at = [&](double t) {
        if (t >= 1) {
            return side == Side::Upper ? 1.0 : 0.0;
        }
        return side == Side::Upper ? p1 + t * span : p1 - t * span;
    };
    auto excess = [&](double t) { return BinaryFractional(p1, at(t), z) - n; };

    // The first grid point that is detectable brackets the nearest root with
    // the point before it.
    constexpr int kGrid = 16;
    double lo = 0;
    double hi = -1;
    double fhi = 0;
    for (int k = 1; k <= kGrid; ++k) {
        const double t = static_cast<double>(k) / kGrid;
        const double f = excess(t);
        if (f <= 0) {
            hi = t;
            fhi = f;
            break;
        }
        lo = t;
    }
    if (hi < 0) {
        return std::nullopt;
    }
    // Next to p1 the size is infinite; move the lower end out to a finite one.
    double flo = lo > 0 ? excess(lo) : std::numeric_limits<double>::infinity();
    for (int i = 0; i < 2100 && !std::isfinite(flo); ++i) {
        const double t = lo + (hi - lo) / 2;
        if (!(t > lo && t < hi)) {
            return at(hi);
        }
        const double f = excess(t);
        if (f <= 0) {
            hi = t;
            fhi = f;
        } else {
            lo = t;
            flo = f;
        }
    }
    if (fhi == 0 || !std::isfinite(flo)) {
        return at(hi);
    }
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(
        excess, lo, hi, flo, fhi, boost::math::tools::eps_tolerance<double>(52), iterations,
        RootPolicy());
    // Of the bracket, the end that is detectable (excess at most 0).
    if (a > lo && excess(a) <= 0) {
        return at(a);
    }
    return at(b < hi && excess(b) <= 0 ? b : hi);
}

std::optional<double> DetectableDifference(double sd, double n, CriticalValues z) {
    const double rest = n - (z.zAlpha * z.zAlpha) / 4;
    if (!(rest > 0)) {
        return std::nullopt;
    }
    const double sum = z.zBeta + z.zAlpha < 0 ? 0 : z.zBeta + z.zAlpha;
    const double difference = sum * std::fabs(sd) * std::sqrt(2 / rest);
    if (!std::isfinite(difference)) {
        return std::nullopt;
    }
    return difference;
}

} // namespace cli
