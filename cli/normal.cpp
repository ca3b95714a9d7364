#include "normal.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>

namespace cli {

namespace {

// Errors give NaN or an infinity instead of throwing; the callers test the
// result.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;
using Normal = boost::math::normal_distribution<double, Policy>;

} // namespace

double UpperQuantile(double upper) {
    if (!(upper > 0 && upper < 1)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double z = boost::math::quantile(boost::math::complement(Normal(), upper));
    return std::isfinite(z) ? z : std::numeric_limits<double>::quiet_NaN();
}

double NormalCdf(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (std::isinf(x)) {
        return x > 0 ? 1.0 : 0.0;
    }
    return boost::math::cdf(Normal(), x);
}

} // namespace cli
