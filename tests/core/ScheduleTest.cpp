#include <gtest/gtest.h>

#include "core/Schedule.h"

namespace hinatamado {
namespace {

using platform::LocalTime;

// Wednesday, 17 August 2005, 14:30.
LocalTime At(int hour, int minute = 0) { return LocalTime{2005, 8, 17, hour, minute, 3}; }
const LocalTime kDefault = At(14, 30);

struct Case {
    const char* schedule;
    LocalTime now;
    bool eligible;
};

TEST(IsShowableNow, WorkedCases) {
    const Case cases[] = {
        {"", kDefault, true},
        {"8/17,,", kDefault, true},
        {"8/18,,", kDefault, false},
        {"17,,", kDefault, true},
        {"8/,,", kDefault, false},
        {"/17,,", kDefault, false},
        {",9-17,", kDefault, true},
        {",15-17,", kDefault, false},
        {",14-14,", kDefault, true},
        {",9-14,", At(14, 59), true},
        {",22-6,", kDefault, false},
        {",22-6,", At(5, 59), true},
        {",22-6,", At(6, 0), false},
        {",22-6,", At(22, 0), true},
        {",-9,", At(9, 59), true},
        {",18-,", At(23, 0), true},
        {",18-,", At(3, 0), false},
        {",8.5-14.5,", kDefault, true},
        {", 9 - 17 ,", kDefault, true},
        {",,0/0/0/1/0/0/0", kDefault, true},
        {",,1/0/0/0/0/0/1", kDefault, false},
        {",,0/0/0/2/0/0/0", kDefault, false},
        {",,1/0/0", kDefault, true},
        {"8/18,9-17,", kDefault, true},
        {"8/17,15-17,", kDefault, false},
        {",9-17,1/0/0/0/0/0/0", kDefault, true},
        {"8/18,,0/0/0/1/0/0/0", kDefault, true},
        {"8/17,,1/0/0/0/0/0/0", kDefault, true},
        {",,", kDefault, false},
        {",5,", kDefault, false},
        {"8/17", kDefault, true},
        {"8/17,9-10", kDefault, false},
        {"8/17,9-17,1/0/0/0/0/0/0,x", kDefault, true},
        {",99999-3,", At(2, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShowableNow(c.schedule, c.now), c.eligible)
            << "schedule \"" << c.schedule << "\" at " << c.now.hour << ":" << c.now.minute;
}

TEST(IsShowableNow, FurtherCornersOfTheRule) {
    const Case cases[] = {
        // The hour changes the result exactly at the full hour.
        {",9-13,", At(13, 59), true},
        {",9-13,", At(14, 0), false},
        // Month as a decimal: 8.0 is August, 8.5 is no month.
        {"8.0/17,,", kDefault, true},
        {"8.5/17,,", kDefault, false},
        // Halves round to even: 13.5 reads 14, 14.5 reads 14.
        {",13.5-20,", kDefault, true},
        {",14.5-20,", kDefault, true},
        {",15.5-20,", kDefault, false},
        // A "," typed into the month box shifts the parts: four parts, no weekday step.
        {"1,2/3,,", kDefault, false},
        // Flags after the seventh are ignored; "9時" reads 9.
        {",,0/0/0/0/0/0/0/1", kDefault, false},
        {",9時-17時,", kDefault, true},
        // A weekday that is off does not take away a matching date.
        {"8/17,,0/0/0/0/0/0/0", kDefault, true},
        // Digits typed in full-width mode are the same digits; the separators
        // stay the ASCII ones ("９－１７" has no "-", so no hours part).
        {"８/１７,,", kDefault, true},
        {"８/１８,,", kDefault, false},
        {"１２/２０,,", LocalTime{2005, 12, 20, 9, 0, 2}, true},
        {",９-１７,", kDefault, true},
        {",１５-１７,", kDefault, false},
        {",８．５-１４．５,", kDefault, true},
        {",　９ - １７　,", kDefault, true},
        {",９－１７,", kDefault, false},
        {",,０/０/０/１/０/０/０", kDefault, true},
        {",,０/０/０/２/０/０/０", kDefault, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShowableNow(c.schedule, c.now), c.eligible) << "schedule \"" << c.schedule << "\"";
}

TEST(LeadingNumber, ReadsTheLeadingDecimalIgnoringBlanks) {
    const std::pair<const char*, double> cases[] = {
        {"", 0},      {"abc", 0},   {"9時", 9},     {" 1 2", 12},  {"\t-5", -5}, {"+7", 7},
        {"1.5.2", 1.5}, {".5", 0.5}, {"3,4", 3},    {"- 2", -2},   {"1\n0", 10}, {"-", 0},
        {"１２", 12}, {"－５", -5}, {"＋７", 7}, {"１．５", 1.5}, {"　９", 9}, {"１2３", 123}, {"９時", 9},
        {"１", 1},    {"\xEF\xBC", 0}, {"\xEF\xBC\x9A", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
}

}  // namespace
}  // namespace hinatamado
