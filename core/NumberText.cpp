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
    if (!number.empty() && number.front() == '+') {
        number.erase(0, 1);
        if (!number.empty() && (number.front() == '+' || number.front() == '-')) return std::nullopt;
    }
    if (number.empty()) return std::nullopt;
    bool digits = false;
    for (char c : number) digits = digits || (c >= '0' && c <= '9');
    if (!digits) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<int64_t> WholeNumberFromText(std::string_view text) {
    std::optional<double> value = NumberFromText(text);
    if (!value) return std::nullopt;
    double rounded = RoundHalfEven(*value);
    if (!(std::fabs(rounded) < 9.2e18)) return std::nullopt;
    return static_cast<int64_t>(rounded);
}

int32_t SelectedIndexFromText(std::string_view text) {
    auto number = WholeNumberFromText(text);
    if (!number || *number < INT32_MIN || *number > INT32_MAX) return 0;
    return static_cast<int32_t>(*number);
}

}  // namespace hinatamado
