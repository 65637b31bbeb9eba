#pragma once
// Reading a file whole, as Files::ReadWhole does, up to a bound: a file
// larger than `mostBytes` is Unreadable, found so from its size before any
// of it is read (or, should it grow meanwhile, once the read passes the
// bound), so that a damaged or hostile file costs neither time nor memory.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/Files.h"

namespace hinatamado::platform::freedesktop {

FileContent ReadFileAtMost(const std::string& path,
                           uint64_t mostBytes = std::numeric_limits<uint64_t>::max());

}  // namespace hinatamado::platform::freedesktop
