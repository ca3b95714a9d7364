#include "formulas.h"

#include "numbers.h"

#include <cmath>

namespace calc {

namespace {

constexpr double Square(double x) {
    return x * x;
}

} // namespace

double PowerCriticalValue(std::string_view powerText) {
    if (powerText == kPower80) {
        return 0.84;
    }
    if (powerText == kPower90) {
        return 1.28;
    }
    if (powerText == kPower95) {
        return 1.64;
    }
    return 0;
}

double SignificanceCriticalValue(std::string_view significanceText) {
    if (significanceText == kSignificance1) {
        return 2.58;
    }
    if (significanceText == kSignificance5) {
        return 1.96;
    }
    return 0;
}

double BinaryGroupSize(double p1, double p2, std::string_view powerText,
                       std::string_view significanceText) {
    const double zBeta = PowerCriticalValue(powerText);
    const double zAlpha = SignificanceCriticalValue(significanceText);
    const double d = p1 - p2;
    const double pbar = (p2 + p1) / 2;
    const double a = std::sqrt((1 - pbar) * (pbar + pbar)) * zAlpha;
    const double b = std::sqrt((1 - p2) * p2 + (1 - p1) * p1) * zBeta;
    const double x = Square(b + a) / (d * d);
    return RoundHalfEven(x);
}

double ContinuousGroupSize(double difference, double sd, std::string_view powerText,
                           std::string_view significanceText) {
    const double zBeta = PowerCriticalValue(powerText);
    const double zAlpha = SignificanceCriticalValue(significanceText);
    const double r = difference / sd;
    const double t1 = (2 * Square(zBeta + zAlpha)) / (r * r);
    const double t2 = (zAlpha * zAlpha) / 4;
    const double x = t2 + t1;
    return RoundHalfEven(x);
}

double ClusterGroupSize(std::int32_t n, std::int32_t ave, double icc) {
    // ave - 1 in 64 bits: the same value as in 32 bits wherever that is defined.
    const double f = static_cast<double>(static_cast<std::int64_t>(ave) - 1) * icc + 1;
    return static_cast<double>(n) * f;
}

} // namespace calc
