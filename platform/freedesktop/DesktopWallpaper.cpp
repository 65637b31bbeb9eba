// Placeholder until the desktop wallpaper layer lands.
#include "platform/freedesktop/Facilities.h"

namespace hinatamado::platform::freedesktop {
namespace {
// Answers the calls around a change with success and the one that names the picture with failure,
// so a caller learns at SetWallpaper that nothing was shown.
class PendingActiveDesktop final : public ActiveDesktop {
public:
    Status ApplyChanges(uint32_t) override { return Status::Ok(); }
    Status SetWallpaper(const std::string&, uint32_t) override { return Status::Failure("not yet"); }
    Status GetDesktopItemOptions(ComponentsOpt& o, uint32_t) override {
        // Always 1, since SetDesktopItemOptions stores nothing; other fields of `o` stay as the
        // caller left them.
        o.fEnableComponents = 1;
        return Status::Ok();
    }
    Status SetDesktopItemOptions(const ComponentsOpt&, uint32_t) override { return Status::Ok(); }
};
class PendingDesktop final : public Desktop {
public:
    Status SetWallpaperBitmap(const std::string&) override { return Status::Failure("not yet"); }
    std::unique_ptr<ActiveDesktop> CreateActiveDesktop(Status& status) override {
        // Clears a failure the caller's status may still hold from before.
        status = Status::Ok();
        return std::make_unique<PendingActiveDesktop>();
    }
};
}  // namespace
std::unique_ptr<Desktop> CreateDesktop() { return std::make_unique<PendingDesktop>(); }
}  // namespace hinatamado::platform::freedesktop
