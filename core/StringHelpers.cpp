/*
 * Small text helpers that keep no state. Splitting and joining are counterparts for list values:
 * joining the parts of a split with the same separator gives back the text. Case folding covers
 * ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through unchanged.
 */
#include "core/StringHelpers.h"

#include "platform/SystemConventions.h"

namespace hinatamado {

std::string AddBackslash(const std::string& s) {
    // Empty text gets a separator as well.
    if (!s.empty() && s.back() == platform::kPathSeparator) return s;
    return s + platform::kPathSeparator;
}

std::string TrimNull(const std::string& s) {
    auto nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

std::string FileNamePart(const std::string& path) {
    auto last = path.find_last_of(platform::kPathSeparators);
    // A path that ends in a separator yields "".
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::vector<std::string> SplitAll(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // Empty text gives no parts rather than one empty part. Empty pieces are kept otherwise:
    // "a,,b" gives three parts.
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        // The separator must not be empty: it would be found at start each time and the loop would
        // not end.
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string JoinAll(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined += separator;
        joined += parts[i];
    }
    return joined;
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes are what lets the loop index b by a's length.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace hinatamado
