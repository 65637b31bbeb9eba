/*
 * Keeps a plain pointer to the platform in force, without owning it: the installer keeps the
 * object alive until it is replaced.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace hinatamado::platform {
namespace {
Platform* installed = nullptr;
}  // namespace

Platform& Current() {
    if (!installed) {
        std::fputs("hinatamado: no platform installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void Install(Platform* platform) { installed = platform; }

}  // namespace hinatamado::platform
