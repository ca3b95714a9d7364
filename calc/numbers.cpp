#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fast_float/fast_float.h>
#include <limits>
#include <system_error>

namespace calc {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text split by the numeric test's grammar, with every part a view into it.
struct Parsed {
    bool negative = false;
    std::string_view integer;  // digits before the mark
    std::string_view fraction; // digits after the mark
    bool exponentNegative = false;
    std::string_view exponent; // digits of the exponent, empty when there is none
};

std::optional<Parsed> Parse(std::string_view t, char mark) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    auto digitsFrom = [&](std::size_t start) {
        std::size_t end = start;
        while (end < n && IsDigit(t[end])) {
            ++end;
        }
        i = end;
        return t.substr(start, end - start);
    };

    Parsed p;
    while (i < n && IsBlank(t[i])) {
        ++i;
    }
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        p.negative = t[i] == '-';
        ++i;
    }
    p.integer = digitsFrom(i);
    if (i < n && t[i] == mark) {
        p.fraction = digitsFrom(i + 1);
    }
    if (p.integer.empty() && p.fraction.empty()) {
        return std::nullopt;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            p.exponentNegative = t[i] == '-';
            ++i;
        }
        p.exponent = digitsFrom(i);
        if (p.exponent.empty()) {
            return std::nullopt;
        }
    }
    while (i < n && IsBlank(t[i])) {
        ++i;
    }
    if (i != n) {
        return std::nullopt;
    }
    return p;
}

// Decimal order of magnitude of the parsed number (position of its first
// significant digit), saturated; only used to tell underflow from overflow.
long long Magnitude(const Parsed& p) {
    constexpr long long kCap = 1'000'000'000;
    long long exponent = 0;
    for (char c : p.exponent) {
        exponent = std::min(kCap, exponent * 10 + (c - '0'));
    }
    if (p.exponentNegative) {
        exponent = -exponent;
    }
    const auto firstInteger = p.integer.find_first_not_of('0');
    if (firstInteger != std::string_view::npos) {
        return exponent + static_cast<long long>(p.integer.size() - firstInteger);
    }
    const auto firstFraction = p.fraction.find_first_not_of('0');
    if (firstFraction != std::string_view::npos) {
        return exponent - static_cast<long long>(firstFraction);
    }
    return 0; // the number is zero
}

std::optional<double> Convert(const Parsed& p) {
    // The digits go to fast_float, an exact reader (the nearest double, ties
    // to even, as std::from_chars), which every build has, WebAssembly
    // included: emscripten's standard library has no from_chars for double.
    // It is given the C locale's syntax only: digits, '.', exponent.
    std::string text;
    text.reserve(p.integer.size() + p.fraction.size() + p.exponent.size() + 4);
    text.append(p.integer.empty() ? std::string_view("0") : p.integer);
    if (!p.fraction.empty()) {
        text.push_back('.');
        text.append(p.fraction);
    }
    if (!p.exponent.empty()) {
        text.push_back('e');
        if (p.exponentNegative) {
            text.push_back('-');
        }
        text.append(p.exponent);
    }

    double value = 0;
    const auto [end, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    // Older fast_float gives an infinity or zero for a value out of range,
    // newer ones result_out_of_range as from_chars does: both read the same.
    if (ec == std::errc::result_out_of_range) {
        if (Magnitude(p) > 0) {
            return std::nullopt; // too large: not finite
        }
        value = 0; // below the smallest double: rounds to zero
    } else if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return p.negative ? -value : value;
}

} // namespace

std::optional<double> TextToDouble(std::string_view text, char mark) {
    const auto parsed = Parse(text, mark);
    if (!parsed) {
        return std::nullopt;
    }
    return Convert(*parsed);
}

bool IsNumeric(std::string_view text, char mark) {
    return TextToDouble(text, mark).has_value();
}

double RoundHalfEven(double x) {
    if (!std::isfinite(x)) {
        return x;
    }
    const double below = std::floor(x);
    const double rest = x - below; // exact for every finite double
    if (rest < 0.5) {
        return below;
    }
    if (rest > 0.5) {
        return below + 1;
    }
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

double RoundUp(double x) {
    if (!std::isfinite(x)) {
        return x;
    }
    // The noise of a few operations on doubles is a few units in the last
    // place; beyond 10^-6 the slack stops growing, so that a large size is
    // never rounded below what it needs (at worst one more for a size past
    // 10^10, whose last places are themselves whole numbers).
    constexpr double kSlack = 64 * std::numeric_limits<double>::epsilon();
    constexpr double kLargestSlack = 1e-6;
    return std::ceil(x - std::min(std::fabs(x) * kSlack, kLargestSlack));
}

std::optional<std::int32_t> ToLong(double x) {
    const double r = RoundHalfEven(x);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

std::string NumberText(std::int64_t n) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, end);
}

} // namespace calc
