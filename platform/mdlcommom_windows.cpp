// The user's default language on Windows: kernel32 answers it.

#include "mdlcommom.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mdlCommom {

std::int32_t GetUserDefaultLangID() {
    return static_cast<std::int32_t>(::GetUserDefaultLangID());
}

} // namespace mdlCommom
