// The timed runs' own inputs: any bytes as the stored state, and any
// schedules at any moment and fixed time-zone offset. The state reads back
// as written; the next change found is the first local hour at which some
// schedule answers otherwise, checked hour by hour. The input is two bytes
// for the moment, one for the offset, then the state, NUL, and the
// schedules one a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FollowChange.h"
#include "core/PictureDraw.h"
#include "core/Schedule.h"
#include "core/ScheduleChange.h"
#include "tests/support/RecordingTimedRuns.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "does not hold: %s\n", what);
    std::abort();
}

std::vector<bool> Eligibility(const std::vector<std::string>& schedules, const hinatamado::platform::LocalTime& t) {
    std::vector<bool> allowed;
    for (const std::string& schedule : schedules) allowed.push_back(hinatamado::IsShowableNow(schedule, t));
    return allowed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    hinatamado::testing::RecordingTimedRuns clock;
    // Some minute of 2026, and an offset of -12:00 ... +14:00 in quarter hours.
    const int64_t now = 1767225600 + static_cast<int64_t>(data[0] << 8 | data[1]) * 487;
    clock.offsetSeconds = (static_cast<int64_t>(data[2] % 105) - 48) * 900;
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t nul = rest.find('\0');
    const std::string stateText = rest.substr(0, nul);

    const hinatamado::FollowState state = hinatamado::FollowStateFrom(stateText);
    Require(hinatamado::FollowStateFrom(hinatamado::FollowStateText(state)) == state, "the state reads back");
    // The same bytes as the draw of the random changes.
    const hinatamado::DrawState draw = hinatamado::DrawStateFrom(stateText);
    Require(hinatamado::DrawStateFrom(hinatamado::DrawStateText(draw)) == draw, "the draw reads back");

    std::vector<std::string> schedules;
    if (nul != std::string::npos) {
        std::string schedule;
        for (char c : rest.substr(nul + 1)) {
            if (c == '\n') {
                schedules.push_back(schedule);
                schedule.clear();
            } else {
                schedule += c;
            }
        }
        schedules.push_back(schedule);
    }
    if (schedules.size() > 8) return 0;
    auto local = [&](int64_t t) { return clock.LocalTimeAt(t); };
    const int64_t found = hinatamado::NextScheduleChange(schedules, now, local);
    Require(found > now && found <= now + hinatamado::kScheduleHorizonSeconds, "within the horizon");
    // Hour by hour in local time (the offset is fixed, so the local hours
    // begin at whole UTC quarter hours): the same answers until `found`.
    const std::vector<bool> atNow = Eligibility(schedules, local(now));
    const int64_t firstHour = now - (((now + clock.offsetSeconds) % 3600) + 3600) % 3600 + 3600;
    for (int64_t hour = firstHour; hour < found; hour += 3600)
        Require(Eligibility(schedules, local(hour)) == atNow, "no change before the one found");
    if (found < now + hinatamado::kScheduleHorizonSeconds) {
        Require((found + clock.offsetSeconds) % 3600 == 0, "a change begins a local hour");
        Require(Eligibility(schedules, local(found)) != atNow, "the change found is one");
    }
    return 0;
}
