// The user's default language elsewhere: the locale that governs number
// formats, read from the environment.

#include "mdlcommom.h"

#include <cstdlib>

namespace mdlCommom {

std::int32_t GetUserDefaultLangID() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LangIdFromLocaleName(value);
        }
    }
    return LangIdFromLocaleName("");
}

} // namespace mdlCommom
