#include "browserlanguage.h"

#include "platform/mdlcommom.h"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

bool AllOf(std::string_view s, int (*test)(int)) {
    return std::all_of(s.begin(), s.end(),
                       [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

// A region subtag: two letters or three digits.
bool IsRegion(std::string_view subtag) {
    return (subtag.size() == 2 && AllOf(subtag, isalpha)) ||
           (subtag.size() == 3 && AllOf(subtag, isdigit));
}

} // namespace

std::string LocaleNameFromTag(std::string_view tag) {
    std::string language;
    std::string region;
    std::size_t start = 0;
    for (bool first = true; start <= tag.size(); first = false) {
        const std::size_t end = std::min(tag.find_first_of("-_", start), tag.size());
        const std::string_view subtag = tag.substr(start, end - start);
        if (first) {
            language = subtag;
        } else if (subtag.size() == 1) {
            break; // an extension or private use: nothing after it is a region
        } else if (region.empty() && IsRegion(subtag)) {
            region = subtag;
        }
        start = end + 1;
    }
    return region.empty() ? language : language + '_' + region;
}

std::int32_t LangIdFromTag(std::string_view tag) {
    return mdlCommom::LangIdFromLocaleName(LocaleNameFromTag(tag));
}

} // namespace web
