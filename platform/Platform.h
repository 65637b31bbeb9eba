#pragma once
// The one door to the operating system. Everything the program needs from the
// system it asks through these facilities; each system has its own folder
// beside this file, and the build picks one.

#include <memory>

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/TimedRuns.h"

namespace hinatamado::platform {

class Platform {
public:
    virtual ~Platform() = default;
    virtual Process& process() = 0;
    virtual Files& files() = 0;
    virtual Desktop& desktop() = 0;
    virtual Shell& shell() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Preferences& preferences() = 0;
    virtual TimedRuns& timedRuns() = 0;
};

// The platform in force: the one installed last. Main installs the native
// one; tests install their own. Asking before anything is installed is a
// programming error and ends the process.
Platform& Current();
void Install(Platform* platform);  // nullptr uninstalls

}  // namespace hinatamado::platform
