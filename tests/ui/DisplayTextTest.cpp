/*
 * Checks DisplayText against a table of byte strings: valid UTF-8 must come back unchanged, and a
 * byte outside it as \x with two upper-case hex digits.
 */
#include <gtest/gtest.h>

#include "ui/DisplayText.h"

namespace hinatamado {
namespace {

TEST(DisplayTextTest, ShowsValidUtf8AsItIsAndEveryOtherByteEscaped) {
    // The Shift-JIS row ends in 0x73, which is ASCII by itself, so it shows as "s" after three
    // escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"標準 album", "標準 album"},
        {"\x97\xb7\x8d\x73", "\\x97\\xB7\\x8Ds"},  // 旅行 in Shift-JIS
        {"a\xc3", "a\\xC3"},                       // cut sequence
        {"\xc0\xaf", "\\xC0\\xAF"},                // overlong "/"
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},       // surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\xf0\x9f\x8c\x85", "\xf0\x9f\x8c\x85"},      // 🌅
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(DisplayText(bytes), shown) << bytes;
}

}  // namespace
}  // namespace hinatamado
