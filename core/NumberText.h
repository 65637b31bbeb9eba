#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hinatamado {

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// A decimal number with optional sign and fraction, blanks around it allowed;
// nullopt when the text is not such a number.
std::optional<double> NumberFromText(std::string_view text);

// A decimal number with optional sign and fraction, blanks around it allowed,
// rounded half to even. nullopt when the text is not such a number.
std::optional<int64_t> WholeNumberFromText(std::string_view text);

// `text` with the full-width digits, signs and decimal point a Japanese input
// method types in full-width mode, and the ideographic space, replaced by
// their ASCII forms; everything else stays as it is.
std::string HalfWidthNumberText(std::string_view text);

// The stored album index: 0 when the text is not a number or out of the
// 32-bit range.
int32_t SelectedIndexFromText(std::string_view text);

}  // namespace hinatamado
