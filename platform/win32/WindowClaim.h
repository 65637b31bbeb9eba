#pragma once
// One album manager window per user and settings file. The process that
// shows it owns a named mutex of the session, named after the settings
// file's full path, and marks its window with a property of the same name.
// A later start that finds the mutex owned finds the marked window, lets its
// process take the foreground and asks it to come to the front.
#include <cstdint>
#include <string>

#include "platform/Process.h"

namespace hinatamado::platform::win32 {

WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile);

// Marks `window` (an HWND) as the window of this process's claim, so that
// later starts find it. Nothing without a claim.
void PublishAlbumManagerWindow(intptr_t window);

// True when `message` is a later start's request for `window`, which is then
// restored and brought to the front (or the dialog open over it).
bool AnswerWindowRequest(intptr_t window, unsigned message);

}  // namespace hinatamado::platform::win32
