#pragma once
// Number operations the calculation relies on: the numeric test and reading
// a text in the regional format, rounding, whole-number conversion and the
// text of a whole number. All are pure and locale-independent: the decimal
// mark is passed in, never taken from the C library's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The numeric test with `mark` ('.' or ',') as the decimal mark. Accepted:
// optional blanks (space or tab), an optional + or -, ASCII digits with at
// most one mark among, before or after them (at least one digit), an optional
// exponent (e or E, optional sign, digits), optional blanks. Nothing else:
// no digit grouping, currency, hexadecimal, "inf" or "nan". A text whose
// value would not be finite fails.
bool IsNumeric(std::string_view text, char mark);

// The value of a text that passes the numeric test, correctly rounded to the
// nearest double; std::nullopt for a text that fails it.
std::optional<double> TextToDouble(std::string_view text, char mark);

// Rounding to 0 decimal places: nearest whole number, an exact half to the
// even neighbour (292.5 -> 292, 293.5 -> 294). Non-finite values pass through.
double RoundHalfEven(double x);

// Rounding up: the smallest whole number not below x, where x within a few
// units in the last place above a whole number counts as that number (so
// 100 × 1.09, which is 109.00000000000001 in doubles, gives 109). The
// result is never below x by more than 10^-6.
// Non-finite values pass through.
double RoundUp(double x);

// Whole-number conversion to 32 bits: RoundHalfEven, then std::nullopt when
// the value is not finite or does not fit a 32-bit signed number.
std::optional<std::int32_t> ToLong(double x);

// Decimal digits, with a leading minus sign when negative; no grouping.
std::string NumberText(std::int64_t n);

} // namespace calc
