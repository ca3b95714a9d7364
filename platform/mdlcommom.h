#pragma once
// The user's default language, asked of the operating system once at load.
//
// On Windows it is kernel32's GetUserDefaultLangID. Elsewhere it is derived
// from the locale that governs number formats: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty, read from the environment
// itself (the machine need not have that locale compiled). The result is a
// Windows language identifier so that the regional-settings test reads the
// same on every platform.

#include <cstdint>
#include <string_view>

namespace mdlCommom {

// The user default language identifier. Never fails: an unknown language
// gives 0, no locale at all gives 1033 (the C locale writes numbers as US
// English does).
std::int32_t GetUserDefaultLangID();

// The Windows language identifier of a POSIX locale name such as "en_GB",
// "en_US.UTF-8", "de_DE@euro" or "pt_BR.utf8@x". An empty name, "C", "POSIX"
// and "C.<codeset>" give 1033; a bare language ("de") gives the identifier of
// the language's primary locale; a locale outside the table gives 0.
std::int32_t LangIdFromLocaleName(std::string_view name);

} // namespace mdlCommom
