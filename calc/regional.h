#pragma once
// The decimal convention, decided once at load from the user's default
// language, and ReadNumber, the one rule by which fractions are read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

inline constexpr std::int32_t kLangEnglishUS = 1033; // 0x0409
inline constexpr std::int32_t kLangEnglishUK = 2057; // 0x0809

// The captions of lblIdent and lblDecimal for each convention.
inline constexpr std::string_view kIdentEnglish = "English (US or UK)";
inline constexpr std::string_view kIdentNotEnglish = "Not English";
inline constexpr std::string_view kDecimalPoint = "Decimals should be in the form: 0.1 (using .)";
inline constexpr std::string_view kDecimalComma = "Decimals should be in the form: 0,1 (using ,)";

struct Regional {
    bool Eng;                 // decimals with a point
    std::string_view ident;   // caption of lblIdent
    std::string_view decimal; // caption of lblDecimal
};

// English of the United States or of the United Kingdom writes decimals with
// a point; every other language identifier means a comma.
Regional DecideRegional(std::int32_t languageId);

constexpr char LocalMark(bool Eng) {
    return Eng ? '.' : ',';
}
constexpr char ForeignMark(bool Eng) {
    return Eng ? ',' : '.';
}

// Reads a field's text as a number. The first foreign decimal mark, if any,
// is replaced by the local one and only that text is read; a text without
// the foreign mark is read as it stands. std::nullopt when it does not read.
// `sepPos` receives the 1-based position of the exchanged mark (0 when none)
// and `numText` the text as read.
std::optional<double> ReadNumber(std::string_view text, bool Eng, std::size_t& sepPos,
                                 std::string& numText);

// The same for callers that keep no scratch values.
std::optional<double> ReadNumber(std::string_view text, bool Eng);

} // namespace calc
