#pragma once
// The Task Scheduler 2.0 half of the Windows timed runs, on its own for the
// test that drives it against a recording service.
#include <cstdint>
#include <string>

#include "platform/Status.h"

struct ITaskService;

namespace hinatamado::platform::win32 {

struct ScheduledRun {
    std::wstring name;     // the task's name
    std::wstring program;  // run with "/follow"
    std::wstring folder;   // its working folder
    int64_t at = 0;        // UTC seconds
};

// Registers the run with the service and reads it back; a failed status when
// the service refuses it or does not keep it as given (the task is then
// removed again).
Status RegisterWithTaskService(ITaskService* service, const ScheduledRun& run);

}  // namespace hinatamado::platform::win32
