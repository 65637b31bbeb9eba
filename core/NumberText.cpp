/*
 * Turns text into numbers in layers: one strict parser yields a double, and the whole-number and
 * album-index readers build on it, each narrowing the range. Failure travels up as nullopt until
 * the index reader turns it into 0. The parser does not understand full-width text, so a caller
 * that expects it converts it first.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace hinatamado {

double RoundHalfEven(double value) { return std::nearbyint(value); }  // default rounding mode: to even

std::optional<double> NumberFromText(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string number(text);
    // from_chars takes a minus but no plus, so one plus is dropped here; the test after it keeps
    // "+-5" from passing as -5.
    if (!number.empty() && number.front() == '+') {
        number.erase(0, 1);
        if (!number.empty() && (number.front() == '+' || number.front() == '-')) return std::nullopt;
    }
    if (number.empty()) return std::nullopt;
    bool digits = false;
    // Without a digit, from_chars would still accept words such as "inf" and "nan".
    for (char c : number) digits = digits || (c >= '0' && c <= '9');
    if (!digits) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    // Stopping early counts as failure: "12a" ends at the a, and "1e5" at the e, because the fixed
    // format has no exponent.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::string HalfWidthNumberText(std::string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
        if (i + 2 < text.size() && byte(i) == 0xEF && byte(i + 1) == 0xBC) {
            const unsigned char last = byte(i + 2);
            // U+FF10..U+FF19 are the digits, U+FF0B, U+FF0D and U+FF0E the
            // plus, minus and full stop: each at the same distance from its
            // ASCII form.
            if ((last >= 0x90 && last <= 0x99) || last == 0x8B || last == 0x8D || last == 0x8E) {
                // The last byte 0x8B becomes 0x8B - 0x90 + 0x30 = 0x2B, the plus.
                narrow += static_cast<char>(last - 0x90 + '0');
                i += 2;
                continue;
            }
        }
        if (i + 2 < text.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            narrow += ' ';
            i += 2;
            continue;
        }
        narrow += text[i];
    }
    return narrow;
}

std::optional<int64_t> WholeNumberFromText(std::string_view text) {
    std::optional<double> value = NumberFromText(text);
    if (!value) return std::nullopt;
    double rounded = RoundHalfEven(*value);
    // The cast is undefined outside the 64-bit range, which ends near 9.22e18; the negated test
    // also turns NaN away.
    if (!(std::fabs(rounded) < 9.2e18)) return std::nullopt;
    return static_cast<int64_t>(rounded);
}

int32_t SelectedIndexFromText(std::string_view text) {
    auto number = WholeNumberFromText(text);
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return 0;
    return static_cast<int32_t>(*number);
}

}  // namespace hinatamado
