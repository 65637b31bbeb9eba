/*
 * Decides whether a picture's schedule text allows it at a given local time. The text is read as
 * comma-separated parts: a day or month/day, an hour range, and weekday flags split by slashes.
 * They are tried in that order: a matching date or hour range allows the picture, a failing hour
 * range rejects it at once, and the flags can only add permission. Numbers in each part go through
 * the same lenient reader.
 */
#include "core/Schedule.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/NumberText.h"
#include "core/StringHelpers.h"
#include "platform/Platform.h"

namespace hinatamado {
namespace {

// An hour as the schedule reads it: rounded half to even, and 0 when it does
// not fit a 16-bit signed number.
int HourFrom(std::string_view text) {
    // Halves go to the even hour: "8.5" becomes 8 and "9.5" becomes 10.
    double rounded = RoundHalfEven(LeadingNumber(text));
    if (rounded < -32768 || rounded > 32767) return 0;
    return static_cast<int>(rounded);
}

}  // namespace

double LeadingNumber(std::string_view typed) {
    // A date or an hour typed in full-width mode means the same number.
    const std::string text = HalfWidthNumberText(typed);
    std::string number;
    bool digits = false, point = false;
    for (char c : text) {
        // Blanks are skipped inside the number too: "1 2" reads as 12. Other text ends it, so
        // "12:30" also reads as 12.
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (number.empty() && (c == '+' || c == '-')) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    const char* begin = number.data();
    if (*begin == '+') ++begin;
    double value = 0;
    // A number too large for a double leaves value at 0.
    std::from_chars(begin, number.data() + number.size(), value, std::chars_format::fixed);
    return value;
}

bool IsShowableNow(std::string_view schedule, const platform::LocalTime& now) {
    if (schedule.empty()) return true;
    const std::vector<std::string> parts = SplitAll(schedule, ",");
    bool result = false;

    // Text that is not empty splits into at least one part, so parts[0] exists.
    const std::string& date = parts[0];
    if (!date.empty()) {
        auto slash = date.find('/');
        bool monthPasses = slash == std::string::npos ||
                           LeadingNumber(std::string_view(date).substr(0, slash)) == now.month;
        if (monthPasses) {
            // Without a slash the date is a day of any month: "24" matches every 24th, "12/24"
            // just the one in month 12.
            std::string_view day = slash == std::string::npos ? std::string_view(date)
                                                               : std::string_view(date).substr(slash + 1);
            if (LeadingNumber(day) == now.day) result = true;
        }
    }

    if (parts.size() >= 2) {
        const std::string& hours = parts[1];
        auto dash = hours.find('-');
        if (dash != std::string::npos) {
            int first = HourFrom(std::string_view(hours).substr(0, dash));
            int last = HourFrom(std::string_view(hours).substr(dash + 1));
            // A range whose start exceeds its end runs over midnight: 22-6 allows hours 22 through
            // 5, while 9-17 includes hour 17. A missing bound reads as 0, so "9-" lasts from 9 to
            // midnight.
            bool passes = first > last ? (now.hour >= first || now.hour < last)
                                       : (first <= now.hour && now.hour <= last);
            if (!passes) return false;
            result = true;
        }
    }

    if (parts.size() == 3 && !parts[2].empty()) {
        const std::vector<std::string> flags = SplitAll(parts[2], "/");
        for (size_t i = 0; i < 7; ++i) {
            // A list of fewer than seven flags allows the picture once it runs out: "0/1" on
            // weekday 3 returns at i = 2.
            if (i >= flags.size()) return true;
            if (LeadingNumber(flags[i]) == 1 && static_cast<int>(i) == now.weekday) return true;
        }
    }
    return result;
}

bool IsShowableNow(std::string_view schedule) {
    // Answered before the platform's clock is asked.
    if (schedule.empty()) return true;
    return IsShowableNow(schedule, platform::Current().process().Now());
}

}  // namespace hinatamado
