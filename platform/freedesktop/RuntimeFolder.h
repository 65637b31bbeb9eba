#pragma once
#include <string>

namespace hinatamado::platform::freedesktop {

// Private folder for the program's lock files: $XDG_RUNTIME_DIR/hinatamado,
// or /tmp/hinatamado-UID where the session has no runtime folder. "" when
// neither can be made safely.
std::string RuntimeFolder();

// Stable short name for a path, for lock files keyed on it.
std::string PathKey(const std::string& path);

}  // namespace hinatamado::platform::freedesktop
