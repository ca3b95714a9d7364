/*
 * Checks how a browser's language tag is turned into a locale name and into a numeric language id.
 * Each row of the table at the end becomes one run of the test, which feeds the same tag to both
 * conversions and compares each result on its own, so a wrong name does not hide a wrong id.
 */
#include "web/browserlanguage.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct TagCase {
    std::string tag;
    std::string locale;
    std::int32_t langId;
};

// GoogleTest prints a failing parameter through this operator; the quotes keep the empty tag
// visible.
std::ostream& operator<<(std::ostream& os, const TagCase& c) {
    return os << '"' << c.tag << '"';
}

class BrowserLanguageTest : public testing::TestWithParam<TagCase> {};

TEST_P(BrowserLanguageTest, MapsAsTheDesktopMapsItsLocale) {
    const TagCase& c = GetParam();
    EXPECT_EQ(web::LocaleNameFromTag(c.tag), c.locale);
    EXPECT_EQ(web::LangIdFromTag(c.tag), c.langId);
}

// The two results are independent: es-419 keeps its region in the name and still has id 0, and
// EN-gb keeps its letter case in the name while its id is that of en-GB.
INSTANTIATE_TEST_SUITE_P(
    Tags, BrowserLanguageTest,
    testing::Values(TagCase{"en-US", "en_US", 1033}, TagCase{"en-GB", "en_GB", 2057},
                    TagCase{"en", "en", 1033},       // a bare language: its primary locale
                    TagCase{"en-AU", "en_AU", 3081}, // English, but written with a comma
                    TagCase{"de-DE", "de_DE", 1031}, TagCase{"de", "de", 1031},
                    TagCase{"de-CH", "de_CH", 2055}, TagCase{"EN-gb", "EN_gb", 2057},
                    TagCase{"zh-Hant-TW", "zh_TW", 1028}, TagCase{"sr-Latn", "sr", 0},
                    TagCase{"es-419", "es_419", 0}, TagCase{"de-DE-u-nu-latn", "de_DE", 1031},
                    TagCase{"en-x-US", "en", 1033}, // private use is no region
                    TagCase{"", "", 1033}, TagCase{"xx-YY", "xx_YY", 0}));

} // namespace
