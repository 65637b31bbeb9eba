#pragma once
// One album manager window per user and settings file. The process that
// shows it holds a lock and listens on a local socket, both in the user's
// private temporary folder (the same in every session of the user) and named
// after the settings file's real path. A later start that finds the lock
// taken asks through the socket for the window to come to the front, and
// ends once it is answered.
#include <string>

#include "platform/Process.h"

namespace hinatamado::platform::freedesktop {

WindowClaim ClaimAlbumManagerWindow(const std::string& settingsFile);

// The socket the window's event loop watches, -1 when this process holds no
// claim. Readable when another start waits for an answer.
int WindowRequestSocket();

// Takes one waiting request and answers it: true with the activation token
// the other start was given by its launcher ("" when none), false when no
// request was waiting.
bool TakeWindowRequest(std::string& activationToken);

}  // namespace hinatamado::platform::freedesktop
