#include "core/ScheduleChange.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "platform/NativeFacilities.h"
#include "tests/support/ScopedEnvironment.h"

namespace hinatamado {
namespace {

int64_t Utc(const char* text) {
    std::tm utc {};
    strptime(text, "%Y-%m-%d %H:%M", &utc);
    return static_cast<int64_t>(timegm(&utc));
}

struct ChangeCase {
    const char* zone;
    const char* now;  // UTC
    std::vector<std::string> schedules;
    const char* expected;  // UTC; nullptr: the horizon
};

// The system's time zone database through the platform's own conversion.
// The rows are the local hours a naive step in local time or in whole UTC
// hours gets wrong: skipped and repeated hours, half-hour offsets and
// half-hour clock changes.
TEST(NextScheduleChangeTest, FindsTheFirstMomentTheEligibleSetChangesInTheUsersZone) {
    const ChangeCase cases[] = {
        // 08:30 JST; from 09:00 JST.
        {"Asia/Tokyo", "2026-03-03 23:30", {",9-17,"}, "2026-03-04 00:00"},
        {"Asia/Tokyo", "2026-03-03 23:30", {",9-17,", ",9-17,", ""}, "2026-03-04 00:00"},
        // 10:00 JST on 20 December; from 25 December 00:00 JST, and until its end.
        {"Asia/Tokyo", "2026-12-20 01:00", {"12/25,,"}, "2026-12-24 15:00"},
        {"Asia/Tokyo", "2026-12-25 03:00", {"12/25,,"}, "2026-12-25 15:00"},
        {"Asia/Tokyo", "2026-03-04 03:00", {"12/25,,"}, nullptr},  // beyond the horizon
        // A range past midnight: 21:10 JST to 22:00, 23:30 JST to 06:00.
        {"Asia/Tokyo", "2026-03-04 12:10", {",22-6,"}, "2026-03-04 13:00"},
        {"Asia/Tokyo", "2026-03-04 14:30", {",22-6,"}, "2026-03-04 21:00"},
        // Never eligible, always eligible: no change.
        {"Asia/Tokyo", "2026-03-04 03:00", {",,", ",5,"}, nullptr},
        {"Asia/Tokyo", "2026-03-04 03:00", {"", ",,1/0/0"}, nullptr},
        {"Asia/Tokyo", "2026-03-03 23:30", {",,", ",5,", ",9-17,"}, "2026-03-04 00:00"},
        // Wednesday 12:00 CET; Saturday from 00:00 CET.
        {"Europe/Berlin", "2026-03-04 11:00", {",,0/0/0/0/0/0/1"}, "2026-03-06 23:00"},
        // 01:30 CET; 02:00 CET does not exist, 03:00 CEST follows 01:59 CET.
        {"Europe/Berlin", "2026-03-29 00:30", {",3-5,"}, "2026-03-29 01:00"},
        // 02:30 CEST; the hour 2 comes twice, the change is at 03:00 CET.
        {"Europe/Berlin", "2026-10-25 00:30", {",2-2,"}, "2026-10-25 02:00"},
        // 08:10 IST (UTC+5:30); from 09:00 IST.
        {"Asia/Kolkata", "2026-03-04 02:40", {",9-17,"}, "2026-03-04 03:30"},
        // 01:40 +11; at 02:00 the clock goes back to 01:30 +10:30, so the
        // hour 2 begins half an hour later.
        {"Australia/Lord_Howe", "2026-04-04 14:40", {",2-3,"}, "2026-04-04 15:30"},
        // 01:50 +10:30; at 02:00 the clock goes on to 02:30 +11.
        {"Australia/Lord_Howe", "2026-10-03 15:20", {",2-2,"}, "2026-10-03 15:30"},
        {"Australia/Lord_Howe", "2026-10-03 15:20", {",3-3,"}, "2026-10-03 16:00"},
    };
    auto timed = platform::CreateNativeTimedRuns();
    for (const ChangeCase& c : cases) {
        testing::ScopedEnvironment zone("TZ", std::string(c.zone));
        tzset();
        const int64_t now = Utc(c.now);
        const int64_t expected = c.expected ? Utc(c.expected) : now + kScheduleHorizonSeconds;
        const int64_t found =
            NextScheduleChange(c.schedules, now, [&](int64_t moment) { return timed->LocalTimeAt(moment); });
        EXPECT_EQ(found, expected) << c.zone << " " << c.now << " " << c.schedules[0] << ": found "
                                   << found - now << " s ahead";
    }
    tzset();
}

}  // namespace
}  // namespace hinatamado
