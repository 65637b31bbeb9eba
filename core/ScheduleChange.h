#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace hinatamado {

// The local date and time at a moment in UTC seconds.
using LocalTimeAtMoment = std::function<platform::LocalTime(int64_t utcSeconds)>;

// How far ahead the next change is looked for; a run at that moment looks
// again.
inline constexpr int64_t kScheduleHorizonSeconds = 8 * 24 * 3600;

// The first moment after `now` (UTC seconds) at which the set of pictures
// that `schedules` allow differs from the set they allow at `now`; `now`
// plus the horizon when there is none before it.
int64_t NextScheduleChange(const std::vector<std::string>& schedules, int64_t now,
                           const LocalTimeAtMoment& localTimeAt);

}  // namespace hinatamado
