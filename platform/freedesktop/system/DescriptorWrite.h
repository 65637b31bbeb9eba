#pragma once
#include <string>

namespace hinatamado::platform::freedesktop {

// Writes all of `bytes` to the open descriptor, going on after interrupted
// and partial writes; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace hinatamado::platform::freedesktop
