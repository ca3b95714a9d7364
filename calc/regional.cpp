/*
 * Maps a language identifier to a decimal convention, then reads numbers under it by exchanging
 * one mark before the strict numeric test.
 */
#include "regional.h"

#include "numbers.h"

namespace calc {

Regional DecideRegional(std::int32_t languageId) {
    if (languageId == kLangEnglishUK || languageId == kLangEnglishUS) {
        return {true, kIdentEnglish, kDecimalPoint};
    }
    return {false, kIdentNotEnglish, kDecimalComma};
}

std::optional<double> ReadNumber(std::string_view text, bool Eng, std::size_t& sepPos,
                                 std::string& numText) {
    const char local = LocalMark(Eng);
    const auto foreign = text.find(ForeignMark(Eng));
    numText.assign(text);
    if (foreign == std::string_view::npos) {
        sepPos = 0;
    } else {
        sepPos = foreign + 1;
        // Later foreign marks stay and fail the test: with Eng true, "1,5" reads as 1.5, but
        // "1,234.5" becomes "1.234.5" and gives std::nullopt.
        numText[foreign] = local;
    }
    return TextToDouble(numText, local);
}

std::optional<double> ReadNumber(std::string_view text, bool Eng) {
    std::size_t sepPos = 0;
    std::string numText;
    return ReadNumber(text, Eng, sepPos, numText);
}

} // namespace calc
