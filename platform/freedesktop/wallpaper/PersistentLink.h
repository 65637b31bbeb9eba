#pragma once
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform::freedesktop {

// For desktops whose own way of keeping the wallpaper's name would mangle
// it: a link with a plain name to `path`, named `prefix` and a key of the
// path, in $XDG_DATA_HOME/hinatamado/ (default ~/.local/share/hinatamado/).
// Anything with that name that is not a link this program made (one named
// for what it points at) is left as it is, and the change fails.
Status MakePersistentLink(const std::string& path, const std::string& prefix, std::string& link);

// Once the desktop shows `keep`, the earlier links of the same prefix are
// of no use; only links this program made are removed.
void RemoveOtherPersistentLinks(const std::string& prefix, const std::string& keep);

}  // namespace hinatamado::platform::freedesktop
