#pragma once
// The facilities of the system this build targets, one factory each. The
// system facilities need no window system; the desktop facilities (the
// wallpaper, the boxes and dialogs, the preference store) do, and live in
// a library of their own so that what needs only the first links nothing
// more.
#include <memory>

#include "platform/Platform.h"

namespace hinatamado::platform {

// System facilities.
std::unique_ptr<Process> CreateNativeProcess();
std::unique_ptr<Files> CreateNativeFiles();
std::unique_ptr<Shell> CreateNativeShell();

// Desktop facilities.
std::unique_ptr<Desktop> CreateNativeDesktop();
std::unique_ptr<Dialogs> CreateNativeDialogs();
std::unique_ptr<Preferences> CreateNativePreferences();
// The scheduler of the timed runs: it hands the session's display on to them.
std::unique_ptr<TimedRuns> CreateNativeTimedRuns();

// All of them together.
std::unique_ptr<Platform> CreateNativePlatform();

}  // namespace hinatamado::platform
