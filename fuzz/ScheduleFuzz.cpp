// Any schedule text at any moment: IsShowableNow and LeadingNumber agree with
// a model written straight from the rule's steps. The input is four bytes for
// month, day, hour and weekday, then the schedule.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/Schedule.h"

namespace {

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Full-width digits, signs, point and blank as typed in full-width mode.
std::string ModelHalfWidth(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string three = text.substr(i, 3);
        if (three == "\u3000") {
            out += ' ';
        } else if (three.size() == 3 && three.compare(0, 2, "\xEF\xBC") == 0 &&
                   std::string("\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x8B\x8D\x8E").find(three[2]) != std::string::npos) {
            const char* ascii = "0123456789+-.";
            out += ascii[std::string("\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x8B\x8D\x8E").find(three[2])];
        } else {
            out += text[i];
            continue;
        }
        i += 2;
    }
    return out;
}

// Blanks, tabs and line feeds go; then a sign, digits and one point are
// taken up to the first character that does not fit.
double ModelNumber(const std::string& text) {
    std::string kept;
    for (char c : ModelHalfWidth(text))
        if (c != ' ' && c != '\t' && c != '\n') kept += c;
    size_t i = 0;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) ++i;
    bool digit = false, point = false;
    for (; i < kept.size(); ++i) {
        if (kept[i] >= '0' && kept[i] <= '9')
            digit = true;
        else if (kept[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digit) return 0;
    return std::strtod(kept.substr(0, i).c_str(), nullptr);
}

int ModelHour(const std::string& text) {
    double value = std::nearbyint(ModelNumber(text));  // the default rounding is half to even
    return value < -32768 || value > 32767 ? 0 : static_cast<int>(value);
}

bool Model(const std::string& s, int month, int day, int hour, int weekday) {
    if (s.empty()) return true;
    std::vector<std::string> parts = Split(s, ',');
    bool result = false;
    if (!parts[0].empty()) {
        size_t p = parts[0].find('/');
        bool monthFails = p != std::string::npos && ModelNumber(parts[0].substr(0, p)) != month;
        if (!monthFails) {
            std::string dayText = p == std::string::npos ? parts[0] : parts[0].substr(p + 1);
            if (ModelNumber(dayText) == day) result = true;
        }
    }
    if (parts.size() >= 2 && parts[1].find('-') != std::string::npos) {
        size_t dash = parts[1].find('-');
        int h1 = ModelHour(parts[1].substr(0, dash)), h2 = ModelHour(parts[1].substr(dash + 1));
        bool passes = h1 > h2 ? (hour >= h1 || hour < h2) : (h1 <= hour && hour <= h2);
        if (!passes) return false;
        result = true;
    }
    if (parts.size() == 3 && !parts[2].empty()) {
        std::vector<std::string> flags = Split(parts[2], '/');
        for (int i = 0; i < 7; ++i) {
            if (i >= static_cast<int>(flags.size())) return true;
            if (ModelNumber(flags[i]) == 1 && i == weekday) return true;
        }
    }
    return result;
}

// The worked cases, at Wednesday 17 August 14:00 unless an hour is given:
// the model itself must meet them before it judges anything.
struct WorkedCase {
    const char* schedule;
    int hour;
    bool eligible;
};
constexpr WorkedCase kWorkedCases[] = {
    {"", 14, true}, {"8/17,,", 14, true}, {"8/18,,", 14, false}, {"17,,", 14, true}, {"8/,,", 14, false},
    {"/17,,", 14, false}, {",9-17,", 14, true}, {",15-17,", 14, false}, {",14-14,", 14, true},
    {",22-6,", 14, false}, {",22-6,", 5, true}, {",22-6,", 6, false}, {",22-6,", 22, true}, {",-9,", 9, true},
    {",18-,", 23, true}, {",18-,", 3, false}, {",8.5-14.5,", 14, true}, {", 9 - 17 ,", 14, true},
    {",,0/0/0/1/0/0/0", 14, true}, {",,1/0/0/0/0/0/1", 14, false}, {",,0/0/0/2/0/0/0", 14, false},
    {",,1/0/0", 14, true}, {"8/18,9-17,", 14, true}, {"8/17,15-17,", 14, false},
    {",9-17,1/0/0/0/0/0/0", 14, true}, {"8/18,,0/0/0/1/0/0/0", 14, true}, {"8/17,,1/0/0/0/0/0/0", 14, true},
    {",,", 14, false}, {",5,", 14, false}, {"8/17", 14, true}, {"8/17,9-10", 14, false},
    {"8/17,9-17,1/0/0/0/0/0/0,x", 14, true}, {",99999-3,", 2, true},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const WorkedCase& c : kWorkedCases) {
        if (Model(c.schedule, 8, 17, c.hour, 3) == c.eligible) continue;
        std::fprintf(stderr, "the model misreads the worked case \"%s\" at %d:00\n", c.schedule, c.hour);
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    hinatamado::platform::LocalTime now;
    now.year = 2005;
    now.month = data[0] % 12 + 1;
    now.day = data[1] % 31 + 1;
    now.hour = data[2] % 24;
    now.weekday = data[3] % 7;
    std::string schedule(reinterpret_cast<const char*>(data + 4), size - 4);

    if (hinatamado::IsShowableNow(schedule, now) != Model(schedule, now.month, now.day, now.hour, now.weekday)) {
        std::fprintf(stderr, "IsShowableNow differs from the rule for \"%s\" at %d/%d %d:00 weekday %d\n",
                     schedule.c_str(), now.month, now.day, now.hour, now.weekday);
        abort();
    }
    // Numbers too large or too small for a double read as 0 or as infinity;
    // neither can match a clock value, so only the others are compared.
    double expected = ModelNumber(schedule);
    if (std::isfinite(expected) && (expected == 0 || std::fabs(expected) >= DBL_MIN) &&
        hinatamado::LeadingNumber(schedule) != expected) {
        std::fprintf(stderr, "LeadingNumber(\"%s\") is %.17g, not %.17g\n", schedule.c_str(),
                     hinatamado::LeadingNumber(schedule), expected);
        abort();
    }
    // The selected index never fails, whatever the text.
    (void)hinatamado::SelectedIndexFromText(schedule);
    return 0;
}
