#pragma once
#include <string>

namespace hinatamado::platform::freedesktop {

// Private folder for the program's files of this session: $XDG_RUNTIME_DIR/hinatamado,
// or /tmp/hinatamado-UID where the session has no runtime folder. "" when
// neither can be made safely.
std::string RuntimeFolder();

// /tmp/hinatamado-UID alone: private to the user, the same in every session
// of the user on this machine, and its path has no blank. "" when it cannot
// be made safely.
std::string UserTemporaryFolder();

// Stable short name for a path, for lock files keyed on it.
std::string PathKey(const std::string& path);

}  // namespace hinatamado::platform::freedesktop
