// Locale names to Windows language identifiers, on every platform.

#include "mdlcommom.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace mdlCommom {

namespace {

constexpr std::int32_t kEnglishUS = 1033;

struct Locale {
    std::string_view language;
    std::string_view territory;
    std::int32_t langId;
};

// Common locales and their Windows identifiers. The first row of a language
// is its primary locale, which a bare language name stands for.
constexpr std::array<Locale, 40> kLocales = {{
    {"en", "US", 1033}, {"en", "GB", 2057}, {"en", "AU", 3081}, {"en", "CA", 4105},
    {"en", "NZ", 5129}, {"en", "IE", 6153}, {"en", "ZA", 7177}, {"en", "IN", 16393},
    {"de", "DE", 1031}, {"de", "CH", 2055}, {"de", "AT", 3079}, {"fr", "FR", 1036},
    {"fr", "BE", 2060}, {"fr", "CA", 3084}, {"fr", "CH", 4108}, {"es", "ES", 3082},
    {"es", "MX", 2058}, {"it", "IT", 1040}, {"it", "CH", 2064}, {"nl", "NL", 1043},
    {"nl", "BE", 2067}, {"pt", "BR", 1046}, {"pt", "PT", 2070}, {"sv", "SE", 1053},
    {"da", "DK", 1030}, {"nb", "NO", 1044}, {"fi", "FI", 1035}, {"pl", "PL", 1045},
    {"cs", "CZ", 1029}, {"hu", "HU", 1038}, {"el", "GR", 1032}, {"ru", "RU", 1049},
    {"tr", "TR", 1055}, {"ja", "JP", 1041}, {"zh", "CN", 2052}, {"zh", "TW", 1028},
    {"ko", "KR", 1042}, {"he", "IL", 1037}, {"ar", "SA", 1025}, {"uk", "UA", 1058},
}};

// The four-iterator form of std::equal compares the lengths too, so "d" or "deu" never matches
// "de".
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, and a plain char can be
        // negative for a byte above 0x7f, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::int32_t LangIdFromLocaleName(std::string_view name) {
    // language[_territory][.codeset][@modifier]
    name = name.substr(0, name.find('@'));
    // The codeset has to go before the test below, so that "C.UTF-8" is reduced to "C" and gets
    // the same answer.
    name = name.substr(0, name.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") {
        return kEnglishUS;
    }
    const auto underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    // A name such as "de_" is not bare: its empty territory is compared, matches no row and ends
    // in 0.
    const bool bare = underscore == std::string_view::npos;
    const std::string_view territory = bare ? std::string_view{} : name.substr(underscore + 1);
    // The first match wins, so row order decides for a bare name: "zh" gives 2052, not 1028.
    for (const Locale& locale : kLocales) {
        if (SameLetters(locale.language, language) &&
            (bare || SameLetters(locale.territory, territory))) {
            return locale.langId;
        }
    }
    // A known language with an unlisted territory, such as "en_JP", also ends here and does not
    // fall back to its primary locale.
    return 0;
}

} // namespace mdlCommom
