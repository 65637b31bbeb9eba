#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "core/Texts.h"

namespace hinatamado {

// The program's entry: unattended random change when the settings file exists
// and `argumentText` is not empty, otherwise `openWindow`, unless this user's
// window of the same settings file is open already: that one comes to the
// front instead and this start ends (0). Returns the exit
// code. The unattended change shows nothing; a failure of it becomes one line
// on `failures` (standard error, which the session's journal keeps) and exit
// code 1. The argument "/follow" is a timed run (core/FollowChange.h); after
// it, and after a start-up change, the next timed run is scheduled while the
// start-up switch is on; it opens no window, settings file or not.
int Main(const std::string& argumentText, const std::function<int()>& openWindow, std::ostream& failures);

// The line written for a failed unattended change: one line whatever the
// message holds.
std::string FailureLine(const std::string& message);

}  // namespace hinatamado
