// The user's default language as the platform layer finds it: locale names to
// Windows language identifiers, and the environment variables that govern
// number formats, in their POSIX order.

#include "platform/mdlcommom.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct NameCase {
    std::string name;
    std::int32_t langId;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << '"' << c.name << '"';
}

class LocaleNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LocaleNameTest, GivesTheWindowsLanguageIdentifier) {
    EXPECT_EQ(mdlCommom::LangIdFromLocaleName(GetParam().name), GetParam().langId);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LocaleNameTest,
    testing::Values(
        // The two Englishes that write decimals with a point
        NameCase{"en_US", 1033}, NameCase{"en_GB", 2057}, NameCase{"en_US.UTF-8", 1033},
        NameCase{"en_GB.utf8", 2057}, NameCase{"en_US.utf8@euro", 1033},
        NameCase{"en_GB.ISO-8859-15", 2057},
        // No locale: the C locale's numbers are those of US English
        NameCase{"", 1033}, NameCase{"C", 1033}, NameCase{"POSIX", 1033}, NameCase{"C.UTF-8", 1033},
        NameCase{"C.utf8", 1033},
        // Other English and other languages
        NameCase{"en_AU.UTF-8", 3081}, NameCase{"en_IE", 6153}, NameCase{"de_DE", 1031},
        NameCase{"de_DE@euro", 1031}, NameCase{"de_AT.UTF-8", 3079}, NameCase{"fr_FR", 1036},
        NameCase{"fr_CA", 3084}, NameCase{"es_ES", 3082}, NameCase{"it_IT", 1040},
        NameCase{"nl_NL", 1043}, NameCase{"pt_BR", 1046}, NameCase{"pt_PT", 2070},
        NameCase{"sv_SE", 1053}, NameCase{"ja_JP.eucJP", 1041}, NameCase{"zh_CN.GB18030", 2052},
        // A bare language stands for its primary locale
        NameCase{"en", 1033}, NameCase{"de", 1031}, NameCase{"pt", 1046},
        // Letters in either case
        NameCase{"EN_gb", 2057}, NameCase{"AR_SA", 1025},
        // Anything else
        NameCase{"en_XX", 0}, NameCase{"xx_YY", 0}, NameCase{"klingon", 0}, NameCase{"_US", 0},
        NameCase{"c", 0}, NameCase{"en_", 0}, NameCase{"en_US_x", 0}));

#ifndef _WIN32

// The three variables as a test sets them; std::nullopt leaves one unset.
struct Environment {
    std::optional<std::string> lcAll;
    std::optional<std::string> lcNumeric;
    std::optional<std::string> lang;
    std::int32_t langId;
};

std::ostream& operator<<(std::ostream& os, const Environment& e) {
    const auto show = [&os](const char* name, const std::optional<std::string>& v) {
        os << name << (v ? "=\"" + *v + "\" " : std::string(" unset "));
    };
    show("LC_ALL", e.lcAll);
    show("LC_NUMERIC", e.lcNumeric);
    show("LANG", e.lang);
    return os;
}

class LocaleEnvironmentTest : public testing::TestWithParam<Environment> {
protected:
    LocaleEnvironmentTest() {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~LocaleEnvironmentTest() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            Put(kVariables[i], m_saved[i]);
        }
    }

    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

private:
    std::vector<std::optional<std::string>> m_saved;
};

TEST_P(LocaleEnvironmentTest, TheFirstVariableSetAndNotEmptyDecides) {
    const Environment& e = GetParam();
    Put("LC_ALL", e.lcAll);
    Put("LC_NUMERIC", e.lcNumeric);
    Put("LANG", e.lang);
    EXPECT_EQ(mdlCommom::GetUserDefaultLangID(), e.langId);
}

const std::nullopt_t unset = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Variables, LocaleEnvironmentTest,
    testing::Values(Environment{unset, unset, unset, 1033}, Environment{"", "", "", 1033},
                    Environment{unset, unset, "en_GB.UTF-8", 2057},
                    Environment{unset, unset, "de_DE.UTF-8", 1031},
                    Environment{unset, "en_GB.UTF-8", "de_DE.UTF-8", 2057},
                    Environment{"fr_FR.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", 1036},
                    Environment{"", "de_DE.UTF-8", "en_US.UTF-8", 1031},
                    Environment{"", "", "en_AU.UTF-8", 3081}, Environment{unset, "", "en_GB", 2057},
                    Environment{"C", "de_DE", "de_DE", 1033},
                    Environment{"C.UTF-8", unset, "xx_YY", 1033},
                    Environment{unset, "xx_YY", "en_GB", 0},
                    // a value that starts with a byte above ASCII is set
                    Environment{"\xC3\xA9", unset, "en_GB", 0}));

#else

// On Windows the identifier is the system's own. A run that set the user's
// language up names the identifier it expects in VANTOREL_EXPECT_LANGID (under
// Wine, the language follows LANG: de_DE.UTF-8 gives 1031).
TEST(UserDefaultLanguage, IsTheOneTheSystemWasGiven) {
    const char* expected = std::getenv("VANTOREL_EXPECT_LANGID");
    if (expected == nullptr || *expected == '\0') {
        GTEST_SKIP() << "VANTOREL_EXPECT_LANGID is not set";
    }
    EXPECT_EQ(mdlCommom::GetUserDefaultLangID(), std::stoi(expected));
}

#endif

} // namespace
