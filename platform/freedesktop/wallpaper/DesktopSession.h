#pragma once
#include <string>

namespace hinatamado::platform::freedesktop {

// How the wallpaper of the running desktop session is set.
enum class DesktopSession {
    GnomeSettings,     // GSettings org.gnome.desktop.background (GNOME, Ubuntu, Unity, Budgie, Pantheon)
    CinnamonSettings,  // GSettings org.cinnamon.desktop.background
    MateSettings,      // GSettings org.mate.background
    Plasma,            // plasma-apply-wallpaperimage
    Xfce,              // xfconf-query, xfce4-desktop channel
    Lxqt,              // pcmanfm-qt --set-wallpaper
    Lxde,              // pcmanfm --set-wallpaper
    Sway,              // swaymsg output * bg
    X11RootWindow,     // any other X11 session: the root window itself
    OtherWayland,      // any other Wayland compositor: a swaybg of our own, where installed
    NoSession,         // no display at all
};

struct SessionEnvironment {
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
    std::string swaySocket;      // SWAYSOCK
};

// Read anew on every call: the environment is the only thing that says which
// desktop runs, and nothing is cached between wallpaper changes.
SessionEnvironment SessionEnvironmentOfProcess();

// The first desktop named in the colon-separated XDG_CURRENT_DESKTOP that we
// know wins; without one the display variables decide.
DesktopSession ChooseDesktopSession(const SessionEnvironment& environment);

const char* DesktopSessionName(DesktopSession session);

}  // namespace hinatamado::platform::freedesktop
