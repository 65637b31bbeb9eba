#pragma once
// Timed runs that record what was scheduled and keep the state in memory, on
// a clock the test sets (UTC, with the local time one fixed offset away).
#include <string>
#include <vector>

#include "platform/TimedRuns.h"

namespace hinatamado::testing {

class RecordingTimedRuns final : public platform::TimedRuns {
public:
    int64_t utcNow = 1124289000;  // Wednesday, 17 August 2005, 14:30 UTC
    int64_t offsetSeconds = 0;    // local time minus UTC
    std::vector<std::string> calls;  // "follow PROGRAM FOLDER AT", "cancel PROGRAM"
    std::string state;
    std::string drawState;
    bool scheduleFails = false;
    FailureKind scheduleFailureKind = FailureKind::Other;  // of a failing schedule

    int64_t UtcNow() override { return utcNow; }
    platform::LocalTime LocalTimeAt(int64_t utcSeconds) override {
        int64_t local = utcSeconds + offsetSeconds;
        int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
        int64_t seconds = local - days * 86400;
        // Civil date of a day count (Howard Hinnant's days-to-civil).
        int64_t z = days + 719468;
        int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        int64_t doe = z - era * 146097;
        int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        int64_t mp = (5 * doy + 2) / 153;
        int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
        int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
        return {year, month, day, static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60), weekday};
    }
    Status ScheduleFollow(const std::string& program, const std::string& folder, int64_t utcSeconds) override {
        calls.push_back("follow " + program + " " + folder + " " + std::to_string(utcSeconds));
        return scheduleFails ? Status::Failure("no scheduler", scheduleFailureKind) : Status::Ok();
    }
    void CancelFollow(const std::string& program, const std::string&) override {
        calls.push_back("cancel " + program);
    }
    std::string ReadFollowState() override { return state; }
    Status WriteFollowState(const std::string& text) override {
        state = text;
        return Status::Ok();
    }
    std::string ReadDrawState() override { return drawState; }
    Status WriteDrawState(const std::string& text) override {
        drawState = text;
        return Status::Ok();
    }
};

}  // namespace hinatamado::testing
