#pragma once
#include <cstdint>
#include <string>

#include "platform/Process.h"
#include "platform/Status.h"

namespace hinatamado::platform {

// The most a timed runs' state can hold: the picture set last and the
// eligible pictures of one album, a path a line. The settings file bounds
// neither an album (keys up to nine digits) nor a path, but a path the
// system opens is at most 4096 bytes (PATH_MAX), and 16384 pictures at that
// length are 64 MiB, more than any album holds: thousands of pictures at
// ordinary lengths take a few hundred KiB. A larger state is damaged, and
// reads as none (the next change writes a new one) without being read.
inline constexpr uint64_t kMostFollowStateBytes = uint64_t{64} << 20;

// What the program needs to run itself again later, unattended, while the
// user stays logged on: the clock in UTC, the user's local time at any
// moment, the system's scheduler and a per-user state of those runs (never
// in the settings file).
class TimedRuns {
public:
    virtual ~TimedRuns() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t UtcNow() = 0;
    // The local date and time, in the user's time zone of the moment, at
    // `utcSeconds`.
    virtual LocalTime LocalTimeAt(int64_t utcSeconds) = 0;
    // Runs `program` `/follow` in `folder` at `utcSeconds` (a moment in the
    // future), in place of any run scheduled for it before.
    virtual Status ScheduleFollow(const std::string& program, const std::string& folder, int64_t utcSeconds) = 0;
    // Removes the run scheduled for `program`; none scheduled is no failure.
    virtual void CancelFollow(const std::string& program, const std::string& folder) = 0;
    // The state last written, "" when none was or when it is larger than
    // kMostFollowStateBytes.
    virtual std::string ReadFollowState() = 0;
    virtual Status WriteFollowState(const std::string& state) = 0;
    // The draw of the random changes (which pictures were shown since all
    // were), kept beside that state and read within the same bound.
    virtual std::string ReadDrawState() = 0;
    virtual Status WriteDrawState(const std::string& state) = 0;
};

}  // namespace hinatamado::platform
