#include <sys/stat.h>

#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {

// Only the routes that show a picture a monitor name their monitors; the
// others show one picture on every monitor.
std::vector<SessionMonitor> SessionMonitors(DesktopSession session) {
    switch (session) {
    case DesktopSession::X11RootWindow: return X11Monitors();
    default:
        break;
    }
    return {};
}

Status SetSessionWallpapers(DesktopSession session, const std::vector<MonitorPicture>& pictures) {
    if (pictures.empty()) return Status::Failure("no picture given");
    for (const MonitorPicture& picture : pictures) {
        struct stat st {};
        if (stat(picture.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Status::Failure(picture.path + ": no such picture file", FailureKind::MissingFile);
    }
    switch (session) {
    case DesktopSession::X11RootWindow: return SetRootWindowWallpapers(pictures);
    case DesktopSession::Xfce: return SetXfceWallpapers(pictures);
    case DesktopSession::Sway: return SetSwayWallpapers(pictures);
    case DesktopSession::OtherWayland: return SetSwaybgWallpapers(pictures);
    case DesktopSession::Lxqt:
    case DesktopSession::Lxde: return SetPcmanfmWallpapers(session, pictures);
    case DesktopSession::Plasma: return SetPlasmaWallpapers(pictures);
    case DesktopSession::GnomeSettings:
    case DesktopSession::CinnamonSettings:
    case DesktopSession::MateSettings: return SetSpannedWallpaper(session, pictures);
    case DesktopSession::NoSession: break;
    }
    return Status::Failure("no desktop session");
}

// Routes that do not yet show a picture a monitor.
std::vector<SessionMonitor> SwayOutputs() { return {}; }
std::vector<SessionMonitor> GnomeWaylandMonitors() { return {}; }
namespace {
Status OnePictureForAll() { return Status::Failure("the desktop shows one picture on every monitor"); }
}  // namespace
Status SetXfceWallpapers(const std::vector<MonitorPicture>&) { return OnePictureForAll(); }
Status SetSwayWallpapers(const std::vector<MonitorPicture>&) { return OnePictureForAll(); }
Status SetSwaybgWallpapers(const std::vector<MonitorPicture>&) { return OnePictureForAll(); }
Status SetPcmanfmWallpapers(DesktopSession, const std::vector<MonitorPicture>&) { return OnePictureForAll(); }
Status SetPlasmaWallpapers(const std::vector<MonitorPicture>&) { return OnePictureForAll(); }
Status SetSpannedWallpaper(DesktopSession, const std::vector<MonitorPicture>&) { return OnePictureForAll(); }

}  // namespace hinatamado::platform::freedesktop
