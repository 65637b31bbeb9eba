#include <sys/stat.h>

#include <cstdlib>

#include "platform/freedesktop/wallpaper/UprightCopy.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {

// Only the routes that show a picture a monitor name their monitors; the
// others show one picture on every monitor.
std::vector<SessionMonitor> SessionMonitors(DesktopSession session) {
    switch (session) {
    case DesktopSession::X11RootWindow: return X11Monitors();
    case DesktopSession::Xfce: return XfceMonitors();
    case DesktopSession::Sway: return SwayOutputs();
    case DesktopSession::OtherWayland: return WlrRandrOutputs();
    case DesktopSession::Plasma: return PlasmaScreens();
    // Under Wayland only the compositor knows where the monitors are.
    case DesktopSession::GnomeSettings: return std::getenv("WAYLAND_DISPLAY") ? GnomeWaylandMonitors() : X11Monitors();
    case DesktopSession::CinnamonSettings:
    case DesktopSession::MateSettings:
    case DesktopSession::Lxqt: return X11Monitors();
    default:
        break;
    }
    return {};
}

Status SetSessionWallpapers(DesktopSession session, const std::vector<MonitorPicture>& requested) {
    if (requested.empty()) return Status::Failure("no picture given");
    for (const MonitorPicture& picture : requested) {
        struct stat st {};
        if (stat(picture.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Status::Failure(picture.path + ": no such picture file", FailureKind::MissingFile);
    }
    // The desktops that read the pictures themselves are handed each only
    // once it decodes whole, as one they can read, every one before any
    // route changes anything; the others decode the pictures themselves.
    std::vector<MonitorPicture> pictures = requested;
    switch (session) {
    case DesktopSession::Xfce:
    case DesktopSession::Sway:
    case DesktopSession::OtherWayland:
    case DesktopSession::Plasma:
        for (MonitorPicture& picture : pictures) {
            std::string shown;
            if (Status handed = PathForDesktop(picture.path, PictureReadingOf(session), shown); !handed) return handed;
            picture.path = shown;
        }
        break;
    default:
        break;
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

}  // namespace hinatamado::platform::freedesktop
