/*
 * Runs tables of input and expected result through three text conversions: reading a stored index,
 * telling a whole number from other text, and narrowing full-width characters.
 */
#include <gtest/gtest.h>

#include "core/NumberText.h"

namespace hinatamado {
namespace {

TEST(SelectedIndexFromText, ReadsSignedDecimalsRoundedHalfToEven) {
    // Text that is no plain decimal, or is outside the 32-bit range, reads as 0 and is not
    // clamped: "2147483648" gives 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 0},          {"2", 2},     {"-1", -1},  {"+3", 3},          {" 4 ", 4},  {"1.5", 2},
        {"2.5", 2},        {"0.5", 0},   {"-1.5", -2}, {"abc", 0},        {"", 0},     {"1x", 0},
        {"2147483647", 2147483647},      {"2147483648", 0},               {"-2147483649", 0},
        {"--1", 0},        {"+-1", 0},   {"++1", 0},        {".", 0},     {"1e3", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SelectedIndexFromText(text), expected) << text;
}

TEST(WholeNumberFromText, TellsNumbersFromOtherText) {
    EXPECT_EQ(WholeNumberFromText("-1"), -1);
    EXPECT_EQ(WholeNumberFromText("40000"), 40000);
    EXPECT_FALSE(WholeNumberFromText("abc"));
    EXPECT_FALSE(WholeNumberFromText(""));
}

TEST(HalfWidthNumberText, NarrowsOnlyTheCharactersOfANumber) {
    // Full-width letters, marks or a cut-off byte sequence pass through unchanged, so the result
    // can be shown or parsed further.
    const std::pair<const char*, const char*> cases[] = {
        {"０１２３４５６７８９", "0123456789"}, {"＋１．５", "+1.5"}, {"－３", "-3"},  {"　", " "},
        {"１２/２０,,", "12/20,,"},             {"９時", "9時"},     {"／，ー", "／，ー"}, {"abc", "abc"},
        {"\xEF\xBC", "\xEF\xBC"},             {"\xEF\xBC\x9A", "\xEF\xBC\x9A"}, {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(HalfWidthNumberText(text), expected) << text;
}

}  // namespace
}  // namespace hinatamado
