#pragma once
// The user's language as the browser names it (navigator.languages[0], a
// BCP 47 tag such as "en-GB", "de", "zh-Hant-TW") turned into the Windows
// language identifier that the regional-settings test reads, through the
// same table as the desktop's language query.

#include <cstdint>
#include <string>
#include <string_view>

namespace web {

// The POSIX locale name of a language tag: "en-GB" gives "en_GB", "de" gives
// "de", "zh-Hant-TW" gives "zh_TW" (the script is passed over); extensions
// and private use ("-u-nu-latn", "-x-...") are dropped. An empty tag gives "".
std::string LocaleNameFromTag(std::string_view tag);

// The language identifier of a tag: 1033 for an empty one, 0 for a language
// outside the table.
std::int32_t LangIdFromTag(std::string_view tag);

} // namespace web
