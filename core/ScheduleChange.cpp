#include "core/ScheduleChange.h"

#include <algorithm>

#include "core/Schedule.h"

namespace hinatamado {
namespace {

// Every time zone's offset, and every clock change, is a whole number of
// quarter hours: a local hour or day can begin only on this grid of UTC.
constexpr int64_t kGridSeconds = 15 * 60;

bool SameLocalHour(const platform::LocalTime& a, const platform::LocalTime& b) {
    return a.hour == b.hour && a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

int64_t NextScheduleChange(const std::vector<std::string>& schedules, int64_t now,
                           const LocalTimeAtMoment& localTimeAt) {
    const int64_t horizon = now + kScheduleHorizonSeconds;
    // A picture's eligibility is its schedule's: each distinct schedule is
    // looked at once, and an empty one is always eligible.
    std::vector<std::string> distinct;
    for (const std::string& schedule : schedules)
        if (!schedule.empty()) distinct.push_back(schedule);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.empty()) return horizon;

    auto eligibility = [&](const platform::LocalTime& local) {
        std::vector<bool> allowed;
        allowed.reserve(distinct.size());
        for (const std::string& schedule : distinct) allowed.push_back(IsShowableNow(schedule, local));
        return allowed;
    };
    platform::LocalTime previous = localTimeAt(now);
    const std::vector<bool> current = eligibility(previous);

    // Stepping in UTC rather than in local time: a local hour may be skipped,
    // repeated or half an hour long, and only the UTC steps see all of them.
    int64_t step = now - ((now % kGridSeconds) + kGridSeconds) % kGridSeconds + kGridSeconds;
    for (; step < horizon; step += kGridSeconds) {
        const platform::LocalTime local = localTimeAt(step);
        if (SameLocalHour(local, previous)) continue;
        previous = local;
        if (eligibility(local) != current) return step;
    }
    return horizon;
}

}  // namespace hinatamado
