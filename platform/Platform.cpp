#include "platform/Platform.h"

namespace hinatamado::platform {
namespace {
Platform* installed = nullptr;
std::unique_ptr<Platform>& Native() {
    static std::unique_ptr<Platform> native;
    return native;
}
}  // namespace

Platform& Current() {
    if (installed) return *installed;
    auto& native = Native();
    if (!native) native = CreateNativePlatform();
    return *native;
}

void Install(Platform* platform) { installed = platform; }

}  // namespace hinatamado::platform
