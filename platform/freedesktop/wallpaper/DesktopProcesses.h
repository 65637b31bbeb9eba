#pragma once
#include <optional>
#include <string>
#include <sys/types.h>

namespace hinatamado::platform::freedesktop {

struct RunningDesktop {
    pid_t pid = 0;
    std::string profile;  // its --profile, "" when it names none
};

// A process of this user running `program --desktop` on this session's
// display: the file managers
// that draw the LXQt and LXDE desktops do so only in that mode, and without
// it their wallpaper option changes nothing.
std::optional<RunningDesktop> FindRunningDesktop(const std::string& program);

// The kernel's name of the process and the moment it started (in clock
// ticks since boot), which together tell a process from a later one given
// the same number; nullopt when no process of this user has that number.
struct ProcessIdentity {
    std::string name;
    std::string startTime;
};
std::optional<ProcessIdentity> IdentityOfOwnProcess(pid_t pid);

}  // namespace hinatamado::platform::freedesktop
