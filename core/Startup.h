#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace hinatamado {

// The program's entry: unattended random change when the settings file exists
// and `argumentText` is not empty, otherwise `openWindow`. Returns the exit
// code. The unattended change shows nothing; a failure of it becomes one line
// on `failures` (standard error, which the session's journal keeps) and exit
// code 1.
int Main(const std::string& argumentText, const std::function<int()>& openWindow, std::ostream& failures);

// The line written for a failed unattended change: one line whatever the
// message holds.
std::string FailureLine(const std::string& message);

}  // namespace hinatamado
