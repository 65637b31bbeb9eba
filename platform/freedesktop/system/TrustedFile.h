#pragma once
#include <string>

#include "platform/Status.h"

namespace hinatamado::platform::freedesktop {

// Whether code in the file at `path` may run in this program: the file, with
// every link resolved, must be a regular file, and it and every folder above
// it up to / must belong to root or to the user the program runs as, and be
// writable by nobody else (no group or other write bit), as ssh checks the
// files it trusts. A sticky folder such as /tmp passes when the entry below it
// on the path is root's or the user's, since no one else can replace that. `resolved` gets the resolved path, the one
// to open, which no one else can change once the check has passed.
Status CheckTrustedFile(const std::string& path, std::string& resolved);

}  // namespace hinatamado::platform::freedesktop
